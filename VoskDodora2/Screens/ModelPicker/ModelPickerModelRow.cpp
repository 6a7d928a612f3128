/*
 * Draws one model row by hand, from left to right: the mark's column, the name, then the
 * checkmark. The constructor hands the row's state to the button base for clicks and
 * accessibility. sizeHint() and paintEvent() each work out the widths from m_row and have to stay
 * in step, or a name is cut although its hint was granted.
 */
#include "Screens/ModelPicker/ModelPickerModelRow.h"

#include "Screens/ModelPicker/ModelPickerMarkImage.h"
#include "Screens/ModelPicker/ModelPickerStyle.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vosk {

namespace {

constexpr int checkmarkSpacing = 8;

int checkmarkSide()
{
    return QFontMetrics(ModelPickerStyle::footnote(QFont::Bold)).ascent();
}

} // namespace

ModelPickerModelRow::ModelPickerModelRow(ModelPickerRow row, QWidget* parent)
    : ModelPickerRowButton(parent)
    , m_row(std::move(row))
{
    setFont(ModelPickerStyle::body());
    setText(m_row.name);
    // A disabled button emits no clicked(), so a used-up row reports no choice.
    setEnabled(!m_row.usedUp);
    // The chat's model reads as the checked one.
    setCheckable(true);
    setChecked(m_row.selected);
    setAccessibleName(m_row.name);
    setAccessibleDescription(m_row.usedUp ? QStringLiteral("Used up for today") : QString());
}

QSize ModelPickerModelRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With marks, a name 100 wide and a checkmark side of 11, the hint is 32 + 100 + 19 = 151.
    const int marks = m_row.showsMarks ? markColumnWidth + markSpacing : 0;
    const int checkmark = m_row.selected ? checkmarkSpacing + checkmarkSide() : 0;
    return {marks + metrics.horizontalAdvance(m_row.name) + checkmark, std::max(minimumRowHeight, metrics.height())};
}

void ModelPickerModelRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintRowBackground(painter, m_row.usedUp);
    const QColor primary = ModelPickerStyle::primary(this);
    int x = 0;
    if (m_row.showsMarks) {
        if (m_row.mark) {
            const QPixmap mark = ModelPickerMarkImage::render(*m_row.mark, primary, devicePixelRatioF());
            if (!mark.isNull()) {
                const QSizeF size = mark.deviceIndependentSize();
                painter.drawPixmap(QPointF((markColumnWidth - size.width()) / 2, (height() - size.height()) / 2), mark);
            }
        }
        // Moved even when the row has no mark or it renders to nothing, so that the names line up.
        x = markColumnWidth + markSpacing;
    }
    const QFontMetrics metrics(font());
    const int checkmark = m_row.selected ? checkmarkSpacing + checkmarkSide() : 0;
    // The checkmark's room comes off before the name is cut: at width 200, with marks and 19 for
    // the checkmark, the name gets 149.
    const QString name = metrics.elidedText(m_row.name, Qt::ElideRight, std::max(0, width() - x - checkmark));
    painter.setPen(primary);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (m_row.selected) {
        const int side = checkmarkSide();
        // Measured from the cut name, so the checkmark follows the text as drawn.
        const QRect mark(x + metrics.horizontalAdvance(name) + checkmarkSpacing, (height() - side) / 2, side, side);
        SystemSymbols::icon(QStringLiteral("checkmark"), ModelPickerStyle::tint(this)).paint(&painter, mark);
    }
}

} // namespace vosk
