#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/HttpResponse.h"
#include "GitHub/GitHubAPIError.h"
#include "Json/Json.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// The library's one way to GitHub's REST and GraphQL API. Every call is one
// HTTPS request to the API host with the signed-in person's token (read from
// GitManager::gitHubCredentials()); it returns an answer with a status of 200
// to 299 or throws GitHubAPIError. Redirects are followed only to https, and
// the token only ever goes to the API host. Callable from any thread that
// runs an event loop, concurrently.
namespace duzudevi::GitHubAPI {

struct Response {
    // The body as received.
    QByteArray data;
    // The status and header fields of the answer.
    HttpResponse http;
};

// method: "GET", "POST", "PATCH", ...; path: after the base address,
// starting with "/", with every value in it percent-encoded (pathSegment);
// query: replaces any query in the path, sent sorted by name; body: a JSON
// object, sent with sorted keys; what: the phrase naming what is asked for,
// built into every error; organization: named in policy failures.
// A 401 reports the rejected token to the sign-in before it throws.
QCoro::Task<Response> request(QString method, QString path, QMap<QString, QString> query, std::optional<Json> body,
                              QString what, std::optional<QString> organization,
                              CancellationToken cancellation = {});

// POSTs the query and its variables to "/graphql" and returns the answer's
// "data" object (an empty object when there is none). An answer that
// carries errors throws, even when it also has data.
QCoro::Task<Json> graphQL(QString query, Json variables, QString what, std::optional<QString> organization,
                          CancellationToken cancellation = {});

// Whether the "Link" header field contains rel="next".
bool hasNextPage(const HttpResponse& response);
// The rel="next" address of the "Link" header field when it lies on the API
// host over https; nothing otherwise, so a page never leads the token away.
std::optional<QUrl> nextPageAddress(const HttpResponse& response);
// Reads the page that the answer's Link header names as next (a GET under
// the same rules as request); nothing when there is no next page on the
// API host.
QCoro::Task<std::optional<Response>> requestNextPage(Response previous, QString what,
                                                     std::optional<QString> organization,
                                                     CancellationToken cancellation = {});

// A value (a branch name, a path, a number) as one path segment: every
// character but letters, digits, "-", ".", "_" and "~" percent-encoded.
// Throws the address error for what when the value is empty, "." or "..",
// which no encoding keeps from changing the path.
QString pathSegment(const QString& value, const QString& what);

// The bytes as UTF-8, each invalid sequence replaced.
QString text(const QByteArray& bytes);
// The body as a JSON object; an empty object when it is not one (or not JSON).
Json jsonObject(const QByteArray& body);

// The "X-OAuth-Scopes" field as a set; none when the field is missing.
std::optional<QSet<QString>> grantedScopes(const HttpResponse& response);
// The end of the rate-limit sentence, for a reset time (local "HH:mm").
QString rateLimitReset(const std::optional<QDateTime>& reset, const QDateTime& now = QDateTime::currentDateTime());
// Where the person can ask an organisation to approve the app.
QString oauthAppSettingsAddress();

} // namespace duzudevi::GitHubAPI
