#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QTransform>

class QPainter;

namespace vosk {

// A path that a view paints in one solid colour, filled or stroked, at the
// same place frame after frame (the glass around a moving drink). From the
// second frame in a row that asks for the same path, pen, colour and device
// position, its pixels are kept as an image and laid on instead of painted
// again: laying a solid colour's coverage on blends the same bytes as
// painting it. Painted as asked whenever the painter clips, fades or turns,
// which would blend differently. Main thread.
class NoltSteadyPath {
public:
    void fill(QPainter& painter, const QPainterPath& path, const QColor& colour);
    void stroke(QPainter& painter, const QPainterPath& path, const QPen& pen);

private:
    struct Request {
        QPainterPath path;
        // No pen for a fill.
        QPen pen = QPen(Qt::NoPen);
        QColor colour;
        QTransform toDevice;
        bool isAntialiased = false;

        bool operator==(const Request&) const = default;
    };

    void paint(QPainter& painter, Request request);
    static void paintAsAsked(QPainter& painter, const Request& request);
    void keep(const Request& request);

    Request m_last;
    // The last request's device pixels, from its second frame on.
    QImage m_kept;
    QPoint m_keptAt;
};

} // namespace vosk
