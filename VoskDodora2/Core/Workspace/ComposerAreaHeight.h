#pragma once

#include <optional>

namespace vosk {

// The composer area's measured height as the chat's inset follows it: a
// zero height, met while the area is laid out, never collapses the inset,
// and a change of half a point or less is not worth a new layout.
namespace ComposerAreaHeight {

inline constexpr double smallestChange = 0.5;

// The height to keep after measuring `measured`; none keeps `current`.
std::optional<double> taken(double current, double measured);

} // namespace ComposerAreaHeight

} // namespace vosk
