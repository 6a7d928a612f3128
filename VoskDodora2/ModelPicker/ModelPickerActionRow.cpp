/*
 * Draws a picker row as a frameless button with its title on a single line. The row stretches
 * sideways and keeps a fixed height; being disabled or pressed changes its opacity.
 */
#include "ModelPicker/ModelPickerActionRow.h"

#include "ModelPicker/ModelPickerStyle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vosk {

ModelPickerActionRow::ModelPickerActionRow(ModelPickerRow row, QWidget* parent)
    : QAbstractButton(parent)
    , m_row(std::move(row))
{
    setFont(ModelPickerStyle::body());
    setText(m_row.title);
    setAccessibleName(m_row.title);
    setEnabled(m_row.enabled);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ModelPickerActionRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_row.title), std::max(minimumRowHeight, metrics.height())};
}

QSize ModelPickerActionRow::minimumSizeHint() const
{
    // Zero width lets a layout make the row narrower than its title, which paintEvent() then
    // shortens with an ellipsis.
    return {0, sizeHint().height()};
}

void ModelPickerActionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Disabled is tested first, so a disabled row is dimmed whatever its pressed state.
    painter.setOpacity(!isEnabled() ? ModelPickerStyle::dimmedOpacity : (isDown() ? 0.6 : 1.0));
    ModelPickerStyle::drawKeyboardFocus(painter, this);
    painter.setPen(m_row.destructive ? ModelPickerStyle::destructive(this) : ModelPickerStyle::secondary(this));
    painter.setFont(font());
    const QString title = QFontMetrics(font()).elidedText(m_row.title, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

} // namespace vosk
