#pragma once

#include <QString>
#include <QtGlobal>

// A count for a person in the short English form lists use: "999", "1K",
// "1.2K", "15K", "3.4M". Qt has no compact number notation.
namespace vosk::CompactCountText {

// Thousands, millions and billions keep one decimal below ten of the unit
// and none from ten on, cut (not rounded) so a count never looks larger
// than it is; a trailing ".0" is left out. Below 1,000 (negative counts
// too) the plain number.
QString of(qint64 count);

} // namespace vosk::CompactCountText
