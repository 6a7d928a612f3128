/*
 * Draws an arrow whose strokes appear step by step, each fading in by the clock. Showing the
 * widget starts a task that waits for the delay and then calls showStep at intervals, while a
 * timer repaints until the newest step is opaque. Hiding or destroying the widget cancels the
 * task, and showing it again starts from nothing. m_shown and m_stepShownAt grow together, and
 * painting takes each stroke's opacity from them.
 */
#include "Screens/HomeGreeting/DashedArrow.h"

#include "Foundation/TaskLauncher.h"
#include "Views/Animation/Motion.h"
#include "Views/Style/NoltTint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vosk {
namespace {

constexpr double lineWidth = 3;
constexpr double groupOpacity = 0.5;
constexpr int fadeFrameMilliseconds = 16;

QPainterPath pathOf(const DashedArrowStrokes::Stroke& stroke)
{
    // The stroke needs at least one point, since front() has no meaning on an empty list.
    QPainterPath path(stroke.points.front());
    for (std::size_t index = 1; index < stroke.points.size(); ++index)
        path.lineTo(stroke.points[index]);
    return path;
}

} // namespace

DashedArrow::DashedArrow(QSizeF size, DashedArrowStrokes::Curve curve, std::chrono::milliseconds delay, QWidget* parent,
                         HomeSleep sleep, Tap tap, duzudevi::BootClock::Source clock)
    : QWidget(parent)
    , m_size(size)
    , m_curve(curve)
    , m_delay(delay)
    , m_sleep(std::move(sleep))
    , m_tap(std::move(tap))
    , m_clock(std::move(clock))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fadeFrames.setInterval(fadeFrameMilliseconds);
    connect(&m_fadeFrames, &QTimer::timeout, this, [this] {
        update();
        // The newest step is the last to become opaque, so repainting can rest until showStep
        // starts the timer again.
        if (m_stepShownAt.empty() || strokeOpacity(m_shown - 1) >= 1)
            m_fadeFrames.stop();
    });
}

DashedArrow::~DashedArrow()
{
    stopDrawingIn();
}

QSize DashedArrow::sizeHint() const
{
    // An infinite or undefined size cannot become whole pixels; the invalid QSize tells layouts
    // there is no preference.
    if (!std::isfinite(m_size.width()) || !std::isfinite(m_size.height()))
        return {};
    return m_size.toSize();
}

double DashedArrow::strokeOpacity(int step) const
{
    // Steps count from 0 and m_shown is a count: with m_shown at 2, steps 0 and 1 have an opacity
    // and step 2 gives 0.
    if (step < 0 || step >= m_shown || std::size_t(step) >= m_stepShownAt.size())
        return 0;
    const auto since = std::chrono::duration<double>(m_clock() - m_stepShownAt[std::size_t(step)]);
    return Motion::easeOut(since / std::chrono::duration<double>(strokeFade));
}

void DashedArrow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The earlier run is cancelled before the reset, or it could add its steps to the emptied
    // list.
    stopDrawingIn();
    m_shown = 0;
    m_stepShownAt.clear();
    update();
    const int steps = DashedArrowStrokes::stepCount(DashedArrowStrokes::strokes(m_size, m_curve));
    const duzudevi::CancellationToken cancellation;
    m_drawingIn = cancellation;
    duzudevi::launchTask(this, QStringLiteral("dashedArrowDrawIn"),
                         [self = QPointer(this), sleep = m_sleep, delay = m_delay, steps, cancellation] {
                             return drawIn(self, sleep, delay, steps, cancellation);
                         });
}

void DashedArrow::hideEvent(QHideEvent* event)
{
    stopDrawingIn();
    QWidget::hideEvent(event);
}

void DashedArrow::stopDrawingIn()
{
    if (m_drawingIn)
        m_drawingIn->cancel();
    m_drawingIn.reset();
}

// The parameters are taken by value because the coroutine outlives the lambda that starts it, and
// the QPointer shows whether the widget is still there.
QCoro::Task<> DashedArrow::drawIn(QPointer<DashedArrow> self, HomeSleep sleep, std::chrono::milliseconds delay, int steps,
                                  duzudevi::CancellationToken cancellation)
{
    try {
        co_await sleep(delay, cancellation);
        for (int step = 1; step <= steps; ++step) {
            // Checked after each wait, as the widget may have been hidden or destroyed meanwhile.
            if (!self || cancellation.isCancelled())
                co_return;
            self->showStep(step);
            co_await sleep(stepInterval, cancellation);
        }
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
}

void DashedArrow::showStep(int step)
{
    m_shown = step;
    m_stepShownAt.push_back(m_clock());
    if (m_tap)
        m_tap(tapIntensity);
    m_fadeFrames.start();
    update();
}

void DashedArrow::paintEvent(QPaintEvent*)
{
    const std::vector<DashedArrowStrokes::Stroke> strokes = DashedArrowStrokes::strokes(m_size, m_curve);
    if (strokes.empty() || m_shown == 0)
        return;
    // The strokes are drawn opaque into one layer first, so the barbs'
    // overlap at the tip is no darker than a single stroke once the layer
    // is drawn at half opacity.
    const qreal scale = devicePixelRatioF();
    // The layer is sized in device pixels: at a ratio of 2, a 100 by 40 widget gets a 200 by 80
    // image, still painted in widget units.
    QImage layer((size() * scale), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the layer is drawn onto the widget.
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centers the arrow when the widget is larger than the size it was given.
        painter.translate((width() - m_size.width()) / 2, (height() - m_size.height()) / 2);
        QPen pen(NoltTint::shared().tintColor(palette()), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        for (const DashedArrowStrokes::Stroke& stroke : strokes) {
            if (stroke.step >= m_shown)
                continue;
            painter.setOpacity(strokeOpacity(stroke.step));
            painter.drawPath(pathOf(stroke));
        }
    }
    QPainter painter(this);
    painter.setOpacity(groupOpacity);
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace vosk
