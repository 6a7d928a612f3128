/*
 * Draws a capsule button and animates its coming and going. m_isShown holds the state asked for,
 * while m_appearance holds how far the drawing has got; setShown moves the second toward the
 * first, at once or through a spring, and paintEvent turns it into scale and opacity. Widget
 * visibility follows separately, so a button being hidden stays visible until its spring finishes.
 * Colours are worked out at each paint, so a flavour or palette change needs only a repaint.
 */
#include "Screens/ChatView/ComposerButton.h"

#include "Views/Controls/ProminentButtonLook.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

ComposerButton::ComposerButton(const QString& symbolName, const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(symbolName)
{
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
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

void ComposerButton::setShown(bool shown, bool animated)
{
    // Nothing to do if the button already rests at the requested state or is moving there;
    // restarting would interrupt the spring under way.
    if (shown == m_isShown && (m_appearing || m_appearance == (shown ? 1 : 0)))
        return;
    m_isShown = shown;
    if (m_appearing)
        m_appearing->stop();
    const double target = shown ? 1 : 0;
    // Made visible before the first step, since a hidden widget paints nothing. Hiding waits for
    // the end of the animation.
    if (shown)
        setVisible(true);
    if (!animated) {
        m_appearance = target;
        setVisible(shown);
        update();
        return;
    }
    auto* spring = new SpringAnimation(appearanceResponse, appearanceDampingFraction, this);
    // Starts from the current value, so a reversal at 0.4 carries on from 0.4 without a jump.
    spring->setStartValue(m_appearance);
    spring->setEndValue(target);
    connect(spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_appearance = value.toDouble();
        update();
    });
    connect(spring, &QAbstractAnimation::finished, this, [this, spring] {
        // A spring that has since been replaced must not settle the state of its successor.
        if (m_appearing != spring)
            return;
        m_appearing = nullptr;
        // Settles on exactly 0 or 1, because the early return in setShown compares for equality.
        m_appearance = m_isShown ? 1 : 0;
        setVisible(m_isShown);
    });
    m_appearing = spring;
    spring->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize ComposerButton::sizeHint() const
{
    return {capsuleWidth, tapHeight};
}

QColor ComposerButton::fillColor() const
{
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
    // The owner's opacity and the fade multiply: 0.4 at half appearance draws at 0.2. The clamp
    // keeps values beyond either end of the range from reaching the painter.
    painter.setOpacity(m_opacity * std::clamp(m_appearance, 0.0, 1.0));
    if (m_appearance < 1) {
        // Grows from its leading edge, centred in height.
        const double scale = hiddenScale + (1 - hiddenScale) * m_appearance;
        // Moving the origin to mid-height scales about the left edge's centre. At appearance 0.5
        // the scale is 0.6 + 0.4 × 0.5 = 0.8.
        painter.translate(0, height() / 2.0);
        painter.scale(scale, scale);
        painter.translate(0, -height() / 2.0);
    }
    // Centred in the widget: at the hinted 44 × 44 it leaves 6 above and below, which still take
    // clicks.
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
