#include "GitHub/GitHubAPI.h"

#include "Git/GitManagerIdentity.h"
#include "GitHub/GitHubAPIConfiguration.h"
#include "GitHub/GitHubRedirectGuard.h"
#include "GitHub/GitHubRepository.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"

#include <QStringList>

#include <cmath>

namespace duzudevi::GitHubAPI {

namespace {

struct SignIn {
    std::shared_ptr<GitHubCredentialsSource> credentials;
    QString token;
};

// The token to send; throws the not-signed-in error when there is none.
SignIn signedIn()
{
    std::shared_ptr<GitHubCredentialsSource> credentials = GitManager::gitHubCredentials();
    const std::optional<QString> token = credentials ? credentials->token() : std::nullopt;
    if (!token)
        throw GitHubAPIError::notSignedIn();
    return {std::move(credentials), *token};
}

bool hasDotSegment(const QUrl& url)
{
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    return std::any_of(segments.begin(), segments.end(), [](const QString& segment) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toLatin1());
        return decoded == u"." || decoded == u"..";
    });
}

// Names and values percent-encoded, so "&", "=", "+" and "#" stay values.
QString sortedQuery(const QMap<QString, QString>& query)
{
    QStringList items;
    for (auto item = query.constBegin(); item != query.constEnd(); ++item)
        items << QString::fromLatin1(QUrl::toPercentEncoding(item.key()) + '=' + QUrl::toPercentEncoding(item.value()));
    return items.join(u'&');
}

