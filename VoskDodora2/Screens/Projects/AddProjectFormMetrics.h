#pragma once

// The spacing the add-project pages and sheet share, in points.
namespace vosk::AddProjectFormMetrics {

inline constexpr int pageMargin = 20;
inline constexpr int sectionSpacing = 20;
inline constexpr int footerSpacing = 6;
inline constexpr int rowInsetX = 16;
inline constexpr int rowInsetY = 10;
inline constexpr int rowSpacing = 8;

} // namespace vosk::AddProjectFormMetrics
