/*
 * Paints a faint line one unit high that leaves a gap at its leading edge.
 */
#include "Screens/ModelPicker/ModelPickerDivider.h"

#include <QPainter>

namespace vosk {

ModelPickerDivider::ModelPickerDivider(int leadingInset, QWidget* parent)
    : QWidget(parent)
    , m_leadingInset(leadingInset)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ModelPickerDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // With a width of 300 and an inset of 16, the line covers 16 to 300 left to right, and 0 to
    // 284 right to left.
    painter.fillRect(QRect(rightToLeft ? 0 : m_leadingInset, 0, width() - m_leadingInset, 1), line);
}

} // namespace vosk
