/*
 * Runs revocations in the background on the application's thread. start queues the work from
 * whichever thread calls it; run awaits the request, logs a failure and signals the end. The count
 * changes only on that thread.
 */
#include "Core/Backend/VoskRevocations.h"

#include "Core/Backend/VoskAPIErrorBody.h"
#include "Core/Backend/VoskAuthSignOut.h"
#include "Configuration/Vidiv.h"

#include <QCoreApplication>

namespace vosk::VoskAuth {

Revocations::Revocations()
{
    // The first use may come from another thread; queued calls run on the thread the object
    // belongs to.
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
            // Counted before run begins, because run may finish without ever suspending.
            ++m_running;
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
        // Nobody awaits this task, so every exception ends here and the count below still goes
        // down.
        succeeded = false;
    }
    --m_running;
    emit revocationEnded(succeeded);
}

} // namespace vosk::VoskAuth
