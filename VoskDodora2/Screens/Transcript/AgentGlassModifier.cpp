/*
 * Paints glass, and a moving shine or a still tint, beneath a widget by filtering its paint
 * events. Activity and the shared motion setting decide through reconsider() whether frames run.
 * Each frame stores its date and requests a repaint, and paintBackground() then draws the shine
 * for that stored date.
 */
#include "Screens/Transcript/AgentGlassModifier.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/GlassPanel.h"
#include "Screens/Transcript/AgentShine.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace vosk {

using duzudevi::Date;

AgentGlassModifier::AgentGlassModifier(QWidget* content, Shape shape)
    : AgentGlassModifier(content, std::move(shape), FrameTicker::shared())
{
}

AgentGlassModifier::AgentGlassModifier(QWidget* content, Shape shape, FrameTicker& ticker)
    : QObject(content), m_content(content), m_shape(std::move(shape)), m_date(ticker.now())
{
    content->installEventFilter(this);
    m_frames = ticker.subscribe(content, [this](Date date) {
        m_date = date;
        if (m_content)
            m_content->update();
    });
    // A motion change can start or stop the frames and a flavour change alters the colour, so both
    // settings share one handler that also repaints.
    const auto redraw = [this] {
        reconsider();
        if (m_content)
            m_content->update();
    };
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this, redraw);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, redraw);
    // Activity starts out false, so this pauses the new subscription until setActive(true).
    reconsider();
}

void AgentGlassModifier::setActive(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    reconsider();
    // Once the frames are paused nothing else here requests a repaint, so the last shine would
    // stay visible without this.
    if (m_content)
        m_content->update();
}

QColor AgentGlassModifier::accentColor() const
{
    return NoltTint::shared().tintColor(m_content ? m_content->palette() : QPalette());
}

bool AgentGlassModifier::showsShine() const
{
    return m_isActive && !ReducedMotion::shared().isOn();
}

std::optional<QColor> AgentGlassModifier::glassTint() const
{
    // The opposite motion test to showsShine(), so tint and shine never appear together.
    if (!m_isActive || !ReducedMotion::shared().isOn())
        return std::nullopt;
    QColor tint = accentColor();
    tint.setAlphaF(reducedMotionTintOpacity);
    return tint;
}

bool AgentGlassModifier::eventFilter(QObject* watched, QEvent* event)
{
    // The widget paints itself right after: the glass and shine lie under it.
    if (watched == m_content && event->type() == QEvent::Paint)
        paintBackground();
    // The base filter returns false, which lets the paint event go on to the widget.
    return QObject::eventFilter(watched, event);
}

void AgentGlassModifier::reconsider()
{
    m_frames.setPaused(!showsShine());
}

void AgentGlassModifier::paintBackground()
{
    QWidget& content = *m_content;
    const QPainterPath shape = m_shape(QRectF(content.rect()));
    const auto* button = qobject_cast<const QAbstractButton*>(&content);
    // This painter ends with the function, before the widget opens its own; Qt allows one active
    // painter per device.
    QPainter painter(&content);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassPanel::paint(painter, shape, colorSchemeOf(content.palette()), button && button->isDown());
    if (const std::optional<QColor> tint = glassTint())
        painter.fillPath(shape, *tint);
    if (showsShine()) {
        painter.setClipPath(shape);
        AgentShine::paint(painter, content.size(), m_date, accentColor());
    }
}

} // namespace vosk
