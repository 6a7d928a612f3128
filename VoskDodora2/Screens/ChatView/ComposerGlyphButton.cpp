/*
 * Paints one symbol centred in a fixed-size tool button, with an optional glass circle behind it
 * and a focus ring on top. Two short animations feed the painting: one raises the symbol's opacity
 * after a change of symbol, the other widens a clip across it from the left. The setters ignore an
 * unchanged value, so callers may repeat them freely; a real change stores the starting state and
 * asks for a repaint, and paintEvent() combines whatever the two animations hold at that moment.
 */
#include "Screens/ChatView/ComposerGlyphButton.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace vosk {

ComposerGlyphButton::ComposerGlyphButton(const QString& symbolName, const QSize& frame, bool onGlass, QWidget* parent)
    : QToolButton(parent)
    , m_symbolName(symbolName)
    , m_frame(frame)
    , m_onGlass(onGlass)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setMinimumSize(frame);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ComposerGlyphButton::setSymbolName(const QString& symbolName)
{
    if (m_symbolName == symbolName)
        return;
    m_symbolName = symbolName;
    // A fade still running is deleted first, so that its later values cannot overwrite the new
    // fade's opacity. Deleting an empty pointer does nothing.
    delete m_replace.data();
    auto* replace = new QVariantAnimation(this);
    replace->setDuration(replaceMilliseconds);
    replace->setEasingCurve(QEasingCurve::OutCubic);
    replace->setStartValue(0.0);
    replace->setEndValue(1.0);
    connect(replace, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_symbolOpacity = value.toDouble();
        update();
    });
    m_replace = replace;
    m_symbolOpacity = 0;
    replace->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

void ComposerGlyphButton::setRed(bool red)
{
    if (m_isRed == red)
        return;
    m_isRed = red;
    update();
}

// Desktops have no symbol effects: the draw-on becomes a short reveal of
// the symbol from its leading edge, once each time the flag turns on.
void ComposerGlyphButton::setDrawingOn(bool on)
{
    if (m_isDrawingOn == on)
        return;
    m_isDrawingOn = on;
    // Turning the flag off stops nothing: a reveal under way runs to its end. It only allows the
    // next switch to on to start another.
    if (!on)
        return;
    delete m_drawOn.data();
    auto* drawOn = new QVariantAnimation(this);
    drawOn->setDuration(drawOnMilliseconds);
    drawOn->setEasingCurve(QEasingCurve::InOutQuad);
    drawOn->setStartValue(0.0);
    drawOn->setEndValue(1.0);
    connect(drawOn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnShare = value.toDouble();
        update();
    });
    m_drawOn = drawOn;
    m_drawnShare = 0;
    drawOn->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

double ComposerGlyphButton::drawnOpacity() const
{
    return isEnabled() ? 1.0 : disabledOpacity;
}

QSize ComposerGlyphButton::sizeHint() const
{
    return m_frame;
}

QSize ComposerGlyphButton::minimumSizeHint() const
{
    return m_frame;
}

void ComposerGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This covers the glass as well, so a disabled button fades as a whole and not just its
    // symbol.
    painter.setOpacity(drawnOpacity());
    const QRectF bounds = rect();
    if (m_onGlass) {
        QRectF circle(0, 0, glassDiameter, glassDiameter);
        circle.moveCenter(bounds.center());
        QPainterPath path;
        path.addEllipse(circle);
        GlassPanel::paint(painter, path, colorSchemeOf(palette()), isDown());
    }
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::Medium);
    // The symbol is a square as high as a line of the font, rounded to a whole number, so it
    // follows the text size.
    const double side = std::round(QFontMetricsF(font).height());
    const QColor colour =
        m_isRed ? standardColor(StandardColor::red, palette()) : palette().color(QPalette::WindowText);
    QRectF glyph(0, 0, side, side);
    glyph.moveCenter(bounds.center());
    const QPixmap pixmap = SystemSymbols::icon(m_symbolName, colour).pixmap(glyph.size().toSize(), devicePixelRatioF());
    // The clip keeps the full height and a share of the width: a symbol 20 wide at a share of 0.25
    // shows its left 5.
    if (m_drawnShare < 1)
        painter.setClipRect(QRectF(glyph.topLeft(), QSizeF(glyph.width() * m_drawnShare, glyph.height())));
    // The two opacities multiply: a disabled button halfway through a fade draws its symbol at
    // 0.36 * 0.5 = 0.18.
    painter.setOpacity(drawnOpacity() * m_symbolOpacity);
    painter.drawPixmap(glyph.topLeft(), pixmap);
    painter.setOpacity(drawnOpacity());
    if (hasFocus()) {
        // The clip of an unfinished reveal would otherwise cut the ring down to the drawn part of
        // the symbol.
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        QRectF ring(0, 0, glassDiameter, glassDiameter);
        ring.moveCenter(bounds.center());
        painter.drawEllipse(ring);
    }
}

} // namespace vosk
