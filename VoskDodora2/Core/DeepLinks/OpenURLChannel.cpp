/*
 * Takes links from the bus or the caller, drops unacceptable ones and offers the rest to the
 * sign-ins before the deep-link handler. Until a handler is set, links that no sign-in took wait
 * in m_heldLinks. The bus side either serves the application's name or hands links to the instance
 * that holds it.
 */
#include "Core/DeepLinks/OpenURLChannel.h"

#include "Core/DeepLinks/ApplicationBusAdaptor.h"

#include "GitHubAuth/GitHubBrowserSignIn.h"
#include "Core/SignIn/BrowserSignIn.h"

#include <QDBusMessage>

namespace vosk {

namespace {

bool offerToWaitingSignIns(const QUrl& link)
{
    // Stops at the first sign-in that takes the link, so the second is not offered it.
    return BrowserSignIn::offer(link) || duzudevi::GitHubAuth::offerRedirect(link);
}

} // namespace

OpenURLChannel::OpenURLChannel(SignInOffer offerToSignIn, QObject* parent)
    : QObject(parent)
    , m_offerToSignIn(offerToSignIn ? std::move(offerToSignIn) : SignInOffer(offerToWaitingSignIns))
{
    // Owned by this object as its child, which is also how ExportAdaptors finds it in exportOn.
    new ApplicationBusAdaptor(this);
}

void OpenURLChannel::setDeepLinkHandler(DeepLinkHandler handler)
{
    m_deepLinkHandler = std::move(handler);
    // The list is emptied before the handler runs, so a call back into this channel cannot change
    // the list being walked.
    const QList<QUrl> held = std::exchange(m_heldLinks, {});
    for (const QUrl& link : held)
        m_deepLinkHandler(link);
}

bool OpenURLChannel::isAcceptable(const QString& uri)
{
    if (uri.size() > maximumLinkLength)
        return false;
    const QUrl link(uri, QUrl::StrictMode);
    return link.isValid() && link.scheme() == QLatin1StringView("tarnwick");
}

void OpenURLChannel::openRequested(const QStringList& uris)
{
    if (uris.size() == 1)
        open(QUrl(uris.first(), QUrl::StrictMode));
}

void OpenURLChannel::open(const QUrl& link)
{
    // The length limit applies to the encoded form, where one "é" counts as the six units of
    // "%C3%A9".
    if (!isAcceptable(link.toString(QUrl::FullyEncoded)) || m_offerToSignIn(link))
        return;
    if (m_deepLinkHandler)
        m_deepLinkHandler(link);
    else
        m_heldLinks.append(link);
}

bool OpenURLChannel::exportOn(QDBusConnection bus, const QString& id)
{
    const QString path = objectPath(id);
    // The object goes first, so that whoever sees the name taken already finds the object there.
    if (!bus.registerObject(path, this, QDBusConnection::ExportAdaptors))
        return false;
    if (bus.registerService(id))
        return true;
    bus.unregisterObject(path);
    return false;
}

QDBusPendingCall OpenURLChannel::handOver(QDBusConnection bus, const QList<QUrl>& links, const QString& id)
{
    QStringList uris;
    for (const QUrl& link : links)
        uris.append(link.toString(QUrl::FullyEncoded));
    QDBusMessage open = QDBusMessage::createMethodCall(id, objectPath(id), QStringLiteral("org.freedesktop.Application"),
                                                      QStringLiteral("Open"));
    // The empty map fills Open's platform data argument.
    open << uris << QVariantMap();
    return bus.asyncCall(open);
}

QString OpenURLChannel::objectPath(const QString& id)
{
    QString path = id;
    // D-Bus paths allow no hyphen, so "a.b-c" becomes "/a/b_c".
    path.replace(u'.', u'/').replace(u'-', u'_');
    return u'/' + path;
}

} // namespace vosk
