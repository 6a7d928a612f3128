/*
 * Ends a session and revokes its refresh token in the background. Both sign-out entry points go
 * through endSession(), which takes the session out of the store first and then acts on what the
 * store gave back. The analytics report and the revocation are queued to the main thread, so
 * sign-out waits for neither.
 */
#include "Backend/VoskAuthSignOut.h"

#include "Analytics/ProductAnalyticsManager.h"
#include "Backend/VoskAuth.h"
#include "Backend/VoskSessionStore.h"
#include "Configuration/Vidiv.h"
#include "Backend/VoskAPIErrorBody.h"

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
    // Without an ended session, nothing below happens: no report, no announcement and no
    // revocation.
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

Revocations::Revocations()
{
    // The first call to shared() may come from any thread, so the object moves to the
    // application's thread, where its queued calls then run.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

Revocations& Revocations::shared()
{
    static Revocations revocations;
    return revocations;
}

void Revocations::start(const QString& refreshToken)
{
    QMetaObject::invokeMethod(
        this,
        [this, refreshToken] {
            ++m_running;
            // The returned task is not kept: a QCoro coroutine starts at once and finishes on its
            // own. It takes the token by value because this lambda may be gone before it ends.
            run(refreshToken);
        },
        Qt::QueuedConnection);
}

QCoro::Task<> Revocations::run(QString refreshToken)
{
    bool succeeded = true;
    try {
        co_await revoke(refreshToken);
    } catch (const std::exception& failure) {
        succeeded = false;
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info, QStringLiteral("Refresh token revocation failed"),
                                       {{QStringLiteral("action"), QStringLiteral("vosk_auth_revoke")},
                                        {QStringLiteral("error"), VoskAPI::errorLogText(failure)}});
    } catch (...) {
        succeeded = false;
    }
    // Reached after success and failure alike. The count drops before the signal, so a directly
    // connected listener that reads running() no longer counts this revocation.
    --m_running;
    emit revocationEnded(succeeded);
}

} // namespace vosk::VoskAuth
