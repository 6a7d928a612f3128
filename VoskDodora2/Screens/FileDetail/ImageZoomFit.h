#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

namespace vosk {

// How a picture of some pixel size sits in a zooming view: the scale that
// fits it whole, the largest zoom (at least four times the fitted size, and
// for a large picture until one pixel covers two device pixels), and whether
// it is drawn with hard pixel edges because it is already enlarged.
struct ImageZoomFit {
    double fit = 0;
    QSizeF fittedSize;
    double maximumZoom = 1;
    bool drawsPixelsSharp = false;

    static ImageZoomFit of(QSizeF pixelSize, QSizeF bounds, double displayScale);

    // The zoom a double click goes to.
    double doubleClickZoom() const;

    // The insets that put content smaller than the view in its middle.
    static QMarginsF centringInsets(QSizeF bounds, QSizeF content);
    // The part of the unzoomed picture a zoom to `zoom` around `location`
    // shows.
    static QRectF zoomRect(QPointF location, QSizeF bounds, double zoom);
};

} // namespace vosk
