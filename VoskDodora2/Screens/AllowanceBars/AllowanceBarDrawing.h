#pragma once

#include <QFont>
#include <QString>

class QColor;
class QPainter;
class QPalette;
class QRectF;

// What the allowance bars draw alike: their glass capsule, the empty
// bottle at their start and one-line texts that shrink a little before
// they are cut.
namespace vosk::AllowanceBarDrawing {

// The side of the square the bottle is drawn in.
inline constexpr int markSide = 20;
// How far a one-line text may shrink before it is cut with an ellipsis.
inline constexpr double minimumTextScale = 0.85;

// A text as it fits one line of a width: the font it is drawn in, the text
// itself, cut at the end when even the smallest font is too wide, and the
// width it takes.
struct FittedLine {
    QFont font;
    QString text;
    double width = 0;
};
// Whole at its own size when it fits, else at the size that fits down to
// the least scale, else at the least scale and cut.
FittedLine fitLine(const QString& text, const QFont& font, double width, double minimumScale = minimumTextScale);
// The text's own width in the font.
double naturalWidth(const QString& text, const QFont& font);

// The bar's shape filled with the scheme's glass.
void paintCapsule(QPainter& painter, const QRectF& rect, const QPalette& palette);
// An empty bottle upright in the middle of the square, outlined in ink.
void paintEmptyBottle(QPainter& painter, const QRectF& square, const QColor& ink);
// Draws the fitted line from the left end of the rectangle, centred in its height.
void paintLine(QPainter& painter, const FittedLine& line, const QRectF& rect, const QColor& color);

} // namespace vosk::AllowanceBarDrawing
