/*
 * Fills the settings from macros the build must define as string literals, and from the running
 * program's path.
 */
#include "Plugin/BuildSettings.h"

#include <QCoreApplication>

namespace tarnwick::updater {

UpdaterSettings buildSettings()
{
    UpdaterSettings settings;
    settings.feedUrl = QStringLiteral(TARNWICK_UPDATE_FEED_URL);
    settings.internalFeedUrl = QStringLiteral(TARNWICK_INTERNAL_FEED_URL);
    settings.publicKeys = publicKeysFromText(QStringLiteral(TARNWICK_UPDATE_PUBLIC_KEYS));
    settings.currentVersion = QStringLiteral(TARNWICK_APP_VERSION);
    // Needs the application object to exist already, as Qt finds the path through it.
    settings.programPath = QCoreApplication::applicationFilePath();
    return settings;
}

} // namespace tarnwick::updater