// The base address followed by the path, on the API host, with no segment
// that would climb out of the path.
QUrl addressOf(const QString& path, const QMap<QString, QString>& query, const QString& what)
{
    const QUrl base = configuration().restBaseAddress;
    QUrl url(base.toString(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    if (!path.startsWith(u'/') || !url.isValid() || !GitHubRedirectGuard::isAPIAddress(url) || hasDotSegment(url))
        throw GitHubAPIError::addressNotFormed(what);
    if (!query.isEmpty())
        url.setQuery(sortedQuery(query), QUrl::StrictMode);
    return url;
}

HttpRequest tokenRequest(const QString& method, const QUrl& url, const QString& token, const std::optional<Json>& body)
{
    const GitHubAPIConfiguration limits = configuration();
    HttpRequest request;
    request.url = url;
    request.method = method.toUtf8();
    request.usesCookies = false;
    request.idleTimeout = limits.requestTimeout;
    request.totalTimeout = limits.resourceTimeout;
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader("Accept", "application/vnd.github+json");
    request.setHeader("X-GitHub-Api-Version", "2022-11-28");
    request.setHeader("User-Agent", "Tarnwick");
    if (body) {
        try {
            request.body = JsonText::compact(*body);
        } catch (const Json::exception&) {
            // Text that is not UTF-8 cannot be written: the request goes
            // without a body, as GitHub will then say.
        }
        request.setHeader("Content-Type", "application/json");
    }
    return request;
}

QCoro::Task<Response> exchange(QString method, QUrl url, std::optional<Json> body, SignIn signIn, QString what,
                               std::optional<QString> organization, CancellationToken cancellation)
{
    HttpRequest request = tokenRequest(method, url, signIn.token, body);
    HttpResponse answer;
    try {
        answer = co_await GitHubRedirectGuard::send(std::move(request), std::move(cancellation));
    } catch (const std::exception& failure) {
        throw GitHubAPIError::fromTransport(failure, what);
    }
    if (answer.isSuccess())
        co_return Response{answer.body, answer};
    if (answer.status == 401 && signIn.credentials)
        signIn.credentials->reportRejectedToken(signIn.token);
    throw GitHubAPIError::fromResponse(answer, what, organization);
}

// The address between "<" and ">" of the Link entry marked rel="next".
std::optional<QUrl> linkedNextPage(const QByteArray& field)
{
    for (const QByteArray& entry : field.split(',')) {
        if (!entry.contains("rel=\"next\""))
            continue;
        const qsizetype open = entry.indexOf('<');
        const qsizetype close = entry.indexOf('>', open + 1);
        if (open < 0 || close < 0)
            return std::nullopt;
        return QUrl::fromEncoded(entry.mid(open + 1, close - open - 1), QUrl::StrictMode);
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<Response> request(QString method, QString path, QMap<QString, QString> query, std::optional<Json> body,
                              QString what, std::optional<QString> organization, CancellationToken cancellation)
{
    SignIn signIn = signedIn();
    const QUrl url = addressOf(path, query, what);
    co_return co_await exchange(std::move(method), url, std::move(body), std::move(signIn), std::move(what),
                                std::move(organization), std::move(cancellation));
}

QCoro::Task<Json> graphQL(QString query, Json variables, QString what, std::optional<QString> organization,
                          CancellationToken cancellation)
{
    Json body = Json::object();
    body["query"] = query;
    body["variables"] = variables.is_null() ? Json::object() : std::move(variables);
    QMap<QString, QString> noQuery;
    const Response answer = co_await request(QStringLiteral("POST"), QStringLiteral("/graphql"), std::move(noQuery),
                                             std::move(body), what, std::move(organization), std::move(cancellation));
    const Json object = jsonObject(answer.data);
    const Json* errors = UntypedJson::arrayMember(object, "errors");
    const bool hasErrors = errors && !errors->empty() &&
                           std::all_of(errors->begin(), errors->end(), [](const Json& entry) { return entry.is_object(); });
    if (hasErrors) {
        QStringList messages;
        for (const Json& entry : *errors) {
            if (const auto message = UntypedJson::stringMember(entry, "message"))
                messages << *message;
        }
        throw GitHubAPIError::graphQLErrors(messages.join(QStringLiteral("; ")), what);
    }
    const Json* data = UntypedJson::objectMember(object, "data");
    co_return data ? *data : Json::object();
}

bool hasNextPage(const HttpResponse& response)
{
    return response.header("Link").value_or(QByteArray()).contains("rel=\"next\"");
}

std::optional<QUrl> nextPageAddress(const HttpResponse& response)
{
    const std::optional<QUrl> next = linkedNextPage(response.header("Link").value_or(QByteArray()));
    if (!next || !GitHubRedirectGuard::isAPIAddress(*next) || hasDotSegment(*next))
        return std::nullopt;
    return next;
}

QCoro::Task<std::optional<Response>> requestNextPage(Response previous, QString what,
                                                     std::optional<QString> organization,
                                                     CancellationToken cancellation)
{
    SignIn signIn = signedIn();
    const std::optional<QUrl> next = nextPageAddress(previous.http);
    if (!next)
        co_return std::nullopt;
    co_return co_await exchange(QStringLiteral("GET"), *next, std::nullopt, std::move(signIn), std::move(what),
                                std::move(organization), std::move(cancellation));
}

QString pathSegment(const QString& value, const QString& what)
{
    if (value.isEmpty() || value == u"." || value == u"..")
        throw GitHubAPIError::addressNotFormed(what);
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

Json jsonObject(const QByteArray& body)
{
    return JsonText::parseObject(body).value_or(Json::object());
}

std::optional<QSet<QString>> grantedScopes(const HttpResponse& response)
{
    const std::optional<QByteArray> field = response.header("X-OAuth-Scopes");
    if (!field)
        return std::nullopt;
    QSet<QString> scopes;
    for (const QByteArray& piece : field->split(',')) {
        const QString scope = QString::fromUtf8(piece).trimmed();
        if (!scope.isEmpty())
            scopes.insert(scope);
    }
    return scopes;
}

QString rateLimitReset(const std::optional<QDateTime>& reset, const QDateTime& now)
{
    if (!reset)
        return QStringLiteral(" for now; it resets within the hour");
    const auto minutes = qint64(std::ceil(double(now.msecsTo(*reset)) / 60'000.0));
    const qint64 shown = std::max<qint64>(minutes, 1);
    return QStringLiteral(" until ") + reset->toLocalTime().toString(QStringLiteral("HH:mm")) + QStringLiteral(" (about ") +
           QString::number(shown) + QStringLiteral(" minute") + (minutes > 1 ? QStringLiteral("s") : QString()) +
           QStringLiteral(" from now)");
}

QString oauthAppSettingsAddress()
{
    const auto credentials = GitManager::gitHubCredentials();
    const std::optional<QString> clientID = credentials ? credentials->oauthClientID() : std::nullopt;
    const QString site = QStringLiteral("https://") + GitHubRepository::webHost();
    if (clientID && !clientID->isEmpty())
        return site + QStringLiteral("/settings/connections/applications/") + QString::fromLatin1(QUrl::toPercentEncoding(*clientID));
    return site + QStringLiteral("/settings/applications");
}

} // namespace duzudevi::GitHubAPI
