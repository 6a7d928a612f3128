#pragma once

#include "Screens/FileDetail/ImageZoomFit.h"

#include <QImage>
#include <QWidget>

class QImageReader;
class QMovie;

namespace vosk {

// A picture that fills the view whole with its proportions kept and zooms
// from there: Ctrl and the wheel zoom around the pointer, a double click
// zooms to three times around the clicked point and back, a drag or the
// wheel moves a zoomed picture. A picture smaller than the view stays in its
// middle. Resizing the view fits the picture again at zoom 1; nothing else
// refits. A picture of several frames plays as long as the view lives. Very
// large pictures are decoded smaller (maximumDecodedSide), still fitted by
// their own size. GUI thread only.
class ZoomingImageView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumDecodedSide = 8192;

    explicit ZoomingImageView(QWidget* parent = nullptr);
    ~ZoomingImageView() override;

    // Reads the picture at the path, which must stay readable while the view
    // plays it; false when it holds no picture.
    bool load(const QString& path);

    const QImage& image() const { return m_image; }
    QSize imagePixelSize() const { return m_pixelSize; }
    bool isAnimated() const { return m_movie != nullptr; }
    const ImageZoomFit& zoomFit() const { return m_fit; }
    double zoom() const { return m_zoom; }
    // Where the picture is drawn in the view.
    QRectF imageRect() const;

    void setZoom(double zoom, QPointF anchor);
    // Zooms so that the unzoomed picture's rectangle fills the view.
    void zoomToRect(QRectF rect);

    static double minimumZoom() { return 1; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void loadStill(QImageReader& reader);
    void loadAnimation(const QString& path);
    void refit();
    QSizeF contentSize() const;
    void setOffset(QPointF offset);
    void frameChanged();

    QImage m_image;
    QSize m_pixelSize;
    QSizeF m_laidOutBounds;
    ImageZoomFit m_fit;
    double m_zoom = 1;
    // How far the zoomed content is scrolled, in view points.
    QPointF m_offset;
    QPointF m_dragStart;
    QMovie* m_movie = nullptr;
};

} // namespace vosk
