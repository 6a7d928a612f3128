/*
 * Fits a title by trying ever smaller fonts against the label's width, after each new title and
 * each change of width. Every try starts from m_fullFont, not the current font, so the title can
 * grow back when the label widens.
 */
#include "Screens/ProjectSettings/HeaderTitleLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <climits>

namespace vosk {

namespace {

constexpr double scaleStep = 0.05;

QFont scaled(const QFont& font, double scale)
{
    // Qt reports a point size of -1 for a font set in pixels, so such a font is scaled by its
    // pixel size, never below 1.
    QFont smaller = font;
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(font.pointSizeF() * scale);
    else
        smaller.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    return smaller;
}

int wrappedLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap | Qt::AlignHCenter, text);
    // Rounds to the nearest line: with a spacing of 20, a height of 38 gives 48 / 20 = 2.
    return (wrapped.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing();
}

} // namespace

HeaderTitleLabel::HeaderTitleLabel(const QFont& font, QWidget* parent)
    : QLabel(parent)
    , m_fullFont(font)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter);
    setFont(m_fullFont);
    setMaximumHeight(maximumLines * QFontMetrics(m_fullFont).lineSpacing());
}

void HeaderTitleLabel::setTitle(const QString& title)
{
    setText(title);
    fit();
}

double HeaderTitleLabel::fittingScale(const QString& text, const QFont& font, int width)
{
    for (double scale = 1.0; scale > smallestScale; scale -= scaleStep) {
        if (wrappedLines(text, scaled(font, scale), width) <= maximumLines)
            return scale;
    }
    return smallestScale;
}

void HeaderTitleLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fit();
}

void HeaderTitleLabel::fit()
{
    // Without a width there is nothing to wrap into; resizeEvent fits the title later.
    if (width() <= 0)
        return;
    const QFont fitting = scaled(m_fullFont, fittingScale(text(), m_fullFont, width()));
    if (fitting != font())
        setFont(fitting);
}

} // namespace vosk
