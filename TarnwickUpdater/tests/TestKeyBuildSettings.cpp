// The test build of the module: the test key, and the feed and the program
// from the environment of the test that loads it.
#include "Plugin/BuildSettings.h"

#include <QCoreApplication>

namespace tarnwick::updater {

UpdaterSettings buildSettings()
{
    UpdaterSettings settings;
    settings.feedUrl = qEnvironmentVariable("TARNWICK_UPDATER_TEST_FEED_URL");
    settings.internalFeedUrl = qEnvironmentVariable("TARNWICK_UPDATER_TEST_INTERNAL_FEED_URL");
    settings.publicKeys = publicKeysFromText(QStringLiteral(TARNWICK_UPDATE_PUBLIC_KEYS));
    settings.currentVersion = QStringLiteral(TARNWICK_APP_VERSION);
    settings.programPath = qEnvironmentVariable("TARNWICK_UPDATER_TEST_PROGRAM");
    return settings;
}

} // namespace tarnwick::updater
