/*
 * Converts device orientations to and from their text names by searching one shared table in both
 * directions, so a name that is read in is written out again unchanged.
 */
#include "RIDuzudidodUravavi/HID/SimulatorDeviceOrientation.h"

#include <array>
#include <utility>

namespace riduzudidoduravavi {

namespace {

// A new orientation needs a row here and a higher count; without its row it can be neither parsed
// nor named.
const std::array<std::pair<SimulatorDeviceOrientation, const char*>, 7> orientationNames{{
    {SimulatorDeviceOrientation::unknown, "unknown"},
    {SimulatorDeviceOrientation::portrait, "portrait"},
    {SimulatorDeviceOrientation::portraitUpsideDown, "portraitUpsideDown"},
    {SimulatorDeviceOrientation::landscapeLeft, "landscapeLeft"},
    {SimulatorDeviceOrientation::landscapeRight, "landscapeRight"},
    {SimulatorDeviceOrientation::faceUp, "faceUp"},
    {SimulatorDeviceOrientation::faceDown, "faceDown"},
}};

} // namespace

std::optional<SimulatorDeviceOrientation> deviceOrientationNamed(const QString& name)
{
    for (const auto& [orientation, text] : orientationNames) {
        // The match is exact and case-sensitive: "portrait" is found, "Portrait" is not.
        if (name == QLatin1String(text))
            return orientation;
    }
    return std::nullopt;
}

QString rawValue(SimulatorDeviceOrientation orientation)
{
    for (const auto& [known, text] : orientationNames) {
        if (known == orientation)
            return QString::fromLatin1(text);
    }
    // A value outside the table, such as one cast from an integer, gives a null string.
    return {};
}

} // namespace riduzudidoduravavi
