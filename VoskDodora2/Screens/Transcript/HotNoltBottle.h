#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

// The tiny drawn bottle of a hot drink that stands for the agent at work:
// liquid that sloshes in three travelling waves and three wisps of steam,
// blending into a calm, slightly curved surface without steam as `calm`
// goes from 0 to 1. Pure geometry of one frame, for a given time since the
// run started, calmness and height.
namespace vosk::HotNoltBottle {

// The outline's line width for a height.
double lineWidth(double height);
// The bottle's width for a height: its line width plus the outline's
// proportions (188 wide to 347 high).
double bottleWidth(double height);
// calm² × (3 − 2 × calm).
double easedCalm(double calm);

// Where the bottle and its steam lie, relative to the bottle's top-left
// corner. The steam stands directly above the bottle and reaches a quarter
// of the height beyond it on each side; it is absent once fully calm.
struct Layout {
    QRectF bottle;
    std::optional<QRectF> steam;
};
Layout layout(double height, double calm);

// The outline the bottle strokes, and the one its liquid is clipped to,
// in a canvas of that size.
QPainterPath outline(QSizeF canvas, double height);
QPainterPath innerOutline(QSizeF canvas, double height);
// The liquid's closed path: the bottom corners and 37 surface points.
QPainterPath liquid(QSizeF canvas, double time, double calm, double height);
// The liquid's 37 surface points, from left to right.
QPolygonF liquidSurface(QSizeF canvas, double time, double calm, double height);

struct Wisp {
    QPolygonF points;
    double alpha = 0;
};
// The wisps drawn in a steam canvas of that size, in drawing order; a wisp
// too faint or too short in this frame is left out.
std::vector<Wisp> wisps(QSizeF canvas, double time, double calm, double height);

// What a frame draws (`HotNoltBottlePainter` puts it together); `ink` is
// the primary colour. The liquid is filled in the ink's secondary level and
// clipped to the inner outline, the outline stroked over it (with the
// bottle's top-left corner at the origin), and each wisp stroked in the
// steam's canvas at full opacity, to be laid on at the wisp's alpha.
QColor liquidInk(const QColor& ink);
void strokeOutline(QPainter& painter, double height, const QColor& ink);
void strokeWisp(QPainter& painter, const Wisp& wisp, double height, const QColor& ink);

} // namespace vosk::HotNoltBottle
