#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

// Qt's own settings, as the file dialog keeps them, written while a test
// points the user's configuration folder into a folder of its own: they go
// to the program's folder, not to the test's, which would have them
// written there again after it went.
TEST(TestRunQtSettings, StayOutOfTheConfigurationFolderATestPointsTo)
{
    const testsupport::TemporaryFolder folder;
    const testsupport::ScopedEnvironmentVariable configuration("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    QSettings qtSettings(QSettings::UserScope, QStringLiteral("QtProject"));
    qtSettings.setValue(QStringLiteral("TestRunQtSettings/written"), true);
    qtSettings.sync();

    EXPECT_EQ(qtSettings.status(), QSettings::NoError);
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const QString programFolder = qEnvironmentVariable("TARNWICK_TEST_QT_SETTINGS");
    ASSERT_FALSE(programFolder.isEmpty());
    EXPECT_EQ(QFileInfo(qtSettings.fileName()).absolutePath(), programFolder);
    qtSettings.remove(QStringLiteral("TestRunQtSettings"));
}
