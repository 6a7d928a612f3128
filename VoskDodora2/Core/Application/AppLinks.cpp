/*
 * Turns the build's address settings into links: each accessor has webAddress check its setting
 * once, on the first call, and from then on returns a reference to the same kept QUrl.
 */
#include "Core/Application/AppLinks.h"

namespace vosk::AppLinks {

QUrl webAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // QUrl lowercases the scheme as it parses, so a setting that starts with "HTTPS:" passes too.
    const bool isWeb = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !isWeb || url.host().isEmpty())
        return {};
    return url;
}

// Function statics: made on first use, safely from any thread.
const QUrl& communityInvite()
{
    static const QUrl url = webAddress(QStringLiteral(TARNWICK_COMMUNITY_INVITE_URL));
    return url;
}

const QUrl& privacyPolicy()
{
    static const QUrl url = webAddress(QStringLiteral(TARNWICK_PRIVACY_POLICY_URL));
    return url;
}

const QUrl& terms()
{
    static const QUrl url = webAddress(QStringLiteral(TARNWICK_TERMS_URL));
    return url;
}

const QUrl& phoneAppStore()
{
    static const QUrl url = webAddress(QStringLiteral(TARNWICK_PHONE_APP_STORE_URL));
    return url;
}

} // namespace vosk::AppLinks
