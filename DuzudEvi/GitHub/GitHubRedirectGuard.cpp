/*
 * Sends a request and follows its redirects by hand, so that each hop can be checked before
 * anything is sent to it. send() loops: it sends, asks isRedirect() whether to go on, and lets
 * follow() build the next request from the last one sent. Changes therefore add up along the
 * chain, and a removed header stays removed.
 */
#include "GitHub/GitHubRedirectGuard.h"

#include "Foundation/Deadline.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpError.h"
#include "GitHub/GitHubAPIConfiguration.h"

namespace duzudevi::GitHubRedirectGuard {

namespace {

// Past this many redirects a request fails, as a browser's would.
constexpr int maximumRedirects = 10;

bool isHttps(const QUrl& url)
{
    return url.scheme().toLower() == QLatin1StringView("https");
}

// Browsers turn these into a GET without a body, and so does the client.
bool becomesGet(int status, const QByteArray& method)
{
    // HEAD stays HEAD even for 303, since a GET would bring back a body that was not asked for.
    if (method == "HEAD")
        return false;
    return status == 303 || ((status == 301 || status == 302) && method == "POST");
}

} // namespace

bool isAPIAddress(const QUrl& url)
{
    const QUrl base = GitHubAPI::configuration().restBaseAddress;
    // Port 443 stands in for an unwritten port, so an address with ":443" equals one without; a
    // different port on the same host does not match.
    return url.isValid() && isHttps(url) && url.host().toLower() == base.host().toLower() &&
           url.port(443) == base.port(443);
}

bool isRedirect(const HttpResponse& answer)
{
    static const QList<int> redirects{301, 302, 303, 307, 308};
    return redirects.contains(answer.status) && answer.header("Location").has_value();
}

std::optional<HttpRequest> follow(const HttpRequest& sent, const HttpResponse& redirect)
{
    // Location may be relative, so it is resolved against the address just sent: "/b" after a
    // request to path "/a" keeps that scheme and host. The parse of the raw bytes preserves
    // existing percent-encoding.
    const QUrl target = sent.url.resolved(QUrl::fromEncoded(redirect.header("Location").value_or(QByteArray())));
    if (!target.isValid() || target.host().isEmpty() || !isHttps(target))
        return std::nullopt;
    HttpRequest next = sent;
    next.url = target;
    if (becomesGet(redirect.status, sent.method)) {
        next.method = QByteArrayLiteral("GET");
        next.body.reset();
        // The content type described the body that was just dropped.
        std::erase_if(next.headers, [](const auto& field) {
            return field.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        });
    }
    // Removed from the copy that becomes the next request, so a later hop back to the API host
    // goes without it too.
    if (!isAPIAddress(target)) {
        std::erase_if(next.headers, [](const auto& field) {
            return field.first.compare("Authorization", Qt::CaseInsensitive) == 0;
        });
    }
    return next;
}

QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancellation)
{
    // The client must hand back redirect answers unfollowed, or the checks in follow() would be
    // bypassed.
    request.followsRedirects = false;
    const Deadline deadline = Deadline::after(request.totalTimeout);
    HttpClient client;
    for (int redirects = 0;; ++redirects) {
        // Each hop gets only what is left: with 30 seconds in total and 10 spent on the first
        // answer, the second request has 20.
        request.totalTimeout = deadline.remaining();
        HttpResponse answer = co_await client.send(request, cancellation);
        if (!isRedirect(answer))
            co_return answer;
        std::optional<HttpRequest> next = follow(request, answer);
        if (!next)
            co_return answer;
        // The count starts at zero, so ten redirects are followed and the eleventh throws, after
        // eleven requests.
        if (redirects == maximumRedirects)
            throw HttpError::transport(QNetworkReply::TooManyRedirectsError, QStringLiteral("too many redirects"));
        request = std::move(*next);
    }
}

} // namespace duzudevi::GitHubRedirectGuard
