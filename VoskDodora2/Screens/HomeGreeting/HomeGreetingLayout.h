#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>

namespace vosk {

// Where the home greeting's bottle and words stand in the greeting area:
// the bottle above one line of words, the pair centred at 38 % of the
// area's height, shrinking the bottle to 70 % and rising towards `riseTo`
// as the list covers the greeting. The words layer and the bottle layer
// both lay out with it over the same height, so the words line up under
// the drawn bottle.
namespace HomeGreetingLayout {

inline constexpr double maximumBottleHeight = 96;
inline constexpr double bottleWidthPerHeight = 138.0 / 265.0;
inline constexpr double spacing = 30;
inline constexpr double leadingInset = 30;
inline constexpr double trailingInset = 48;
// The line of words at the person's standard text size.
inline constexpr double standardLineHeight = 41;

struct Frames {
    // The bottle's full height, before any shrinking.
    double bottleHeight = 0;
    QRectF bottle;
    double topInset = 0;
    // Where the words start, and the width they may fill.
    QPointF wordsOrigin;
    double wordsWidth = 0;
};

// 0.42 of the area's height, at most 96.
double bottleHeight(double space);
// An area of the given height and width; covered is clamped to 0…1, and
// sizes that are not finite count as 0.
Frames frames(double space, double covered, double riseTo, double lineHeight, double width);

// How much larger than standard the person's text is: the application
// font's size against the desktop's standard 10 points.
double textScale(const QFont& applicationFont);

} // namespace HomeGreetingLayout

} // namespace vosk
