#pragma once

namespace vosk::WorkspaceComposerHeight {

// The room the composer keeps for itself below the bars.
inline constexpr double reservedHeight = 64;

// The tallest the composer may grow in the height available to the chat
// column's bottom area: less its own reserve and, while bars stand above
// it, their measured height; never under 1.
double maximum(double availableHeight, double accessoriesHeight, bool hasComposerAccessories);

} // namespace vosk::WorkspaceComposerHeight
