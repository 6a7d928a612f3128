#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vosk {

// The flavour dish seen from slightly above: eight bottles in a ring on a
// round plate tilted 22°, in perspective, for an area of a given size.
struct DishGeometry {
    struct Placement {
        // The bottle's rectangle; its bottom edge is centred on `ground`.
        QRectF frame;
        // 1 at the front of the ring, 0 at the back.
        double nearness = 0;
        QPointF ground;
        // 1 at the front, about 0.44 at the back.
        double scale = 1;
    };

    QSizeF size;
    // The bounding rectangle of the plate's top face.
    QRectF plate;

    static DishGeometry of(QSizeF size);
    static QRectF plateRect(QSizeF size);

    double ringRadius() const;
    // The height of the front bottle.
    double bottleHeight() const;
    // Where the bottle of the flavour at `index` stands with the dish turned
    // to `focus`.
    Placement placement(int index, double focus) const;
};

} // namespace vosk
