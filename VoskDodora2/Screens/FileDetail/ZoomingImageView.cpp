/*
 * Shows one picture, still or animated, at a zoom and scroll position the user controls. load
 * fills m_image and m_pixelSize, and refit derives m_fit from that size and the view's bounds.
 * Gestures then change m_zoom and m_offset, from which imageRect works out where paintEvent draws.
 * The scroll limits depend on the zoom, so m_zoom is set before setOffset clamps and repaints.
 */
#include "Screens/FileDetail/ZoomingImageView.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

// How much one wheel notch zooms.
constexpr double zoomPerNotch = 1.25;
// A zoom this close to the minimum counts as not zoomed.
constexpr double zoomedTolerance = 0.01;

// Sizes within the limit pass unchanged; larger ones shrink in proportion, so 16384 by 4096
// becomes 8192 by 2048.
QSize decodedSize(QSize pixelSize)
{
    const int longest = std::max(pixelSize.width(), pixelSize.height());
    if (longest <= ZoomingImageView::maximumDecodedSide)
        return pixelSize;
    return pixelSize.scaled(ZoomingImageView::maximumDecodedSide, ZoomingImageView::maximumDecodedSide,
                            Qt::KeepAspectRatio);
}

} // namespace

ZoomingImageView::ZoomingImageView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ZoomingImageView::~ZoomingImageView()
{
    // The movie is a child that QWidget's destructor deletes later; stopping it here ends its
    // frames while this object is still whole.
    if (m_movie)
        m_movie->stop();
}

bool ZoomingImageView::load(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return false;
    // A format that can animate but reports no more than one frame is read as a still.
    if (reader.supportsAnimation() && reader.imageCount() > 1)
        loadAnimation(path);
    else
        loadStill(reader);
    if (m_image.isNull())
        m_pixelSize = {};
    // Forgetting the old bounds keeps refit from returning early when the view's size has not
    // changed since the last picture.
    m_laidOutBounds = {};
    refit();
    update();
    return true;
}

void ZoomingImageView::loadStill(QImageReader& reader)
{
    const QSize pixelSize = reader.size();
    // The scaled size must be set before read to take effect. When the format does not tell its
    // size up front, the picture is decoded unscaled and its own size is used.
    if (pixelSize.isValid())
        reader.setScaledSize(decodedSize(pixelSize));
    m_image = reader.read();
    m_pixelSize = pixelSize.isValid() ? pixelSize : m_image.size();
}

void ZoomingImageView::loadAnimation(const QString& path)
{
    m_movie = new QMovie(path, QByteArray(), this);
    connect(m_movie, &QMovie::frameChanged, this, &ZoomingImageView::frameChanged);
    // Starting reads the first frame at once.
    m_movie->start();
    m_image = m_movie->currentImage();
    m_pixelSize = m_image.size();
}

void ZoomingImageView::frameChanged()
{
    // Later frames change only the picture, never the fit.
    m_image = m_movie->currentImage();
    update();
}

void ZoomingImageView::refit()
{
    const QSizeF bounds = size();
    // Bounds are recorded only past this check, so a picture loaded while the view has no area is
    // fitted by the first resize that gives it one.
    if (bounds == m_laidOutBounds || bounds.isEmpty() || m_pixelSize.isEmpty())
        return;
    m_laidOutBounds = bounds;
    m_fit = ImageZoomFit::of(m_pixelSize, bounds, devicePixelRatioF());
    m_zoom = minimumZoom();
    m_offset = {};
}

QSizeF ZoomingImageView::contentSize() const
{
    return m_fit.fittedSize * m_zoom;
}

QRectF ZoomingImageView::imageRect() const
{
    const QMarginsF insets = ImageZoomFit::centringInsets(size(), contentSize());
    return {QPointF(insets.left(), insets.top()) - m_offset, contentSize()};
}

void ZoomingImageView::setOffset(QPointF offset)
{
    const QSizeF content = contentSize();
    // Content 900 wide in a view 600 wide scrolls from 0 to 300; content narrower than the view is
    // held at 0, leaving its placing to the centring insets.
    m_offset = QPointF(std::clamp(offset.x(), 0.0, std::max(0.0, content.width() - width())),
                       std::clamp(offset.y(), 0.0, std::max(0.0, content.height() - height())));
    update();
}

void ZoomingImageView::setZoom(double zoom, QPointF anchor)
{
    const double clamped = std::clamp(zoom, minimumZoom(), m_fit.maximumZoom);
    // The point of the picture under the anchor stays under it.
    const QPointF underAnchor = (anchor - imageRect().topLeft()) / m_zoom;
    // underAnchor had to be taken with the old zoom; from here contentSize uses the new one.
    // Without insets or offset, going from 1 to 2 at anchor 100 gives offset 100 * 2 - 100 = 100.
    // Near an edge the clamping in setOffset wins over keeping the point in place.
    m_zoom = clamped;
    const QMarginsF insets = ImageZoomFit::centringInsets(size(), contentSize());
    setOffset(QPointF(insets.left(), insets.top()) + underAnchor * m_zoom - anchor);
}

void ZoomingImageView::zoomToRect(QRectF rect)
{
    // The smaller ratio keeps the whole rectangle visible: 200 by 200 in a 600 by 400 view asks
    // for min(3, 2) = 2, within the zoom limits.
    m_zoom = std::clamp(std::min(width() / rect.width(), height() / rect.height()), minimumZoom(), m_fit.maximumZoom);
    setOffset(rect.topLeft() * m_zoom);
}

void ZoomingImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refit();
}

void ZoomingImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || m_fit.fit <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_fit.drawsPixelsSharp);
    painter.drawImage(imageRect(), m_image);
}

void ZoomingImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_fit.fit <= 0)
        return;
    if (m_zoom > minimumZoom() + zoomedTolerance) {
        setZoom(minimumZoom(), event->position());
        return;
    }
    const QPointF inPicture = (event->position() - imageRect().topLeft()) / m_zoom;
    zoomToRect(ImageZoomFit::zoomRect(inPicture, size(), m_fit.doubleClickZoom()));
}

void ZoomingImageView::mousePressEvent(QMouseEvent* event)
{
    // Keeps the grabbed point in content coordinates. A press at 100 with offset 40 stores 140;
    // moving to 90 sets offset 50, so the picture follows the pointer.
    m_dragStart = event->position() + m_offset;
}

void ZoomingImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setOffset(m_dragStart - event->position());
}

void ZoomingImageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A standard wheel notch is 120 units. The power makes steps multiply, so two notches give
        // 1.5625 and the same turn back undoes them unless a limit cut in.
        const double notches = event->angleDelta().y() / 120.0;
        setZoom(m_zoom * std::pow(zoomPerNotch, notches), event->position());
        return;
    }
    setOffset(m_offset - QPointF(event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta()));
}

} // namespace vosk
