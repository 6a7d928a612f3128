#include "Core/ApiKeys/WebsiteKeys.h"

#include "Core/Backend/SnakeCaseKeys.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/PublishProjects.h"

#include <QRegularExpression>
#include <QUrl>

namespace vosk::WebsiteKeys {

namespace {

// The listing route's answer.
struct Listing {
    std::vector<QString> names;

    static Listing fromJson(const duzudevi::JsonObjectReader& reader)
    {
        Listing listing;
        for (const duzudevi::JsonValueReader& key : reader.required("keys").asArray())
            listing.names.push_back(key.asObject().get<QString>("name"));
        return listing;
    }

    // An empty body reads as "{}", which lacks "keys".
    static Listing decode(const QByteArray& body)
    {
        const duzudevi::Json parsed = body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
        return duzudevi::decodeJson<Listing>(SnakeCaseKeys::converted(parsed));
    }
};

QString keysPath(const QString& projectID)
{
    return QStringLiteral("projects/") + projectID + QStringLiteral("/api-keys");
}

// The name as one path segment: nothing in it can reach another route.
QString keyPath(const QString& projectID, const QString& keyName)
{
    return keysPath(projectID) + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(keyName));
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

QString signedInAccountID()
{
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account)
        throw VoskAPIError::signedOut();
    return account->id;
}

} // namespace

bool isValidKeyName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

ScopedRepository repositoryOf(const RepositoryProbe& probe)
{
    return {probe.key, probe.url, probe.owner, probe.ownerKey};
}

QCoro::Task<WebsiteKeyMap> fetch(ScopedRepository repository)
{
    const QString accountID = signedInAccountID();
    const std::optional<QString> projectID = PublishProjectStore::projectID(repository, accountID);
    if (!projectID)
        co_return WebsiteKeyMap();
    const QString path = keysPath(*projectID);
    VoskAPI::Request request = pinnedRequest(QByteArrayLiteral("GET"), path, accountID);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    Listing listing;
    try {
        listing = VoskAPI::routeAnswer<Listing>(response, QStringLiteral("GET"), path, &Listing::decode);
    } catch (const VoskAPIError& error) {
        // The backend has no keys for that project.
        if (!isNotFound(error))
            throw;
    }
    WebsiteKeyMap names;
    for (const QString& name : listing.names)
        names.emplace(name, WebsiteKey{name});
    co_return names;
}

QCoro::Task<WebsiteKeyValues> values(ScopedRepository repository)
{
    std::optional<WebsiteKeyValues> answer;
    try {
        answer = WebsiteKeyValues::known(co_await fetch(std::move(repository)));
    } catch (const VoskAPIError& error) {
        answer = error.kind() == VoskAPIError::Kind::signedOut ? WebsiteKeyValues::signedOut()
                                                               : WebsiteKeyValues::unreachable();
    } catch (const std::exception&) {
        answer = WebsiteKeyValues::unreachable();
    }
    co_return *answer;
}

QCoro::Task<> save(QString value, QString keyName, ScopedRepository repository)
{
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account) {
        VoskAuth::requestSignIn();
        throw VoskAPIError::signedOut();
    }
    const QString accountID = account->id;
    if (!isValidKeyName(keyName))
        throw duzudevi::UserFacingError(QStringLiteral("A key name is uppercase letters, digits and underscores."),
            QStringLiteral("invalid_key_name"));
    const QString projectID = co_await PublishProjects::projectID(std::move(repository), accountID);
    const QString path = keyPath(projectID, keyName);
    const bool clears = value.isEmpty();
    VoskAPI::Request request
        = pinnedRequest(clears ? QByteArrayLiteral("DELETE") : QByteArrayLiteral("PUT"), path, accountID);
    if (!clears)
        request.body = duzudevi::Json{{"value", value}};
    try {
        const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
        VoskAPI::requireSuccess(response, QString::fromLatin1(clears ? "DELETE" : "PUT"), path);
    } catch (const VoskAPIError& error) {
        // A value that was never there is cleared already.
        if (!clears || !isNotFound(error))
            throw;
    }
}

} // namespace vosk::WebsiteKeys
