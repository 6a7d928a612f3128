/*
 * Hands the start of the updated program to a detached shell that outlives this process, then asks
 * the application to quit. The shell polls the old process id every 0.2 seconds and replaces
 * itself with the program once the id is gone.
 */
#include "Install/Relaunch.h"

#include "Foundation/UpdaterLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>

namespace tarnwick::updater::Relaunch {

// "kill -0" sends no signal and only tests whether the process exists. The wait has no limit. True
// means the shell was started; the program follows later.
bool startAfterExit(qint64 processId, const QString& programPath)
{
    // The id and the path go in as arguments, never into the script's text.
    const QString waitThenStart = QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\"");
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), waitThenStart, QStringLiteral("sh"),
                                    QString::number(processId), programPath});
}

void relaunchThisApplication(const QString& programPath)
{
    if (!startAfterExit(QCoreApplication::applicationPid(), programPath)) {
        logWarning(QStringLiteral("updaterRelaunch"), QStringLiteral("the updated program could not be started"));
        return;
    }
    logInfo(QStringLiteral("updaterRelaunch"), QStringLiteral("quitting to relaunch into ") + programPath);
    // Queued, so the caller's work finishes before the event loop handles the quit.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace tarnwick::updater::Relaunch
