/*
 * Derives what sign-in needs from the process-wide configuration, such as addresses, the client id
 * and the user agent. The configuration getters take a fresh copy on each call, so a replaced
 * configuration shows up at once, and two calls in a row may see different ones.
 */
#include "ChatGPTAuth/ChatGPTAuth.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSysInfo>

namespace duzudevi::ChatGPTAuth {

namespace {

QString withoutTrailingSlash(QString text)
{
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

// The kernel's version as "major.minor.patch" ("6.1.0-18-amd64" gives
// "6.1.0"); missing numbers count as 0.
QString operatingSystemVersion()
{
    // Anchored at the start, with the second and third numbers optional: "6.1" leaves group 3
    // empty, so the loop gives "6.1.0", and text without a leading digit gives "0.0.0".
    const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(QSysInfo::kernelVersion());
    QStringList parts;
    for (int group = 1; group <= 3; ++group) {
        const QString number = match.captured(group);
        parts.append(number.isEmpty() ? QStringLiteral("0") : number);
    }
    return parts.join(u'.');
}

QString applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

} // namespace

QList<quint16> loopbackPorts()
{
    return configuration().loopbackPorts;
}

QString clientID()
{
    const QString id = configuration().clientID;
    // An empty id stops here with a message for the person, so no authorize URL is built without
    // one; canSignIn() makes the same test without throwing.
    if (id.isEmpty())
        throw AuthError::failed(QStringLiteral("This build of Tarnwick has no ChatGPT sign-in client id."));
    return id;
}

bool canSignIn()
{
    return !configuration().clientID.isEmpty();
}

QUrl issuer()
{
    return configuration().issuer;
}

QUrl issuerURL(const QString& pathComponent)
{
    QUrl url = issuer();
    // Trailing slashes go before one is added, so an issuer path of "/" and an empty one both give
    // "/oauth/token".
    url.setPath(withoutTrailingSlash(url.path()) + u'/' + pathComponent);
    return url;
}

QString codexBaseURL()
{
    return withoutTrailingSlash(configuration().chatGPTOrigin) + QStringLiteral("/backend-api/codex");
}

QUrl securitySettingsURL()
{
    return QUrl(withoutTrailingSlash(configuration().chatGPTOrigin) + QStringLiteral("/#settings/Security"));
}

QString originator()
{
    return configuration().originator;
}

QString userAgent()
{
    return QStringLiteral("%1/%2 (Linux %3)").arg(originator(), applicationVersion(), operatingSystemVersion());
}

QString contextScope(const QString& accountID)
{
    // The digest is cut to 6 of its 32 bytes before encoding, so the suffix has 12 characters.
    const QByteArray digest = QCryptographicHash::hash(accountID.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("openAI.chatgpt.") + QString::fromLatin1(digest.left(6).toHex());
}

void notifyChange()
{
    DuzudEviNotifications::shared().postChatGPTAuthDidChange();
}

} // namespace duzudevi::ChatGPTAuth
