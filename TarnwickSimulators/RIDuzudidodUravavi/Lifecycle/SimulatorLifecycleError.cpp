#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleError.h"

namespace riduzudidoduravavi {

namespace {

std::optional<QString> underlyingDescription(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return duzudevi::UserFacingError::descriptionOf(exception);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

SimulatorLifecycleError SimulatorLifecycleError::focusUnsupportedForCustomDeviceSet(const QString& deviceSetPath)
{
    return {QStringLiteral("Focusing on the Simulator App for a simulator in a custom device set (%1) is not supported")
                .arg(deviceSetPath),
            QStringLiteral("focus_unsupported_for_custom_device_set")};
}

SimulatorLifecycleError SimulatorLifecycleError::focusAmbiguous(const QString& runningApplications)
{
    return {QStringLiteral("More than one SimulatorApp %1 running, focus is ambiguous").arg(runningApplications),
            QStringLiteral("focus_ambiguous")};
}

SimulatorLifecycleError SimulatorLifecycleError::focusFailed(const QString& applicationDescription)
{
    return {QStringLiteral("Failed to focus ") + applicationDescription, QStringLiteral("focus_failed")};
}

SimulatorLifecycleError SimulatorLifecycleError::openURLFailed(const QUrl& url, const QString& simulatorDescription,
                                                               const std::exception_ptr& underlying)
{
    QString text = QStringLiteral("Failed to open URL %1 on simulator %2").arg(url.toString(), simulatorDescription);
    if (const std::optional<QString> reason = underlyingDescription(underlying))
        text += QStringLiteral(": ") + *reason;
    return {text, QStringLiteral("open_url_failed")};
}

} // namespace riduzudidoduravavi
