/*
 * Decides whether a redirect target may be followed: it must be a valid https address and, unless
 * any host is allowed, match the first request's host and port.
 */
#include "Foundation/HttpRedirectRule.h"

namespace duzudevi {

namespace {

constexpr int httpsPort = 443;

bool sameHost(const QUrl& first, const QUrl& second)
{
    const QString firstHost = first.host().toLower();
    const QString secondHost = second.host().toLower();
    return firstHost == secondHost;
}

} // namespace

bool HttpRedirectRule::allows(const QUrl& firstUrl, const QUrl& target) const
{
    if (!target.isValid() || target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    if (targets == Targets::anyHttps)
        return true;
    // The first URL's scheme is not compared, so a plain http start without a port may move to
    // https on the same host.
    return sameHost(firstUrl, target) && firstUrl.port(httpsPort) == target.port(httpsPort);
}

} // namespace duzudevi
