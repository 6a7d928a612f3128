/*
 * Paints the close target and the dragged bubble from a shared drag model, and gives that model
 * the measurements it needs. The model's signals move an animated amount, restart a keyframe
 * animation or just ask for a repaint, and paintEvent reads whatever values hold at that moment.
 * Geometry goes the other way: the overlay's frame and clearance are set on the model first, and
 * updateTarget is called after them.
 */
#include "Screens/Browser/BrowserDismissOverlay.h"

#include "Core/Browser/BrowserDismissDrag.h"
#include "Core/Browser/DismissBubbleLook.h"
#include "Screens/Browser/AnimatedAmount.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vosk {

namespace {

constexpr double shadeHeight = 320;
constexpr double ringDiameter = 92;
constexpr double discDiameter = 64;
// Half the ring and a 16-point gap below the target's centre.
constexpr double labelBelowCenter = 46 + 16;

// The disc's pop: up to 1.3 in 0.12 s, back to 1 in 0.32 s more.
constexpr int popMilliseconds = 440;
constexpr double popPeak = 1.3;
constexpr int bounceMilliseconds = 300;
constexpr double bouncePeak = 1.15;

// Runs from 1 to the peak and back to 1. peakAt is a fraction of the duration: 120 / 440, about
// 0.27, for the pop, and 0.4 of 300 ms, which is 120 ms, for the bounce. The parent owns the
// animation, which stands still until it is started.
QVariantAnimation* keyframes(int milliseconds, double peakAt, double peak, QObject* parent)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(milliseconds);
    animation->setStartValue(1.0);
    animation->setKeyValueAt(peakAt, peak);
    animation->setEndValue(1.0);
    return animation;
}

// The amount is not clamped: mix(0.6, 1, 1.1) gives 1.04. An amount that runs past its end
// therefore shows in the scales, while the opacities taken from m_shown are clamped where they are
// used.
double mix(double from, double to, double amount)
{
    return from + (to - from) * amount;
}

// Scales the painter about the point.
void scaleAbout(QPainter& painter, QPointF center, double scale)
{
    painter.translate(center);
    painter.scale(scale, scale);
    painter.translate(-center);
}

QRectF squareAround(QPointF center, double side)
{
    return {center.x() - side / 2, center.y() - side / 2, side, side};
}

} // namespace

// The amounts start at the model's present state, so an overlay made in the middle of a drag shows
// it at once instead of animating in. The keyframe animations wait for their first signal.
BrowserDismissOverlay::BrowserDismissOverlay(BrowserDismissDrag& drag, double bottomClearance, QWidget* parent)
    : QWidget(parent)
    , m_drag(drag)
    , m_bottomClearance(bottomClearance)
    , m_shown(new AnimatedAmount(drag.isTargetShown() ? 1 : 0, this))
    , m_armed(new AnimatedAmount(drag.isArmed() ? 1 : 0, this))
    , m_bubbleArmed(new AnimatedAmount(drag.isArmed() ? 1 : 0, this))
    , m_pop(keyframes(popMilliseconds, 120.0 / popMilliseconds, popPeak, this))
    , m_bounce(keyframes(bounceMilliseconds, 0.4, bouncePeak, this))
{
    // Clicks pass through to the pull tab and the workspace below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_drag.setClearance(bottomClearance);
    m_drag.updateTarget();

    // The signal brings only the spring; the end value is read from the model when the signal
    // arrives.
    connect(&m_drag, &BrowserDismissDrag::targetShownChanged, this,
            [this](std::optional<ChromeSpring> spring) { m_shown->moveTo(m_drag.isTargetShown() ? 1 : 0, spring); });
    connect(&m_drag, &BrowserDismissDrag::armedChanged, this, &BrowserDismissOverlay::armedChanged);
    connect(&m_drag, &BrowserDismissDrag::takesChanged, m_pop, [this] {
        // Starting an animation that already runs does nothing, so it is stopped first to begin
        // again from 1.
        m_pop->stop();
        m_pop->start();
    });
    for (AnimatedAmount* amount : {m_shown, m_armed, m_bubbleArmed})
        connect(amount, &AnimatedAmount::changed, this, qOverload<>(&QWidget::update));
    for (QVariantAnimation* animation : {m_pop, m_bounce})
        connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // These values are read straight from the model in paintEvent with no animation of the
    // overlay's own, so a repaint is all a change needs.
    for (auto signal : {&BrowserDismissDrag::phaseChanged, &BrowserDismissDrag::centerChanged,
                        &BrowserDismissDrag::morphChanged, &BrowserDismissDrag::presenceChanged,
                        &BrowserDismissDrag::tabFrameChanged, &BrowserDismissDrag::targetCenterChanged})
        connect(&m_drag, signal, this, qOverload<>(&QWidget::update));
}

