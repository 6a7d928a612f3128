/*
 * Sends the updater's lines to Qt's logging under the category "tarnwick.updater".
 */
#include "Foundation/UpdaterLog.h"

namespace tarnwick::updater {

Q_LOGGING_CATEGORY(updaterLog, "tarnwick.updater")

void logInfo(const QString& action, const QString& message)
{
    // Both arguments go in at one pass, so a "%1" inside the action stays as text.
    qCInfo(updaterLog).noquote() << QStringLiteral("action=%1 %2").arg(action, message);
}

void logWarning(const QString& action, const QString& message)
{
    qCWarning(updaterLog).noquote() << QStringLiteral("action=%1 %2").arg(action, message);
}

} // namespace tarnwick::updater
