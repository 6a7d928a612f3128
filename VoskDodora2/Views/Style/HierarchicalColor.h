#pragma once

#include <QColor>
#include <QPalette>

// The fainter levels of the text colour that chevrons, tracks and grounds
// take, so that they stay visible on light and dark windows alike.
namespace vosk::HierarchicalColor {

// The text colour at a third: chevrons and other small marks.
QColor tertiary(const QPalette& palette);
// The text colour at a fifth: the lines around and between parts.
QColor separator(const QPalette& palette);
// The text colour at a tenth: tracks and grounds.
QColor quaternary(const QPalette& palette);

} // namespace vosk::HierarchicalColor
