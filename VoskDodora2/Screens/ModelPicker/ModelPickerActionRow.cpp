/*
 * Shows one picker row as a single line of text, with its title, enabled state and colour taken
 * from the row it was built with.
 */
#include "Screens/ModelPicker/ModelPickerActionRow.h"

#include "Screens/ModelPicker/ModelPickerStyle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vosk {

ModelPickerActionRow::ModelPickerActionRow(ModelPickerRow row, QWidget* parent)
    : ModelPickerRowButton(parent)
    , m_row(std::move(row))
{
    setFont(ModelPickerStyle::body());
    setText(m_row.title);
    setAccessibleName(m_row.title);
    setEnabled(m_row.enabled);
}

QSize ModelPickerActionRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width is that of the uncut title; the height is 38 unless the font needs more.
    return {metrics.horizontalAdvance(m_row.title), std::max(minimumRowHeight, metrics.height())};
}

void ModelPickerActionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRowBackground(painter, !isEnabled());
    painter.setPen(m_row.destructive ? ModelPickerStyle::destructive(this) : ModelPickerStyle::secondary(this));
    painter.setFont(font());
    // A layout may give less than the hinted width, so the title is cut again at each paint.
    const QString title = QFontMetrics(font()).elidedText(m_row.title, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

} // namespace vosk
