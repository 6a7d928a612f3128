#pragma once

#include "Foundation/Date.h"

#include <QString>

// How long ago (or how far ahead) a date lies, in English words for a
// person: "now", "5 minutes ago", "yesterday", "last week", "in 3 hours".
// Qt has no such formatter.
namespace vosk::RelativeDateText {

// The largest whole unit of the distance from now to the date names it;
// a distance of exactly one day, week, month or year takes its own word.
// Months count 30 days and years 365.
QString named(duzudevi::Date date, duzudevi::Date now);

} // namespace vosk::RelativeDateText
