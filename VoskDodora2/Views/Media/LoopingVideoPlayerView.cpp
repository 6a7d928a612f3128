/*
 * Plays a looping video through a QVideoSink and paints each frame itself, scaled to fill and cut
 * by the mask. Frames arrive in frameArrived, which stores the picture and starts the fade-in;
 * showing, hiding and application activation decide between playing, pausing and a still frame.
 * Errors lead to a bounded number of reloads, each checked by a timer. m_isStopped is final: once
 * it is set, the handlers that could start playback return early.
 */
#include "Views/Media/LoopingVideoPlayerView.h"

#include "Views/Animation/ReducedMotion.h"
#include "Core/Application/AppResources.h"
#include "Views/Media/AspectFill.h"

#include <QGuiApplication>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QVideoSink>

#include <cmath>

namespace vosk {

LoopingVideoPlayerView::LoopingVideoPlayerView(const QUrl& url, double stillTime,
                                               const std::optional<QString>& maskName, QWidget* parent)
    : QWidget(parent)
    , m_player(new QMediaPlayer(this))
    , m_sink(new QVideoSink(this))
    , m_fadeIn(new QVariantAnimation(this))
    , m_restartProgress(new QTimer(this))
    , m_url(url)
    , m_stillTime(stillTime)
{
    // Decoration: touches reach what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    // No audio output: the video plays silently. Qt Multimedia keeps
    // nothing else awake and plays to no other screen.
    m_player->setLoops(QMediaPlayer::Infinite);
    m_player->setVideoSink(m_sink);
    m_player->setSource(url);

    if (maskName) {
        QImage mask(maskPath(*maskName));
        if (!mask.isNull())
            m_mask = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->setDuration(fadeInMilliseconds);
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setAlpha(value.toDouble()); });

    m_restartProgress->setSingleShot(true);
    m_restartProgress->setInterval(restartProgressMilliseconds);
    connect(m_restartProgress, &QTimer::timeout, this, &LoopingVideoPlayerView::checkRestartProgress);
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (position > 0)
            m_movedSinceRestart = true;
    });

    // Kept so that stop() can cut off late frames while the last picture stays.
    m_readiness = connect(m_sink, &QVideoSink::videoFrameChanged, this, &LoopingVideoPlayerView::frameArrived);
    connect(m_player, &QMediaPlayer::seekableChanged, this, [this](bool seekable) {
        // The exchange consumes the waiting seek, so later changes of seekability do not seek
        // again.
        if (seekable && std::exchange(m_seeksWhenLoaded, false) && !m_isStopped && ReducedMotion::shared().isOn())
            showStillFrame();
    });
    // Restarted from the event loop, out of the player's own error report.
    connect(m_player, &QMediaPlayer::errorOccurred, this, &LoopingVideoPlayerView::playbackBroke, Qt::QueuedConnection);
    m_activation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            resume();
    });
}

LoopingVideoPlayerView::~LoopingVideoPlayerView()
{
    // Does nothing if an owner has already stopped the view.
    stop();
}

QString LoopingVideoPlayerView::maskPath(const QString& maskName)
{
    return AppResources::path(QStringLiteral("Images/%1.png").arg(maskName));
}

void LoopingVideoPlayerView::stop()
{
    if (m_isStopped)
        return;
    // Set before the player is touched, so that signals caused by the steps below, or an error
    // still queued, find the view stopped.
    m_isStopped = true;
    m_restartProgress->stop();
    m_player->pause();
    m_player->setLoops(1);
    disconnect(m_readiness);
    disconnect(m_activation);
    m_player->stop();
    m_player->setSource(QUrl());
}

void LoopingVideoPlayerView::resume()
{
    if (m_isStopped || !isVisible())
        return;
    // Read afresh on each resume, so a changed setting takes effect the next time the view is
    // shown or the application becomes active.
    if (!ReducedMotion::shared().isOn()) {
        m_seeksWhenLoaded = false;
        m_player->play();
        return;
    }
    showStillFrame();
}

void LoopingVideoPlayerView::showStillFrame()
{
    // The player drops a seek made before it has read enough of the file
    // to seek in it.
    m_seeksWhenLoaded = !m_player->isSeekable();
    // Seconds become whole milliseconds: a still time of 1.25 seeks to 1250. When the file is not
    // seekable yet, the seekableChanged handler calls this method again.
    if (!m_seeksWhenLoaded)
        m_player->setPosition(static_cast<qint64>(std::llround(m_stillTime * 1000)));
    m_player->pause();
}

void LoopingVideoPlayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resume();
}

void LoopingVideoPlayerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_isStopped)
        m_player->pause();
}

void LoopingVideoPlayerView::frameArrived(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_frame = std::move(image);
    update();
    readyForDisplay();
}

void LoopingVideoPlayerView::playbackBroke()
{
    // A file that never gave a frame is no video: it stays transparent.
    if (m_isStopped || m_frame.isNull() || m_restartsLeft == 0)
        return;
    // The allowance of three is never refilled, while each break grants three new retries. One
    // view therefore starts again at most 3 + 3 * 3 = 12 times.
    --m_restartsLeft;
    m_retriesLeft = retriesOfAStuckRestart;
    startAgain();
}

void LoopingVideoPlayerView::startAgain()
{
    m_player->stop();
    // Emptying the source first makes the next call a real change of source, so the file is loaded
    // anew even though its URL is the same.
    m_player->setSource(QUrl());
    m_player->setSource(m_url);
    // Cleared before resume(), so that only movement of the new playback counts when the timer
    // fires.
    m_movedSinceRestart = false;
    resume();
    // Starting a timer that is already running begins its interval again, so each attempt gets the
    // full four seconds.
    m_restartProgress->start();
}

void LoopingVideoPlayerView::checkRestartProgress()
{
    // Out of sight or under reduced motion it is meant to stand still.
    if (m_isStopped || !isVisible() || ReducedMotion::shared().isOn())
        return;
    if (m_movedSinceRestart || m_retriesLeft == 0)
        return;
    --m_retriesLeft;
    startAgain();
}

void LoopingVideoPlayerView::readyForDisplay()
{
    // A view already shown, or stopped, is left alone.
    if (m_alpha != 0 || m_isStopped || m_fadeIn->state() == QAbstractAnimation::Running)
        return;
    m_fadeIn->start();
}

void LoopingVideoPlayerView::setAlpha(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void LoopingVideoPlayerView::paintEvent(QPaintEvent*)
{
    if (m_alpha <= 0 || m_frame.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal scale = devicePixelRatioF();
    // Drawn off screen first because DestinationIn scales the alpha of everything already on its
    // target; directly on the widget it would also cut into what lies behind. The layer is sized
    // in device pixels, so a 200x100 view at scale 2 gets 400x200.
    QImage layer(size() * scale, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_frame, AspectFill::sourceRect(m_frame.size(), size()));
        if (!m_mask.isNull()) {
            // The mask is stretched over the view as it is now, so it
            // follows a resize at once.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(QRectF(rect()), m_mask);
        }
    }
    QPainter painter(this);
    // Opacity applies to the finished layer, so picture and mask fade as one.
    painter.setOpacity(m_alpha);
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace vosk
