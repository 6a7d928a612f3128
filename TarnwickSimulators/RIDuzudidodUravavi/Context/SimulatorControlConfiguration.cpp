/*
 * Describes which device set a configuration points at and finds the framework's default folder
 * when asked. The default comes from the SimDeviceSet class, looked up by name once CoreSimulator
 * is loaded, and each way of failing has its own error code.
 */
#include "RIDuzudidodUravavi/Context/SimulatorControlConfiguration.h"

#include "RIDuzudidodUravavi/Context/SimulatorControlFrameworkLoader.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceSet.h"

#include "RADurerirEdad/Frameworks/ObjCRuntimeClass.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

namespace riduzudidoduravavi {

SimulatorDeviceSetError SimulatorDeviceSetError::simDeviceSetUnavailable()
{
    return {QStringLiteral("SimDeviceSet is not present after loading CoreSimulator"),
            QStringLiteral("sim_device_set_unavailable")};
}

SimulatorDeviceSetError SimulatorDeviceSetError::defaultPathUnavailable()
{
    return {QStringLiteral("SimDeviceSet did not provide a default device set path"),
            QStringLiteral("default_path_unavailable")};
}

// Replaces a null logger at construction, because the bootstrap later calls the logger without
// checking it.
SimulatorControlConfiguration::SimulatorControlConfiguration(std::optional<QString> path,
                                                             radureriredad::LoggerPointer givenLogger,
                                                             SimulatorHIDEventLogging eventLogging,
                                                             SimulatorAccessibilityTiming timing)
    : deviceSetPath(std::move(path))
    , logger(givenLogger ? std::move(givenLogger) : radureriredad::ControlCoreGlobalConfiguration::defaultLogger())
    , hidEventLogging(eventLogging)
    , accessibilityTiming(timing)
{
}

// Becomes part of the message when a device set cannot be opened, so a change here alters that
// error text too.
QString SimulatorControlConfiguration::description() const
{
    return QStringLiteral("Pool Config | Set Path ") + deviceSetPath.value_or(QStringLiteral("(null)"));
}

QString SimulatorControlConfiguration::defaultDeviceSetPath()
{
    // Must come before the lookup by name below, which relies on CoreSimulator being loaded.
    SimulatorControlFrameworkLoader::essentialFrameworks().loadPrivateFrameworks(nullptr);
    const std::optional<radureriredad::ObjCRuntimeClass> setClass =
        radureriredad::ObjCRuntimeClass::named(QStringLiteral("SimDeviceSet"));
    // A class that is not found and one that cannot be viewed as the expected type both end as
    // null, and so as the same error.
    const std::shared_ptr<coresim::SimDeviceSetClass> classObject =
        setClass ? setClass->classObjectAs<coresim::SimDeviceSetClass>() : nullptr;
    if (!classObject)
        throw SimulatorDeviceSetError::simDeviceSetUnavailable();
    if (std::optional<QString> path = classObject->defaultSetPath())
        return *path;
    // Second choice, reached only when the class itself names no path: the default set is fetched
    // and asked for its own. No path from either source ends in the error below.
    if (std::shared_ptr<coresim::SimDeviceSet> set = classObject->defaultSet()) {
        if (std::optional<QString> path = set->setPath())
            return *path;
    }
    throw SimulatorDeviceSetError::defaultPathUnavailable();
}

} // namespace riduzudidoduravavi
