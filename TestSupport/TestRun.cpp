#include "TestRun.h"

#include "MCP/OAuth/MCPOAuthSettings.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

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

// The first port the kernel hands out for a listener on port 0 or for a
// connection's own end.
quint16 firstEphemeralPort()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly))
        return 32768;
    bool isNumber = false;
    const uint first = QString::fromLatin1(range.readAll()).split(QLatin1Char('\t')).value(0).trimmed().toUInt(&isNumber);
    return isNumber && first > 2048 && first <= 65535 ? quint16(first) : quint16(32768);
}

// Sign-ins listen on fixed loopback ports. Test programs run side by side, so
// each takes a free pair of its own instead of the product's. The pair lies
// below the kernel's ephemeral range, where no other test's listener or
// connection can be given it while this program runs; where in that stretch
// follows the process id, so that programs side by side start apart.
class LoopbackPortsOfThisRun : public ::testing::Environment {
public:
    void SetUp() override
    {
        const quint16 end = firstEphemeralPort();
        const quint16 start = end / 2;
        const quint16 span = end - start;
        QList<quint16> ports;
        quint16 offset = quint16((QCoreApplication::applicationPid() * 2) % span);
        for (quint16 tried = 0; tried < span && ports.size() < 2; ++tried, offset = quint16((offset + 1) % span)) {
            const quint16 port = start + offset;
            if (QTcpServer probe; probe.listen(QHostAddress::LocalHost, port))
                ports.append(port);
        }
        if (ports.size() < 2)
            return;
        duzudevi::MCPOAuthSettings settings = duzudevi::MCPOAuth::settings();
        settings.loopbackPorts = ports;
        duzudevi::MCPOAuth::setSettings(settings);
    }
};

// Qt keeps settings of its own (the file dialog's among them) below the
// user's configuration folder, which it reads once, at the first QSettings:
// a test that points XDG_CONFIG_HOME into a folder of its own would have
// them written there again after that folder went. They go to a folder of
// the program's own, which a test's child program takes from its parent.
std::optional<QTemporaryDir> keepQtSettingsInAFolderOfTheirOwn()
{
    const char* const variable = "TARNWICK_TEST_QT_SETTINGS";
    std::optional<QTemporaryDir> made;
    if (qEnvironmentVariableIsEmpty(variable))
        qputenv(variable, QFile::encodeName(made.emplace().path()));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, qEnvironmentVariable(variable));
    return made;
}

} // namespace

int runAllTests(int& argc, char** argv)
{
    // Made only where the variable is not set yet: a test's child program
    // takes its parent's, and a child that the test kills would leave its
    // own folders behind.
    std::optional<QTemporaryDir> settingsFolder;
    if (qEnvironmentVariableIsEmpty(duzudevi::UserDefaults::pathVariable))
        qputenv(duzudevi::UserDefaults::pathVariable, settingsFolder.emplace().filePath("Tarnwick.json").toUtf8());
    // The app's launch removes every private copy folder of the cache as a
    // killed run's leftovers: test programs running side by side each keep
    // a cache of their own, lest one's launch take another's live copies.
    std::optional<QTemporaryDir> cacheFolder;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME"))
        qputenv("XDG_CACHE_HOME", cacheFolder.emplace().path().toUtf8());
    const std::optional<QTemporaryDir> qtSettingsFolder = keepQtSettingsInAFolderOfTheirOwn();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardChoiceNotInherited);
    ::testing::AddGlobalTestEnvironment(new LoopbackPortsOfThisRun);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
