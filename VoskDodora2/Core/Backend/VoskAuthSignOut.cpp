/*
 * Ends a session locally and revokes its refresh token on the backend. signOut and signOutSession
 * share endSession, which empties the store first and only then reports, announces and starts the
 * revocation. Revocations later calls revoke, when the local session is already gone, so a failed
 * request cannot bring it back.
 */
#include "Core/Backend/VoskAuthSignOut.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskRevocations.h"
#include "Core/Backend/VoskSessionStore.h"

#include <QCoreApplication>

namespace vosk::VoskAuth {

namespace {

const QString revokePath = QStringLiteral("auth/revoke");

// Reported for the account that leaves, then forgotten.
void reportSignOutOnMainThread()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            ProductAnalyticsManager::capture(AnalyticsEvent::signOut);
            ProductAnalyticsManager::reset();
        },
        Qt::QueuedConnection);
}

// None when the session was no longer the one of that generation.
std::optional<duzudevi::KeychainChange> endSession(std::optional<quint64> onlyGeneration)
{
    const std::optional<SessionStore::Ended> ended = SessionStore::end(onlyGeneration);
    if (!ended)
        return std::nullopt;
    // The keyring kept the refresh token, so the session still stands: nothing is reported,
    // announced or revoked.
    if (!ended->removal)
        return ended->removal;
    if (ended->refreshToken)
        reportSignOutOnMainThread();
    announceSessionCleared();
    if (ended->refreshToken)
        Revocations::shared().start(*ended->refreshToken);
    return ended->removal;
}

} // namespace

duzudevi::KeychainChange signOut()
{
    // Without a generation to compare, SessionStore::end always gives a value, so the dereference
    // holds.
    return *endSession(std::nullopt);
}

bool signOutSession(quint64 sessionGeneration)
{
    const std::optional<duzudevi::KeychainChange> ended = endSession(sessionGeneration);
    // False both when another session has taken over and when the keyring would not remove the
    // token.
    return ended && *ended;
}

QCoro::Task<> revoke(QString refreshToken)
{
    const duzudevi::Json body = {{"refresh_token", refreshToken.toStdString()}};
    const QByteArray answer = co_await send(revokePath, QByteArrayLiteral("POST"), body);
    decodeIgnored(revokePath, answer);
}

} // namespace vosk::VoskAuth