BrowserDismissOverlay::~BrowserDismissOverlay() = default;

void BrowserDismissOverlay::setBottomClearance(double clearance)
{
    if (m_bottomClearance == clearance)
        return;
    m_bottomClearance = clearance;
    m_drag.setClearance(clearance);
    m_drag.updateTarget();
}

bool BrowserDismissOverlay::event(QEvent* event)
{
    // These events can change the overlay's frame within its window or the window itself, so it is
    // measured again before the base class handles them.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::ParentChange:
        measure();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void BrowserDismissOverlay::measure()
{
    const Layout layout{QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size())), 0};
    // The stored layout starts empty, so the first measurement always reaches the model; later
    // ones do so only when the frame has changed.
    if (m_layout == layout)
        return;
    m_layout = layout;
    m_drag.setGeometry(layout.frame.topLeft(), layout.frame.size(), layout.bottomInset);
    m_drag.updateTarget();
}

void BrowserDismissOverlay::armedChanged(std::optional<ChromeSpring> spring)
{
    const double armed = m_drag.isArmed() ? 1 : 0;
    m_armed->moveTo(armed, spring);
    m_bubbleArmed->moveTo(armed, BrowserDismissDrag::armSpring);
    m_bounce->stop();
    m_bounce->start();
}

// Gives 1 while the animation is not running, so the disc and the bin rest at their plain size
// before the first start and after the end.
double BrowserDismissOverlay::scaleOf(const QVariantAnimation& keyframes)
{
    return keyframes.state() == QAbstractAnimation::Running ? keyframes.currentValue().toDouble() : 1.0;
}

void BrowserDismissOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is painted before the bubble, which therefore lies on top of it. The two have
    // separate conditions: the target can still be fading out when the phase is idle again and the
    // bubble is gone.
    if (m_shown->value() > 0) {
        paintShade(painter);
        paintRing(painter);
        paintDisc(painter);
        paintLabel(painter);
    }
    if (m_drag.phase() != BrowserDismissDrag::Phase::idle)
        paintBubble(painter);
}

void BrowserDismissOverlay::paintShade(QPainter& painter) const
{
    // In an overlay 800 high the shade runs from 480 to 800, and its middle stop at 0.45 falls at
    // 624. In one lower than the shade, the top of the gradient is cut off.
    const QRectF shade(0, height() - shadeHeight, width(), shadeHeight);
    QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(0.45, QColor::fromRgbF(0, 0, 0, 0.22f));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.5f));
    painter.save();
    painter.setOpacity(std::clamp(m_shown->value(), 0.0, 1.0));
    painter.fillRect(shade, gradient);
    painter.restore();
}

