#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// A line of text cut to its first `limit` user-perceived characters, followed
// by " … [<k> more characters]" naming how many were cut; shorter lines come
// back unchanged.
QString limitedToCharacters(const QString& line, qsizetype limit);

// Where the text's first `limit` user-perceived characters end, in UTF-16
// units; none when the text holds no more characters than that.
std::optional<qsizetype> endOfFirstCharacters(const QString& text, qsizetype limit);

} // namespace duzudevi
