#include "TestRun.h"

#include "Settings/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// ctest runs each test program in shards, chosen by GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX. Once this process has chosen its tests they are cleared,
// so that a test that starts this program again as a child runs its filter
// whole instead of the child's share of it.
class ShardChoiceNotInherited : public ::testing::Environment {
public:
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

} // namespace

int runAllTests(int& argc, char** argv)
{
    QTemporaryDir settingsFolder;
    if (qEnvironmentVariableIsEmpty(duzudevi::UserDefaults::pathVariable))
        qputenv(duzudevi::UserDefaults::pathVariable, settingsFolder.filePath("Tarnwick.json").toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardChoiceNotInherited);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
