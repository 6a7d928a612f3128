#pragma once

#include "Settings/UserDefaults.h"

#include <QProcessEnvironment>
#include <QString>

namespace vosk::testing {

// The environment a test starts the application in: its data and settings
// in the given folders and the test's own session bus. The test run's own
// settings file is not the application's, so its variable goes.
inline QProcessEnvironment applicationProcessEnvironment(const QString& dataPath, const QString& configPath,
                                                         const QString& busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataPath);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configPath);
    environment.remove(QString::fromLatin1(duzudevi::UserDefaults::pathVariable));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return environment;
}

} // namespace vosk::testing
