/*
 * Paints a capsule button whose colours are worked out afresh at each paint from the app flavour,
 * the palette and the prominent flag. Nothing drawn is cached, so a change of flavour, palette,
 * enabled state, prominence or opacity needs no more than an update. The setters skip that update
 * when the value stays the same.
 */
#include "ChatView/ComposerButton.h"

#include "Controls/ProminentButtonLook.h"
#include "Home/NoltTint.h"
#include "Style/TextStyles.h"
#include "Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vosk {

ComposerButton::ComposerButton(const QString& symbolName, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(symbolName)
{
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    // Tab can reach the button, but a click does not take the focus from the widget that has it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));
}

void ComposerButton::setProminent(bool prominent)
{
    if (prominent == m_isProminent)
        return;
    m_isProminent = prominent;
    update();
}

void ComposerButton::setDrawnOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

QSize ComposerButton::sizeHint() const
{
    return {capsuleWidth, tapHeight};
}

QColor ComposerButton::fillColor() const
{
    // Asked for as enabled whatever the button's state, so a disabled one keeps its full colours
    // and is dimmed by the drawn opacity alone.
    if (m_isProminent)
        return ProminentButtonLook::look(ProminentButtonLook::inputsFor(NoltTint::shared().flavor(), palette(), true)).tint;
    QColor wash = palette().color(QPalette::WindowText);
    wash.setAlphaF(0.1f);
    return wash;
}

QColor ComposerButton::glyphColor() const
{
    if (m_isProminent)
        return ProminentButtonLook::look(ProminentButtonLook::inputsFor(NoltTint::shared().flavor(), palette(), true)).label;
    return palette().color(QPalette::WindowText);
}

void ComposerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // Centred in the widget: at the hinted height of 44, the 32-high capsule leaves 6 above and 6
    // below that still take clicks.
    const QRectF capsule((width() - capsuleWidth) / 2.0, (height() - capsuleHeight) / 2.0, capsuleWidth, capsuleHeight);
    QPainterPath path;
    path.addRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
    QColor fill = fillColor();
    if (isDown())
        fill = fill.darker(115);
    painter.fillPath(path, fill);
    // The glyph at the size of semibold body text.
    QFont glyphFont = TextStyles::font(TextStyle::Body);
    glyphFont.setWeight(QFont::DemiBold);
    // The square follows the font's line height, so the glyph grows with the text size while the
    // capsule stays fixed.
    const int side = QFontMetrics(glyphFont).height();
    const QRect glyph(int(capsule.center().x() - side / 2.0), int(capsule.center().y() - side / 2.0), side, side);
    SystemSymbols::icon(m_symbolName, glyphColor()).paint(&painter, glyph);
}

void ComposerButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
}

} // namespace vosk
