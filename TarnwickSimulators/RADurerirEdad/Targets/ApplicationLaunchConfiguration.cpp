#include "RADurerirEdad/Targets/ApplicationLaunchConfiguration.h"

namespace radureriredad {

std::optional<ApplicationLaunchMode> applicationLaunchModeFrom(quint32 rawValue)
{
    if (rawValue > 2)
        return std::nullopt;
    return static_cast<ApplicationLaunchMode>(rawValue);
}

QString ApplicationLaunchConfiguration::description() const
{
    return QStringLiteral("App Launch ") + bundleID + QStringLiteral(" (") + bundleName.value_or(QStringLiteral("(null)")) + u')';
}

} // namespace radureriredad
