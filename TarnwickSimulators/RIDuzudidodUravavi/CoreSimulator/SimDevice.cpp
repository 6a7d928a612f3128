/*
 * Answers device calls with a refusal that names the call, and judges availability from the
 * device's own state. Refusals travel in the form each signature allows: an error slot with a
 * false or empty result, an exception, a failed task or a completion call. Apart from the
 * availability check, the functions ignore their arguments other than the error slot or
 * completion.
 */
#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"

namespace riduzudidoduravavi::coresim {

namespace {

// Uses code 0, so a refusal cannot be mistaken for serviceNotVendedCode, which is 405.
CoreSimulatorError notOffered(const char* call)
{
    return CoreSimulatorError(0, QStringLiteral("The device does not offer ") + QLatin1String(call));
}

// Returns false in every case, which lets boolean calls return it directly. A null error slot is
// allowed and just drops the explanation.
bool refuse(const char* call, std::exception_ptr* error)
{
    if (error)
        *error = std::make_exception_ptr(notOffered(call));
    return false;
}

} // namespace

// Writes to the error slot only when the device is unavailable. On success the slot keeps its
// earlier content, so callers should go by the returned value.
bool SimDevice::isAvailable(std::exception_ptr* error)
{
    if (available())
        return true;
    if (error)
        *error = std::make_exception_ptr(CoreSimulatorError(0, QStringLiteral("The device is unavailable")));
    return false;
}

bool SimDevice::installApplication(const QUrl&, const QVariantMap&, std::exception_ptr* error)
{
    return refuse("installApplication:withOptions:error:", error);
}

bool SimDevice::applicationIsInstalled(const QString&, std::exception_ptr* error)
{
    return refuse("applicationIsInstalled:type:error:", error);
}

// No value means the call was refused, which differs from an empty map; the result of refuse is
// dropped because it has no place in this return type.
std::optional<QVariantMap> SimDevice::propertiesOfApplication(const QString&, std::exception_ptr* error)
{
    refuse("propertiesOfApplication:error:", error);
    return std::nullopt;
}

std::optional<QVariantMap> SimDevice::installedApps(std::exception_ptr* error)
{
    refuse("installedAppsWithError:", error);
    return std::nullopt;
}

bool SimDevice::uninstallApplication(const QString&, const QVariantMap&, std::exception_ptr* error)
{
    return refuse("uninstallApplication:withOptions:error:", error);
}

bool SimDevice::terminateApplication(const QString&, std::exception_ptr* error)
{
    return refuse("terminateApplicationWithID:error:", error);
}

QCoro::Task<qint32> SimDevice::launchApplicationAsync(QString, QVariantMap)
{
    throw notOffered("launchApplicationAsyncWithID:options:completionQueue:completionHandler:");
    // Never reached, but its presence makes the function a coroutine. The exception above is
    // therefore stored in the task and surfaces when the caller awaits it; without this line it
    // would be thrown straight from the call.
    co_return 0;
}

// Not a coroutine, so unlike the launch above the exception leaves the call itself and must be
// caught around it.
radureriredad::LaunchedProcess SimDevice::spawn(const QString&, const QVariantMap&)
{
    throw notOffered("spawnAsyncWithPath:options:terminationQueue:terminationHandler:completionQueue:completionHandler:");
}

bool SimDevice::addMedia(const QList<QUrl>&, std::exception_ptr* error)
{
    return refuse("addMedia:error:", error);
}

bool SimDevice::setLocation(double, double, std::exception_ptr* error)
{
    return refuse("setLocationWithLatitude:andLongitude:error:", error);
}

// Calls the completion directly, on the caller's thread and before returning, not through the
// given queue. A caller must therefore not hold a lock that its completion takes. The completion
// gets a null first argument with the error, and the handler is never kept or run.
void SimDevice::observeDarwinNotification(const QString&, std::shared_ptr<duzudevi::SerialQueue>, std::function<void()>,
                                          SimDarwinNotificationCompletion completion)
{
    completion(nullptr, std::make_exception_ptr(notOffered("observeDarwinNotification:onQueue:handler:completionHandler:")));
}

// An empty result keeps a refusal apart from a state of 0, which is a valid value of the type.
std::optional<quint64> SimDevice::darwinNotificationState(const QString&, std::exception_ptr* error)
{
    refuse("darwinNotificationGetState:name:error:", error);
    return std::nullopt;
}

} // namespace riduzudidoduravavi::coresim