void BrowserDismissOverlay::paintRing(QPainter& painter) const
{
    const double shown = m_shown->value();
    const double armed = m_armed->value();
    const QPointF center = m_drag.targetCenter();
    // Alpha and width glide with the arming: halfway, at 0.5, the ring has alpha 0.725 and width
    // 2.
    QPen pen(QColor::fromRgbF(1, 1, 1, float(mix(0.55, 0.9, armed))), mix(1.5, 2.5, armed), Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    // This asks the model and not the animated amount, so the dashes give way to a solid line at
    // once while the width and alpha are still moving.
    if (!m_drag.isArmed()) {
        // Five-point dashes and gaps, in units of the line's width.
        pen.setDashPattern({5 / pen.widthF(), 5 / pen.widthF()});
        pen.setDashOffset(0);
    }
    painter.save();
    painter.setOpacity(std::clamp(shown, 0.0, 1.0));
    scaleAbout(painter, center, mix(0.6, 1, shown));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(squareAround(center, ringDiameter));
    painter.restore();
}

void BrowserDismissOverlay::paintDisc(QPainter& painter) const
{
    const double shown = m_shown->value();
    const double armed = m_armed->value();
    const QPointF center = m_drag.targetCenter();
    painter.save();
    painter.setOpacity(std::clamp(shown, 0.0, 1.0));
    // The three scales multiply. Fully shown and armed at the peak of the pop they give 1 * 1.2 *
    // 1.3 = 1.56, which draws the 64-point disc almost 100 points wide.
    scaleAbout(painter, center, mix(0.4, 1, shown) * mix(1, 1.2, armed) * scaleOf(*m_pop));
    QPainterPath disc;
    disc.addEllipse(squareAround(center, discDiameter));
    GlassPanel::paint(painter, disc, ColorScheme::dark);
    painter.fillPath(disc, QColor::fromRgbF(1, 0.23f, 0.19f, float(mix(0.6, 0.85, armed))));
    // The disc is already painted, so this scale touches only the bin, on top of the disc's own
    // scale.
    scaleAbout(painter, center, scaleOf(*m_bounce));
    SystemSymbols::icon(QStringLiteral("trash.fill"), QColor(Qt::white)).paint(&painter, squareAround(center, 22).toRect());
    painter.restore();
}

void BrowserDismissOverlay::paintLabel(QPainter& painter) const
{
    const double shown = m_shown->value();
    const double armed = m_armed->value();
    const QPointF center = m_drag.targetCenter() + QPointF(0, labelBelowCenter);
    QFont font = TextStyles::font(TextStyle::Footnote);
    font.setWeight(QFont::DemiBold);
    const QRectF box(center.x() - 150, center.y() - 20, 300, 40);
    painter.save();
    painter.setFont(font);
    // The label grows about its own centre, 62 points below the target's, so it does not slide
    // while it appears.
    scaleAbout(painter, center, mix(0.8, 1, shown));
    // The two texts cross-fade as the arming changes.
    const std::pair<QString, double> texts[] = {{tr("Drag here to close"), 1 - armed}, {tr("Release to close"), armed}};
    for (const auto& [text, weight] : texts) {
        // With the arming at 0.25 and the target fully shown, the first text has opacity 0.75 and
        // the second 0.25.
        const double opacity = std::clamp(shown, 0.0, 1.0) * std::clamp(weight, 0.0, 1.0);
        if (opacity <= 0)
            continue;
        // Four faint black copies, each one point off to a side, give the white text a dark edge
        // that keeps it readable over a bright page.
        painter.setOpacity(opacity * 0.35);
        painter.setPen(Qt::black);
        for (QPointF spread : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
            painter.drawText(box.translated(spread), Qt::AlignCenter, text);
        painter.setOpacity(opacity);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
}

void BrowserDismissOverlay::paintBubble(QPainter& painter) const
{
    const DismissBubbleLook look = DismissBubbleLook::of(m_drag.morph(), m_drag.presence(), m_drag.tabFrame().size());
    const QPointF center = m_drag.center();
    painter.save();
    painter.setOpacity(look.opacity);
    // The bubble shrinks to 0.74 of its size as it arms, multiplied by the scale its presence
    // gives.
    scaleAbout(painter, center, mix(1, 0.74, m_bubbleArmed->value()) * look.presenceScale);
    paintBubbleContent(painter, look);
    painter.restore();
}

void BrowserDismissOverlay::paintBubbleContent(QPainter& painter, const DismissBubbleLook& look) const
{
    const QPointF center = m_drag.center();
    const QRectF frame(center.x() - look.size.width() / 2, center.y() - look.size.height() / 2, look.size.width(),
                       look.size.height());
    QPainterPath shape;
    shape.addRoundedRect(frame, look.cornerRadius, look.cornerRadius);
    // setOpacity replaces the value instead of multiplying it, so the bubble's opacity is kept
    // here. At 0.8, a chevron opacity of 0.5 must be set as 0.4 to fade along with the bubble.
    const double opacity = painter.opacity();
    // A soft shadow 4 points below: a few widening rings of black.
    for (int ring = 1; ring <= 3; ++ring) {
        QPainterPath shadow;
        // The rings grow by about 3.3, 6.7 and 10 points, each with a third of the shadow's
        // opacity. All three overlap near the bubble and only the widest reaches the rim, so the
        // shadow thins outwards.
        const double grow = ring * 10.0 / 3;
        shadow.addRoundedRect(frame.translated(0, 4).adjusted(-grow, -grow, grow, grow), look.cornerRadius + grow,
                              look.cornerRadius + grow);
        painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, float(look.shadowOpacity / 3)));
    }
    QColor backing = palette().color(QPalette::Window);
    // This replaces the alpha of the palette's colour. The backing goes under the glass, so it
    // must be filled first.
    backing.setAlphaF(float(look.backingOpacity));
    painter.fillPath(shape, backing);
    GlassPanel::paint(painter, shape, colorSchemeOf(palette()));
    const QColor foreground = palette().color(QPalette::WindowText);
    if (look.chevronOpacity > 0) {
        painter.setOpacity(opacity * look.chevronOpacity);
        SystemSymbols::icon(QStringLiteral("chevron.compact.left"), foreground)
            .paint(&painter, squareAround(center + QPointF(look.chevronShift, 0), 36).toRect());
    }
    // The globe has its own condition, not an else, so it and the chevron are both drawn while
    // both opacities are above zero.
    if (look.globeOpacity > 0) {
        painter.setOpacity(opacity * look.globeOpacity);
        SystemSymbols::icon(QStringLiteral("globe"), foreground)
            .paint(&painter, squareAround(center, 25 * look.globeScale).toRect());
    }
    // The caller's opacity is put back for whatever is painted next.
    painter.setOpacity(opacity);
}

} // namespace vosk
