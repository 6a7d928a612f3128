#pragma once

#include <QFont>

// The named text styles the screens ask for (body, headline, title 2, ...),
// each a fixed ratio of the application font's size, so that a person's
// larger or smaller desktop font scales every screen alike.
namespace vosk {

enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

namespace TextStyles {

// The style's size as a share of the body size (the application font).
double sizeRatio(TextStyle style);

// The style's font over the given base font: the base's family at the
// style's size, semibold for the headline and the base's weight otherwise.
QFont font(TextStyle style, const QFont& base);
// The same over the application font.
QFont font(TextStyle style);

// The monospaced design of a style (the system's fixed-width family).
QFont monospacedFont(TextStyle style);

// A size drawn against a 13-point desktop body text, over the given base
// font: it keeps its share of the base, so it stays beside body text as it
// was drawn, whatever size the person's desktop font has.
inline constexpr double designBodyPoints = 13.0;
QFont atDesignPoints(double points, const QFont& base);

} // namespace TextStyles

} // namespace vosk
