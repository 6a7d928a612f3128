#pragma once

#include <QPainterPath>
#include <QString>

#include <optional>

// The drawn emblems of the example ideas, each an outline in a box of
// 16 × 16 units (x to the right, y downwards) filled by the even-odd rule,
// so that the inner outlines cut holes. Built once and shared; the GUI
// thread only, since the lettered hexagon asks the font system.
namespace vosk::MorphingIdeaShapes {

constexpr double boxSide = 16;

// Two interlocking halves, upper left and lower right, with a round eye cut
// out of each.
const QPainterPath& twoHalvesEmblem();
// A hexagon standing on a corner with the letters "C++" cut out of it.
const QPainterPath& letteredHexagon();
// A rounded plate with an "M" and a downward arrow cut out of it.
const QPainterPath& markdownMark();

// The artwork of a named image of the ideas (a code-hosting mark: a round
// plate with a branching history cut out of it); none for an unknown name.
std::optional<QPainterPath> image(const QString& name);

} // namespace vosk::MorphingIdeaShapes
