// The simulator service installed beside the app. No simulator framework
// exists on this computer, so every attach fails; the app hears one plain
// sentence and the framework loader's own text goes to the log.

#include "Front/Program/ServiceProgram.h"

#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"

#include "Foundation/UserFacingError.h"

int main(int argc, char** argv)
{
    return tarnwicksimulators::runServiceProgram(argc, argv, [](const std::exception& failure) {
        radureriredad::ControlCoreGlobalConfiguration::defaultLogger()->error()->log(
            QStringLiteral("Attach failed: ") + duzudevi::UserFacingError::descriptionOf(failure));
        return QStringLiteral("iOS simulators are not available on this computer.");
    });
}
