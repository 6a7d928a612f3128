/*
 * Turns travel modes into words and back by position: a word's index is its enumerator's value, so
 * walking is 1 in both, and the two orders must change together.
 */
#include "Core/DeviceData/Location/MapsTravelMode.h"

namespace vosk::MapsTravelModes {

const QStringList& words()
{
    static const QStringList modeWords{QStringLiteral("driving"), QStringLiteral("walking"), QStringLiteral("transit")};
    return modeWords;
}

QString word(MapsTravelMode mode)
{
    return words().at(static_cast<int>(mode));
}

std::optional<MapsTravelMode> fromWord(const QString& text)
{
    const qsizetype index = words().indexOf(text);
    if (index < 0)
        return std::nullopt;
    return static_cast<MapsTravelMode>(index);
}

} // namespace vosk::MapsTravelModes
