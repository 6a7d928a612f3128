#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// How a route is travelled; the words are the tools' own.
enum class MapsTravelMode { driving, walking, transit };

namespace MapsTravelModes {

// "driving", "walking", "transit", in that order.
const QStringList& words();
QString word(MapsTravelMode mode);
// The mode whose word is exactly the text; none for any other text.
std::optional<MapsTravelMode> fromWord(const QString& text);

} // namespace MapsTravelModes
} // namespace vosk
