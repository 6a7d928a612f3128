/*
 * Draws one header row of the diff list model on a widget of its own, with the painter the rows
 * share, and reports taps by list position. It keeps only that position and reads the rest from
 * the model at each paint.
 */
#include "Screens/Repositories/PinnedDiffHeader.h"

#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffRowPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace vosk {

PinnedDiffHeader::PinnedDiffHeader(const DiffListModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setCursor(Qt::PointingHandCursor);
    hide();
}

void PinnedDiffHeader::showHeader(int headerPosition)
{
    m_headerPosition = headerPosition;
    setVisible(headerPosition >= 0);
    // Needed when moving from one header to another, where the visibility stays the same and would
    // cause no repaint.
    update();
}

void PinnedDiffHeader::paintEvent(QPaintEvent*)
{
    // The model may have fewer rows than when the position was set.
    if (m_headerPosition < 0 || m_headerPosition >= m_model->rowCount())
        return;
    const DiffListModel::Item& item = m_model->item(m_headerPosition);
    QPainter painter(this);
    DiffRowPainter::paintHeader(painter, rect(), palette(), m_model->repositoryOf(item), m_model->sectionOf(item));
}

// Counts only a left button let go inside the header, so dragging off it cancels the tap.
void PinnedDiffHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_headerPosition >= 0)
        emit tapped(m_headerPosition);
}

} // namespace vosk
