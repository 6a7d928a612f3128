#include "Core/Publishing/PublishProjects.h"

#include "Core/Backend/VoskAPI.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Json/JsonReader.h"

namespace vosk::PublishProjects {

namespace {

const QString projectsPath = QStringLiteral("projects");

// The reply of "projects": only its id is read.
struct ServerProject {
    QString id;

    static ServerProject fromJson(const duzudevi::JsonObjectReader& reader) { return {reader.get<QString>("id")}; }
};

} // namespace

QCoro::Task<QString> projectID(ScopedRepository repository, QString accountID)
{
    if (const std::optional<QString> id = PublishProjectStore::projectID(repository, accountID))
        co_return *id;
    VoskAPI::Request request;
    request.method = QByteArrayLiteral("POST");
    request.path = projectsPath;
    request.body = duzudevi::Json{{"name", repository.displayName()}};
    request.expectedAccountID = accountID;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    const ServerProject created = VoskAPI::routeAnswer<ServerProject>(response, QStringLiteral("POST"), projectsPath);
    PublishProjectStore::setProjectID(created.id, repository, accountID);
    co_return created.id;
}

} // namespace vosk::PublishProjects
