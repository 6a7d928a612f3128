/*
 * Paints one line of text, the title on the left and the optional refill text on the right, in the
 * caption font set by the constructor. The size hints and the painting measure with that same
 * font, so the fixed height fits the line.
 */
#include "Screens/ModelPicker/ModelPickerTierHeader.h"

#include "Screens/ModelPicker/ModelPickerStyle.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vosk {

namespace {

constexpr int minimumGap = 12;

} // namespace

ModelPickerTierHeader::ModelPickerTierHeader(ModelPickerRow row, QWidget* parent)
    : QWidget(parent)
    , m_row(std::move(row))
{
    // The row parameter has been moved from by now, so the body reads m_row only.
    setFont(ModelPickerStyle::caption(QFont::DemiBold));
    // One element for assistive technologies: the tier and its refill.
    setAccessibleName(m_row.refillText ? m_row.title + QStringLiteral(", ") + *m_row.refillText : m_row.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ModelPickerTierHeader::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(m_row.title);
    if (m_row.refillText)
        width += minimumGap + metrics.horizontalAdvance(*m_row.refillText);
    return {width, topPadding + metrics.height() + bottomPadding};
}

QSize ModelPickerTierHeader::minimumSizeHint() const
{
    // A width of 0 lets the layout squeeze the header below its text; painting then elides.
    return {0, sizeHint().height()};
}

void ModelPickerTierHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(ModelPickerStyle::secondary(this));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect line(0, topPadding, width(), metrics.height());
    int titleWidth = line.width();
    if (m_row.refillText) {
        // The refill text takes its room first and the title gets the rest: in 100 pixels a 30
        // pixel refill leaves 100 - 30 - 12 = 58.
        const int refillWidth = std::min(metrics.horizontalAdvance(*m_row.refillText), line.width());
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(*m_row.refillText, Qt::ElideRight, refillWidth));
        titleWidth = std::max(0, line.width() - refillWidth - minimumGap);
    }
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_row.title, Qt::ElideRight, titleWidth));
}

} // namespace vosk
