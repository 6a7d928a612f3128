#include "Core/Publishing/PublishProjects.h"

#include "Core/Backend/VoskAPI.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/PublishRoutes.h"
#include "Foundation/FirstOutcome.h"
#include "Json/JsonReader.h"

#include <QCoroFuture>
#include <QHash>

#include <memory>

namespace vosk::PublishProjects {

namespace {

const QString projectsPath = QStringLiteral("projects");

// The reply of "projects" routes: only its id is read.
struct ServerProject {
    QString id;

    static ServerProject fromJson(const duzudevi::JsonObjectReader& reader) { return {reader.get<QString>("id")}; }
};

using Outcome = duzudevi::FirstOutcome<QString>;

// What makes two resolutions the same one: the owner's path as given, the
// repository key and the account id.
QString resolutionKey(const ScopedRepository& repository, const QString& accountID)
{
    return repository.owner + u'|' + repository.ownerKey + u'|' + accountID;
}

// The resolutions under way, by key; main thread only.
QHash<QString, QFuture<QString>>& pending()
{
    static QHash<QString, QFuture<QString>> resolutions;
    return resolutions;
}

VoskAPI::Request pinnedRequest(const QByteArray& method, const QString& path, const QString& accountID)
{
    VoskAPI::Request request;
    request.method = method;
    request.path = path;
    request.timeoutSeconds = 60;
    request.expectedAccountID = accountID;
    return request;
}

bool isNotFound(const VoskAPIError& error)
{
    return error.kind() == VoskAPIError::Kind::http && error.status() == 404;
}

// Whether the backend still knows the stored project: false after a 404;
// every other failure is thrown.
QCoro::Task<bool> backendKnows(QString projectID, QString accountID)
{
    const QString path = PublishRoutes::project(projectID);
    VoskAPI::Request request = pinnedRequest(QByteArrayLiteral("GET"), path, accountID);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    try {
        VoskAPI::routeAnswer<ServerProject>(response, QStringLiteral("GET"), path);
    } catch (const VoskAPIError& error) {
        if (isNotFound(error))
            co_return false;
        throw;
    }
    co_return true;
}

QCoro::Task<QString> createServerProject(ScopedRepository repository, QString accountID)
{
    VoskAPI::Request request = pinnedRequest(QByteArrayLiteral("POST"), projectsPath, accountID);
    request.body = duzudevi::Json{{"name", repository.displayName()}};
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    const ServerProject created = VoskAPI::routeAnswer<ServerProject>(response, QStringLiteral("POST"), projectsPath);
    // Stored only when it can name a route later: an id that cannot be one
    // segment throws here.
    PublishRoutes::segment(created.id);
    PublishProjectStore::setProjectID(created.id, repository, accountID);
    co_return created.id;
}

// The stored id while the backend knows it, else a new project. The lock is
// never held across a request: the id is read, then written afresh.
QCoro::Task<QString> resolveServerProject(ScopedRepository repository, QString accountID)
{
    if (const std::optional<QString> stored = PublishProjectStore::projectID(repository, accountID)) {
        const bool known = co_await backendKnows(*stored, accountID);
        if (known)
            co_return *stored;
    }
    co_return co_await createServerProject(std::move(repository), std::move(accountID));
}

// Never awaited: the outcome hears its end and its failure, and the key
// leaves the registry before any waiter resumes.
QCoro::Task<> runResolution(QString key, ScopedRepository repository, QString accountID,
    std::shared_ptr<Outcome> outcome)
{
    std::optional<QString> id;
    std::exception_ptr failure;
    try {
        id = co_await resolveServerProject(std::move(repository), std::move(accountID));
    } catch (...) {
        failure = std::current_exception();
    }
    pending().remove(key);
    if (id)
        outcome->settle(*id);
    else
        outcome->fail(failure);
}

QFuture<QString> join(const ScopedRepository& repository, const QString& accountID)
{
    const QString key = resolutionKey(repository, accountID);
    if (const auto running = pending().constFind(key); running != pending().constEnd())
        return *running;
    auto outcome = std::make_shared<Outcome>();
    QFuture<QString> future = outcome->future();
    pending().insert(key, future);
    runResolution(key, repository, accountID, outcome);
    return future;
}

} // namespace

QCoro::Task<QString> projectID(ScopedRepository repository, QString accountID)
{
    QFuture<QString> resolution = join(repository, accountID);
    co_return co_await resolution;
}

} // namespace vosk::PublishProjects
