/*
 * Keeps three separate loaders, one framework each, so that a caller needing only CoreSimulator
 * does not also ask for SimulatorKit or the accessibility translation. They share one name.
 */
#include "RIDuzudidodUravavi/Context/SimulatorControlFrameworkLoader.h"

namespace riduzudidoduravavi::SimulatorControlFrameworkLoader {

namespace {

const QString loaderName = QStringLiteral("RIDuzudidodUravavi");

} // namespace

radureriredad::FrameworkLoader& essentialFrameworks()
{
    // A function-local static is built once even when threads race to the first call, and the
    // returned reference stays usable until process exit.
    static radureriredad::FrameworkLoader loader(loaderName, {radureriredad::WeakFramework::coreSimulator()});
    return loader;
}

radureriredad::FrameworkLoader& xcodeFrameworks()
{
    static radureriredad::FrameworkLoader loader(loaderName, {radureriredad::WeakFramework::simulatorKit()});
    return loader;
}

radureriredad::FrameworkLoader& accessibilityFrameworks()
{
    static radureriredad::FrameworkLoader loader(loaderName,
                                                 {radureriredad::WeakFramework::accessibilityPlatformTranslation()});
    return loader;
}

} // namespace riduzudidoduravavi::SimulatorControlFrameworkLoader
