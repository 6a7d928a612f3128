#pragma once

#include <QString>

namespace vosk {

// What a desktop notification shows of a body: a banner has room for a few
// lines, and some desktops show a long body whole, so a long answer is cut
// to its beginning. Line breaks and runs of blanks read as one space; a cut
// ends at a word where one is near and is marked with "…".
class NotificationExcerpt {
public:
    // The most characters (as a person counts them) an excerpt keeps before its "…".
    static constexpr qsizetype maximumLength = 180;

    static QString of(const QString& body);
};

} // namespace vosk
