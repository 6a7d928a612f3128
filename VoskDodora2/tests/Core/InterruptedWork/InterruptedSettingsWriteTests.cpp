#include "Core/Analytics/AITrainingSharing.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Settings/UserDefaults.h"

#include "ScopedEnvironmentVariable.h"
#include "Support/KilledTwiceAtChangingCalls.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

// A settings write (the workspace's runtime column dragged wider) runs in a
// child process killed just before one of its calls that change a file, the
// next launch's recovery in another killed likewise, then a clean launch
// here: the settings must read as before the write or after it, with no
// write lock or temporary file of the save left beside them, and writing
// again must take effect.

namespace vosk::testing {
namespace {

// Settings of their own under the fixture's folder, for this process and
// the children it starts, holding a width and the person's sharing choice.
class SettingsWriteCrash {
public:
    SettingsWriteCrash()
    {
        duzudevi::UserDefaults::setSharedForTesting(nullptr);
        EXPECT_TRUE(duzudevi::UserDefaults::shared()->setValue(WorkspaceState::runtimeColumnWidthKey, 300.0));
        EXPECT_TRUE(duzudevi::UserDefaults::shared()->setValue(AITrainingSharing::optedInKey, false));
    }
    ~SettingsWriteCrash() { duzudevi::UserDefaults::setSharedForTesting(nullptr); }

    QString mode() const { return QStringLiteral("write-settings"); }
    QString root() const { return environment.temp.path(); }

    // The values as a new process reads them.
    tests::ReaderView reading() const
    {
        const duzudevi::UserDefaults settings(settingsPath);
        tests::ReaderView view;
        for (const QString& key : {WorkspaceState::runtimeColumnWidthKey, AITrainingSharing::optedInKey})
            view[key] = settings.value(key).toString().toUtf8() + ' ' + settings.value(key).typeName();
        return view;
    }

    void retry(bool)
    {
        EXPECT_TRUE(duzudevi::UserDefaults::shared()->setValue(WorkspaceState::runtimeColumnWidthKey, 420.0));
    }

    tests::ScopedProjectsEnvironment environment{true};
    QString settingsPath = environment.temp.filePath("config/Tarnwick.json");
    testsupport::ScopedEnvironmentVariable settingsPathVariable{duzudevi::UserDefaults::pathVariable, settingsPath.toUtf8()};
};

TEST(InterruptedSettingsWriteTest, AWriteAndItsRecoveryKilledAnywhereLeaveTheOldValueOrTheNewAndNoLock)
{
    tests::expectWholeAfterTwoKills("settings write", [] { return std::make_unique<SettingsWriteCrash>(); });
}

} // namespace
} // namespace vosk::testing
