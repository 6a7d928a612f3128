#pragma once

#include <QString>

namespace duzudevi {

// A line of text cut to its first `limit` user-perceived characters, followed
// by " … [<k> more characters]" naming how many were cut; shorter lines come
// back unchanged.
QString limitedToCharacters(const QString& line, qsizetype limit);

// Cuts by characters as a person counts them (grapheme clusters), never
// inside one. Each counts only as far as the cut needs, and a text of code
// units below U+0300 (where each unit is a character) only by its length, so
// long texts stay cheap.

// The text's first `count` characters; the whole text when it holds no more.
QString firstCharacters(const QString& text, qsizetype count);
// The text's last `count` characters; the whole text when it holds no more.
QString lastCharacters(const QString& text, qsizetype count);
// How many characters the text holds.
qsizetype characterCount(const QString& text);
// Whether the text holds more than `count` characters.
bool hasMoreCharactersThan(const QString& text, qsizetype count);

} // namespace duzudevi
