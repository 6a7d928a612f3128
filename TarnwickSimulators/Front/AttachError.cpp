#include "Front/AttachError.h"

namespace tarnwicksimulators {

AttachError AttachError::noDevice(const QString& udid)
{
    return AttachError(QStringLiteral("No simulator ") + udid + QStringLiteral(" in the device set."),
                       QStringLiteral("no_device"));
}

} // namespace tarnwicksimulators
