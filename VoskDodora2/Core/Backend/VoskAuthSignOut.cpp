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

bool endSession(std::optional<quint64> onlyGeneration)
{
    const std::optional<SessionStore::Ended> ended = SessionStore::end(onlyGeneration);
    if (!ended)
        return false;
    if (ended->refreshToken)
        reportSignOutOnMainThread();
    announceSessionCleared();
    if (ended->refreshToken)
        Revocations::shared().start(*ended->refreshToken);
    return true;
}

} // namespace

void signOut()
{
    endSession(std::nullopt);
}

bool signOutSession(quint64 sessionGeneration)
{
    return endSession(sessionGeneration);
}

QCoro::Task<> revoke(QString refreshToken)
{
    const duzudevi::Json body = {{"refresh_token", refreshToken.toStdString()}};
    const QByteArray answer = co_await send(revokePath, QByteArrayLiteral("POST"), body);
    decodeIgnored(revokePath, answer);
}

} // namespace vosk::VoskAuth
