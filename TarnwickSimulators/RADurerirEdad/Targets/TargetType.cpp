#include "RADurerirEdad/Targets/TargetType.h"

namespace radureriredad {

const std::array<TargetType, 4>& allTargetTypes()
{
    static constexpr std::array<TargetType, 4> types = {TargetType::none, TargetType::simulator,
                                                        TargetType::device, TargetType::localMac};
    return types;
}

std::optional<TargetType> targetTypeFromRawValue(quint64 rawValue)
{
    for (TargetType type : allTargetTypes()) {
        if (quint64(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

QString stringRepresentation(TargetType type)
{
    switch (type) {
    case TargetType::none:
        return QStringLiteral("Unknown");
    case TargetType::simulator:
        return QStringLiteral("Simulator");
    case TargetType::device:
        return QStringLiteral("Device");
    case TargetType::localMac:
        return QStringLiteral("Mac");
    }
    return QStringLiteral("Unknown");
}

} // namespace radureriredad
