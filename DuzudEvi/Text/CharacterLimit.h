#pragma once

#include <QString>

namespace duzudevi {

// A line of text cut to its first `limit` user-perceived characters, followed
// by " … [<k> more characters]" naming how many were cut; shorter lines come
// back unchanged.
QString limitedToCharacters(const QString& line, qsizetype limit);

} // namespace duzudevi
