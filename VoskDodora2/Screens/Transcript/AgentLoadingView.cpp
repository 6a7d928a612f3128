#include "Screens/Transcript/AgentLoadingView.h"

#include "Views/Animation/ReducedMotion.h"
#include "Screens/Transcript/ElapsedTimeText.h"
#include "Screens/Transcript/HotNoltBottle.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace vosk {

using duzudevi::Date;

AgentLoadingView::AgentLoadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration,
                                   double height, QWidget* parent)
    : AgentLoadingView(playback, workedDuration, height, FrameTicker::shared(), parent)
{
}

AgentLoadingView::AgentLoadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration,
                                   double height, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_playback(playback), m_workedDuration(workedDuration), m_height(height), m_ticker(ticker),
      m_date(ticker.now())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (playback) {
        connect(playback, &AgentLoadingPlayback::changed, this, [this] {
            m_date = m_ticker.now();
            reconsider();
            update();
        });
    }
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this, [this] {
        reconsider();
        update();
    });
    setAccessibleName(text());
    reconsider();
}

void AgentLoadingView::setWorkedDuration(std::optional<double> seconds)
{
    if (seconds == m_workedDuration)
        return;
    m_workedDuration = seconds;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString AgentLoadingView::text() const
{
    return m_workedDuration ? elapsedTimeText(*m_workedDuration) : QString();
}

QRectF AgentLoadingView::bottleRect() const
{
    return {0, m_height / 2, HotNoltBottle::bottleWidth(m_height), m_height};
}

QRect AgentLoadingView::movingRect() const
{
    // The steam reaches a quarter of the height beyond the bottle on each
    // side; a line width more holds its round-capped strokes.
    const double reach = HotNoltBottle::bottleWidth(m_height) + m_height / 4 + HotNoltBottle::lineWidth(m_height);
    return QRect(0, 0, static_cast<int>(std::ceil(reach)), height()).intersected(rect());
}

QRectF AgentLoadingView::textRect() const
{
    const QRectF bottle = bottleRect();
    return {bottle.right() + spacing, bottle.top(), width() - bottle.right() - spacing, bottle.height()};
}

double AgentLoadingView::time() const
{
    if (!m_playback || !m_playback->startedAt())
        return 0;
    return std::max(0.0, m_date.secondsSince(*m_playback->startedAt()));
}

double AgentLoadingView::calm() const
{
    if (ReducedMotion::shared().isOn() || !m_playback)
        return 1;
    return m_playback->calmProgress(m_date);
}

QSize AgentLoadingView::sizeHint() const
{
    int width = static_cast<int>(std::ceil(HotNoltBottle::bottleWidth(m_height)));
    if (m_workedDuration)
        width += spacing + QFontMetrics(textFont()).horizontalAdvance(text());
    return {width, static_cast<int>(std::ceil(m_height * 1.5))};
}

void AgentLoadingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A frame painted alone lays on what lies beneath the bottle itself; any
    // other paint comes over the widgets beneath painted anew, which it reads
    // again.
    if (testAttribute(Qt::WA_OpaquePaintEvent)) {
        m_backdrop.draw(painter);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        // Moved in the window since the frame was asked for (its column
        // scrolled): the next frame comes over the widgets beneath again.
        if (!m_backdrop.fits(*this, rect())) {
            m_backdrop.forget();
            update(movingRect());
        }
    } else if (event->region().contains(rect()) && m_backdrop.capture(painter, *this, rect())) {
        m_framesOverBackdrop = 0;
    }
    const QColor ink = palette().color(QPalette::WindowText);
    const QRectF bottle = bottleRect();
    painter.save();
    painter.translate(bottle.topLeft());
    m_bottle.paint(painter, time(), calm(), m_height, ink);
    painter.restore();
    // Laying the text out is most of a paint: a frame of the bottle leaves it be.
    if (m_workedDuration && event->rect().intersects(textRect().toAlignedRect())) {
        painter.setFont(textFont());
        painter.setPen(ink);
        painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

void AgentLoadingView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

bool AgentLoadingView::event(QEvent* event)
{
    // Where the view stands, or what lies beneath it, may look different now.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
    case QEvent::ParentChange:
        forgetBackdrop();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void AgentLoadingView::forgetBackdrop()
{
    m_backdrop.forget();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool AgentLoadingView::framePaintsAlone() const
{
    // Once a second a frame comes over the widgets beneath again, for
    // changes beneath that no event tells of.
    constexpr int framesPerBackdrop = 60;
    return m_framesOverBackdrop < framesPerBackdrop && m_backdrop.fits(*this, rect());
}

void AgentLoadingView::showFrameAt(Date date)
{
    m_date = date;
    reconsider();
    // Painted alone, a frame draws the bottle and its steam over the kept
    // backdrop; Qt would otherwise paint every widget from the window down
    // to it first.
    const bool alone = framePaintsAlone();
    setAttribute(Qt::WA_OpaquePaintEvent, alone);
    const QPoint inWindow = mapTo(window(), QPoint());
    const bool stayedPut = inWindow == m_lastFrameInWindow;
    m_lastFrameInWindow = inWindow;
    if (alone)
        ++m_framesOverBackdrop;
    // Without one, a frame of a bottle that stayed where it was draws all of
    // the widget once, to read what lies beneath; one that moves at every
    // frame (a scrolling transcript) draws only what moves.
    if (alone || !stayedPut)
        update(movingRect());
    else
        update();
}

void AgentLoadingView::reconsider()
{
    // A settled drawing no longer changes, also when nobody turned finished
    // on (a settle wait that was cancelled): it leaves the ticker's
    // subscribers until its playback moves again.
    const bool still = !m_playback || m_playback->isFinished() || ReducedMotion::shared().isOn()
        || m_playback->calmProgress(m_date) >= 1;
    if (still)
        m_frames = {};
    else if (!isTicking())
        m_frames = m_ticker.subscribe(this, [this](Date date) { showFrameAt(date); });
}

QFont AgentLoadingView::textFont() const
{
    QFont font = this->font();
    font.setPointSizeF(textPointSize);
    return font;
}

} // namespace vosk
