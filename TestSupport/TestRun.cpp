#include "TestRun.h"

#include "MCP/OAuth/MCPOAuthSettings.h"
#include "Settings/UserDefaults.h"

#include <QTcpServer>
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

// Sign-ins listen on fixed loopback ports. Test programs run side by side, so
// each takes a pair the system has just handed out instead of the product's.
class LoopbackPortsOfThisRun : public ::testing::Environment {
public:
    void SetUp() override
    {
        QTcpServer first;
        QTcpServer second;
        if (!first.listen(QHostAddress::LocalHost) || !second.listen(QHostAddress::LocalHost))
            return;
        duzudevi::MCPOAuthSettings settings = duzudevi::MCPOAuth::settings();
        settings.loopbackPorts = {first.serverPort(), second.serverPort()};
        duzudevi::MCPOAuth::setSettings(settings);
    }
};

} // namespace

int runAllTests(int& argc, char** argv)
{
    QTemporaryDir settingsFolder;
    if (qEnvironmentVariableIsEmpty(duzudevi::UserDefaults::pathVariable))
        qputenv(duzudevi::UserDefaults::pathVariable, settingsFolder.filePath("Tarnwick.json").toUtf8());
    // The app's launch removes every private copy folder of the cache as a
    // killed run's leftovers: test programs running side by side each keep
    // a cache of their own, lest one's launch take another's live copies.
    QTemporaryDir cacheFolder;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", cacheFolder.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardChoiceNotInherited);
    ::testing::AddGlobalTestEnvironment(new LoopbackPortsOfThisRun);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
