/*
 * Receives frames from its own QVideoSink, keeps the latest as an image and paints it letterboxed
 * over black. Painting derives all geometry from the current widget size: first the player area,
 * then the picture within it, then the overlay at its centre.
 */
#include "Views/Media/MediaPlayerSurface.h"

#include <QPainter>
#include <QVideoSink>

#include <algorithm>

namespace vosk {

MediaPlayerSurface::MediaPlayerSurface(QWidget* parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &MediaPlayerSurface::frameArrived);
}

// A player that stops while this goes still sends its sink a last frame.
MediaPlayerSurface::~MediaPlayerSurface()
{
    // The sink is a child and goes only in the base destructor, after m_frame is destroyed; a
    // frame delivered then would write to a dead member.
    disconnect(m_sink, nullptr, this, nullptr);
}

void MediaPlayerSurface::setAspectRatio(std::optional<QSizeF> ratio)
{
    m_aspectRatio = ratio;
    update();
}

void MediaPlayerSurface::setOverlay(QPixmap overlay)
{
    m_overlay = std::move(overlay);
    update();
}

QRectF MediaPlayerSurface::fitted(QSizeF size, QRectF area)
{
    if (size.isEmpty() || area.isEmpty())
        return {};
    // The smaller ratio keeps both sides inside: 1920x1080 in 800x800 becomes 800x450, placed at y
    // = 175.
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    const QSizeF scaled = size * scale;
    return {area.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled};
}

QRectF MediaPlayerSurface::playerArea() const
{
    const QRectF whole = rect();
    return m_aspectRatio ? fitted(*m_aspectRatio, whole) : whole;
}

void MediaPlayerSurface::frameArrived(const QVideoFrame& frame)
{
    // A frame without a picture (the end of a stream) keeps the last one.
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    m_frame = image;
    update();
}

void MediaPlayerSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = playerArea();
    // Only the player area turns black; the rest of the widget is left unpainted.
    painter.fillRect(area, Qt::black);
    if (!m_frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fitted(m_frame.size(), area), m_frame);
    }
    if (!m_overlay.isNull()) {
        // The size in logical pixels keeps a high resolution pixmap from being drawn too large.
        const QSizeF side = m_overlay.deviceIndependentSize();
        painter.drawPixmap(QRectF(area.center() - QPointF(side.width() / 2, side.height() / 2), side), m_overlay,
                           m_overlay.rect());
    }
}

} // namespace vosk
