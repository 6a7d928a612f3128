#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tarnwick::updater {

Q_DECLARE_LOGGING_CATEGORY(updaterLog)

// One line of the plug-in's log, "action=<action> <message>". The plug-in
// links no logger of the application's, so its lines go through Qt's.
void logInfo(const QString& action, const QString& message);
void logWarning(const QString& action, const QString& message);

} // namespace tarnwick::updater
