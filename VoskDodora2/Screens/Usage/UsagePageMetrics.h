#pragma once

// The spacing both pages of the usage popover share.
namespace vosk::UsagePageMetrics {

inline constexpr int padding = 20;
// Between the parts of a page.
inline constexpr int partSpacing = 16;
// Between a title and its figures, at least.
inline constexpr int minimumGap = 12;
// Between the pieces of a row, and between a row and its bar.
inline constexpr int rowSpacing = 8;

} // namespace vosk::UsagePageMetrics
