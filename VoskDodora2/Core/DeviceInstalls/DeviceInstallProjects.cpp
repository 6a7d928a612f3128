/*
 * Finds or creates the backend project that a device install belongs to. serverProject joins a
 * resolution already running for the same key or starts one through resolveAndForget, which hands
 * the work to resolve. That asks the local store first, confirms a stored id with a GET, and
 * otherwise POSTs a new project and saves its id. The map of pending work holds only unfinished
 * resolutions, so a later call asks the store and the backend again.
 */
#include "Core/DeviceInstalls/DeviceInstallProjects.h"

#include "Configuration/Vidiv.h"
#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/BuildMachines/DeviceInstallStore.h"
#include "Foundation/MainThread.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonText.h"

namespace vosk {

namespace {

// Applies to each request by itself: a lookup that ends in a 404 and the creation after it may
// together take 120 seconds.
constexpr double projectRequestSeconds = 60;

// The only member read of the backend's project; an empty body counts as "{}".
QString serverProjectID(const QByteArray& body)
{
    // With "{}" in place of an empty body, the answer fails the id check below instead of failing
    // in the JSON parser.
    const duzudevi::Json json =
        SnakeCaseKeys::converted(duzudevi::JsonText::parse(body.isEmpty() ? QByteArrayView("{}") : QByteArrayView(body)));
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string())
        throw std::runtime_error("The server project has no id.");
    return QString::fromStdString(json["id"].get<std::string>());
}

// The parameters are values, not references, because the coroutine still needs method and path
// after it has been suspended.
QCoro::Task<QString> projectRequest(QByteArray method, QString path, std::optional<duzudevi::Json> body,
                                    QString accountID)
{
    VoskAPI::Request request;
    request.method = method;
    request.path = path;
    request.body = std::move(body);
    request.timeoutSeconds = projectRequestSeconds;
    request.expectedAccountID = accountID;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(request);
    co_return VoskAPI::routeAnswer<QString>(response, QString::fromLatin1(method), path, serverProjectID);
}

// Whether the stored project is still the backend's; false for a 404.
QCoro::Task<bool> backendKnows(QString projectID, QString accountID)
{
    try {
        // The returned id is dropped, but an answer without one still throws and does not count as
        // known.
        co_await projectRequest("GET", QStringLiteral("projects/") + projectID, std::nullopt, accountID);
        co_return true;
    } catch (const VoskAPIError& error) {
        // Only a 404 means the project is gone. A 401, a 500 or a transport failure goes on to the
        // caller, so an outage does not lead to a second project.
        if (error.kind() != VoskAPIError::Kind::http || error.status() != 404)
            throw;
    }
    co_return false;
}

// The backend project exists once created, so a failed save costs only its
// reuse: the next install creates another rather than this one failing.
void keep(const QString& projectID, const QString& accountID, const DeviceInstallProject& project)
{
    try {
        DeviceInstallStore::save(projectID, accountID, project.identity(), project.repository);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("The device install's server project could not be stored"),
                                       {{QStringLiteral("action"), QStringLiteral("device_install_project_save")},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

QCoro::Task<QString> resolve(DeviceInstallProject project, QString accountID)
{
    const std::optional<QString> stored =
        DeviceInstallStore::projectID(accountID, project.identity(), project.repository);
    if (stored) {
        const bool known = co_await backendKnows(*stored, accountID);
        if (known)
            co_return *stored;
    }
    // Only the target names the backend project, so two repositories with a target "App" both send
    // "App"; the store tells them apart by identity and repository.
    const duzudevi::Json body = {{"name", project.target}};
    const QString created = co_await projectRequest("POST", QStringLiteral("projects"), body, accountID);
    keep(created, accountID, project);
    co_return created;
}

} // namespace

DeviceInstallProjects& DeviceInstallProjects::shared()
{
    static DeviceInstallProjects projects;
    return projects;
}

QCoro::Task<QString> DeviceInstallProjects::serverProject(DeviceInstallProject project, QString accountID)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    const Key key{project.repository.owner, project.repository.ownerKey, project.identity(), accountID};
    if (const auto running = m_pending.find(key); running != m_pending.end()) {
        // This copy keeps the outcome alive while waiting, since resolveAndForget drops the map's
        // reference before the waiters continue.
        const std::shared_ptr<duzudevi::SharedOutcome<QString>> joined = running->second;
        co_return co_await joined->wait();
    }
    auto outcome = std::make_shared<duzudevi::SharedOutcome<QString>>(resolveAndForget(key, project, accountID));
    // The resolution may finish without ever suspending. Its erase has then already run, and
    // storing the outcome now would leave a finished entry that nothing removes.
    if (!outcome->isFinished())
        m_pending[key] = outcome;
    co_return co_await outcome->wait();
}

QCoro::Task<QString> DeviceInstallProjects::resolveAndForget(Key key, DeviceInstallProject project, QString accountID)
{
    try {
        QString id = co_await resolve(std::move(project), std::move(accountID));
        m_pending.erase(key);
        co_return id;
    } catch (...) {
        // Failures are forgotten too, so the next call tries again; those already waiting share
        // this one.
        m_pending.erase(key);
        throw;
    }
}

} // namespace vosk
