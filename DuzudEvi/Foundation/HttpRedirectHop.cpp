/*
 * Works out the request that follows a redirect answer. The Location is resolved against the
 * current hop, the redirect rule judges the target, and a copy of the current request is then
 * adapted to the status and to any change of origin. HttpExchange passes in the previous hop's
 * request, so a header dropped once stays gone on later hops, even back at the first origin.
 */
#include "Foundation/HttpRedirectHop.h"

#include <algorithm>

namespace duzudevi::HttpRedirectHop {

namespace {

bool sameOrigin(const QUrl& first, const QUrl& second)
{
    return first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0
        && first.host().compare(second.host(), Qt::CaseInsensitive) == 0
        && first.port(443) == second.port(443);
}

bool isCredentialHeader(const QByteArray& name, const HttpRedirectRule& rule)
{
    static const QByteArray alwaysDropped[] = {"Authorization", "Proxy-Authorization", "Cookie"};
    const auto matches = [&name](const QByteArray& other) { return name.compare(other, Qt::CaseInsensitive) == 0; };
    return std::any_of(std::begin(alwaysDropped), std::end(alwaysDropped), matches)
        || std::any_of(rule.credentialHeaders.begin(), rule.credentialHeaders.end(), matches);
}

bool becomesGet(int status, const QByteArray& method)
{
    // A PUT answered by 303 becomes a GET, while HEAD stays HEAD. After 301 or 302 a PUT stays a
    // PUT.
    if (status == 303)
        return method != "HEAD";
    return (status == 301 || status == 302) && method == "POST";
}

void dropBody(HttpRequest& request)
{
    request.method = QByteArrayLiteral("GET");
    request.body.reset();
    std::erase_if(request.headers, [](const auto& field) {
        return field.first.compare("Content-Type", Qt::CaseInsensitive) == 0
            || field.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool isRedirect(int status)
{
    // 300 and 304 are left out, so next returns none for them and their answer becomes the
    // response.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<HttpRequest> next(const HttpRequest& current, const QUrl& firstUrl, int status,
                                const QByteArray& location)
{
    if (!current.redirectRule || !isRedirect(status) || location.isEmpty())
        return std::nullopt;
    // A relative Location counts from the current hop, not the first URL: "b" seen at /a/x leads
    // to /a/b.
    const QUrl target = current.url.resolved(QUrl::fromEncoded(location));
    // The rule measures from the first URL, so a chain of hops cannot drift away from the origin
    // it began with.
    if (!current.redirectRule->allows(firstUrl, target))
        return std::nullopt;
    HttpRequest hop = current;
    hop.url = target;
    if (becomesGet(status, current.method))
        dropBody(hop);
    // Credentials are judged hop by hop, against the address just left rather than the first one.
    if (!sameOrigin(current.url, target)) {
        const HttpRedirectRule& rule = *current.redirectRule;
        std::erase_if(hop.headers, [&rule](const auto& field) { return isCredentialHeader(field.first, rule); });
        // A name the caller checked belongs to the old address only.
        hop.serverName.reset();
    }
    return hop;
}

} // namespace duzudevi::HttpRedirectHop
