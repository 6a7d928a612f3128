/*
 * Builds the four kinds of device-control failure, each with its kind, its raw text and a sentence
 * for the user. All of them share one error code, so code that must tell them apart uses kind().
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

namespace riduzudidoduravavi {

namespace {

// The kind chooses the prefix: unsupported with "Simulator XPC symbols" reads "Simulator
// CoreDevice capability not supported: Simulator XPC symbols". The text is ignored for timedOut.
QString describeCoreDeviceError(SimulatorCoreDeviceError::Kind kind, const QString& text)
{
    switch (kind) {
    case SimulatorCoreDeviceError::Kind::unsupported:
        return QStringLiteral("Simulator CoreDevice capability not supported: ") + text;
    case SimulatorCoreDeviceError::Kind::unavailable:
        return QStringLiteral("Simulator CoreDevice service unavailable: ") + text;
    case SimulatorCoreDeviceError::Kind::malformed:
        return QStringLiteral("Invalid simulator CoreDevice response: ") + text;
    case SimulatorCoreDeviceError::Kind::timedOut:
        return QStringLiteral("Timed out waiting for the simulator CoreDevice reply");
    }
    return QString();
}

} // namespace

SimulatorCoreDeviceError::SimulatorCoreDeviceError(Kind kind, QString text)
    : UserFacingError(describeCoreDeviceError(kind, text), QStringLiteral("simulator_coredevice_failed"))
    , m_kind(kind)
    , m_text(std::move(text))
{
}

SimulatorCoreDeviceError SimulatorCoreDeviceError::unsupported(QString text) { return SimulatorCoreDeviceError(Kind::unsupported, std::move(text)); }
SimulatorCoreDeviceError SimulatorCoreDeviceError::unavailable(QString text) { return SimulatorCoreDeviceError(Kind::unavailable, std::move(text)); }
SimulatorCoreDeviceError SimulatorCoreDeviceError::malformed(QString text) { return SimulatorCoreDeviceError(Kind::malformed, std::move(text)); }
SimulatorCoreDeviceError SimulatorCoreDeviceError::timedOut() { return SimulatorCoreDeviceError(Kind::timedOut, QString()); }

} // namespace riduzudidoduravavi
