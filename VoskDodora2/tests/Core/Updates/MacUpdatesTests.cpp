#include "CapturingLogger.h"
#include "TestLocations.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "Support/ManualSleeps.h"
#include "Support/ScopedBackendConfiguration.h"
#include "TemporaryFolder.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Updates/MacUpdates.h"
#include "Core/Updates/PluginFileTrust.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

namespace vosk {
namespace {

const QString staffEmail = QStringLiteral("Ada@Tarnwick.Example");

QCoro::Task<QString> tokenAnswer(std::optional<QString> token)
{
    if (!token)
        throw std::runtime_error("signed out");
    co_return *token;
}

BackendConfiguration withStaffDomain()
{
    BackendConfiguration configuration = backendConfiguration();
    configuration.staffEmailDomain = QStringLiteral("tarnwick.example");
    return configuration;
}

// A host over the recording test plug-in with a fake account, token and clock.
class MacUpdatesTest : public ::testing::Test {
protected:
    MacUpdatesTest() { recordedPlugin()->setProperty("calls", QStringList()); }

    MacUpdates::Environment environment(QString pluginPath = QStringLiteral(TARNWICK_RECORDING_UPDATER_PLUGIN))
    {
        MacUpdates::Environment environment;
        environment.pluginPath = pluginPath;
        environment.currentAccount = [this] { return m_account; };
        environment.accessToken = [this](double minimumValidity) {
            m_askedValidity = minimumValidity;
            return tokenAnswer(m_token);
        };
        environment.sleep = m_sleeps.function();
        environment.isBusy = [this] { return m_busy; };
        return environment;
    }

    // The test plug-in's root object: one per process, whichever host loaded it.
    static QObject* recordedPlugin()
    {
        // Kept for the whole run, and reachable, so that it is not taken
        // for a leak.
        static MacUpdates* host = [] {
            MacUpdates::Environment environment;
            environment.pluginPath = QStringLiteral(TARNWICK_RECORDING_UPDATER_PLUGIN);
            environment.currentAccount = [] { return std::optional<VoskAccount>(); };
            auto* updates = new MacUpdates(environment);
            updates->loadPlugin();
            return updates;
        }();
        return host->updater();
    }
    static QStringList calls() { return recordedPlugin()->property("calls").toStringList(); }
    static QVariantMap headers() { return recordedPlugin()->property("headers").toMap(); }
    static bool waitForCalls(int count)
    {
        return testsupport::waitUntil([count] { return calls().size() >= count; });
    }

    void signInStaff() { m_account = VoskAccount{QStringLiteral("7"), staffEmail, std::nullopt}; }

    testsupport::ScopedUserDefaults m_defaults;
    testing::ScopedBackendConfiguration m_configuration{withStaffDomain()};
    testing::ManualSleeps m_sleeps;
    std::optional<VoskAccount> m_account;
    std::optional<QString> m_token = QStringLiteral("token-1");
    double m_askedValidity = 0;
    bool m_busy = false;
};

TEST_F(MacUpdatesTest, MissingOrForeignPluginLeavesUpdatesUnavailable)
{
    testsupport::TemporaryFolder folder;
    for (const QString& path : {folder.filePath(QStringLiteral("libTarnwickUpdater.so")), QString(),
                                QStringLiteral(TARNWICK_FOREIGN_PLUGIN)}) {
        MacUpdates updates(environment(path));
        updates.loadPlugin();
        EXPECT_FALSE(updates.isAvailable()) << path.toStdString();
        EXPECT_EQ(updates.updater(), nullptr);
    }
}

TEST_F(MacUpdatesTest, PluginFileOthersCanWriteIsNotLoaded)
{
    testsupport::TemporaryFolder folder;
    const QString copy = folder.filePath(QStringLiteral("libTarnwickUpdater.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARNWICK_RECORDING_UPDATER_PLUGIN), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                    | QFile::WriteOther);
    testsupport::ScopedCapturingLogger logger;

    MacUpdates updates(environment(copy));
    updates.loadPlugin();

    EXPECT_FALSE(updates.isAvailable());
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("macUpdates")).size(), 1);
    EXPECT_FALSE(PluginFileTrust::isTrusted(QStringLiteral("relative/libTarnwickUpdater.so")));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(PluginFileTrust::isTrusted(copy));
    QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFile::WriteGroup);
    EXPECT_FALSE(PluginFileTrust::isTrusted(copy));
}

TEST_F(MacUpdatesTest, LoadsStartsAndChecksThroughThePlugin)
{
    m_busy = true;
    MacUpdates updates(environment());
    QSignalSpy changes(&updates, &MacUpdates::changed);
    updates.loadPlugin();

    ASSERT_TRUE(updates.isAvailable());
    EXPECT_EQ(updates.updater(), recordedPlugin());
    EXPECT_GE(changes.size(), 1);
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls(), (QStringList{"setRequestHeaders", "startWithHost"}));
    EXPECT_TRUE(headers().isEmpty());
    EXPECT_EQ(recordedPlugin()->property("hostBusy"), true);
    EXPECT_EQ(recordedPlugin()->property("hostFollowsInternalBuilds"), false);

    m_busy = false;
    testsupport::runTask(updates.checkForUpdates());
    EXPECT_EQ(calls().mid(2), (QStringList{"setRequestHeaders", "checkForUpdates"}));
    EXPECT_EQ(recordedPlugin()->property("hostBusy"), false);

    updates.loadPlugin();
    EXPECT_EQ(calls().size(), 4) << "a second load does nothing";
}

TEST_F(MacUpdatesTest, StaffFollowingInternalBuildsSendTheirTokenAndRenewIt)
{
    MacUpdates updates(environment());
    updates.loadPlugin();
    ASSERT_TRUE(waitForCalls(2));

    updates.setInternalBuilds(true);
    EXPECT_EQ(m_defaults->boolean(QStringLiteral("mac.updates.internalBuilds")), true);
    EXPECT_FALSE(updates.followsInternalBuilds()) << "nobody signed in";
    ASSERT_TRUE(waitForCalls(4));
    EXPECT_EQ(calls().mid(2), (QStringList{"setRequestHeaders", "channelsChanged"}));
    EXPECT_TRUE(headers().isEmpty());
    EXPECT_TRUE(m_sleeps.sleeps().empty()) << "no renewal without a staff account";

    signInStaff();
    updates.accountChanged();
    ASSERT_TRUE(waitForCalls(6));
    EXPECT_TRUE(updates.followsInternalBuilds());
    EXPECT_EQ(m_askedValidity, 900);
    EXPECT_EQ(headers(), (QVariantMap{{"Authorization", "Bearer token-1"}}));
    ASSERT_EQ(m_sleeps.sleeps().size(), 1u);
    EXPECT_EQ(m_sleeps.sleeps()[0].duration, std::chrono::seconds(300));

    m_token = QStringLiteral("token-2");
    m_sleeps.runOut(0);
    ASSERT_TRUE(waitForCalls(7));
    EXPECT_EQ(headers(), (QVariantMap{{"Authorization", "Bearer token-2"}}));

    m_token = std::nullopt;
    ASSERT_TRUE(testsupport::waitUntil([this] { return m_sleeps.sleeps().size() == 2; }));
    m_sleeps.runOut(1);
    ASSERT_TRUE(waitForCalls(8));
    EXPECT_TRUE(headers().isEmpty()) << "a token that cannot be had clears the header";
    ASSERT_TRUE(testsupport::waitUntil([this] { return m_sleeps.sleeps().size() == 3; }));

    updates.setInternalBuilds(false);
    ASSERT_TRUE(waitForCalls(10));
    EXPECT_EQ(calls().mid(8), (QStringList{"setRequestHeaders", "channelsChanged"}));
    EXPECT_TRUE(headers().isEmpty());
    EXPECT_TRUE(m_sleeps.isCancelled(2));
}

TEST_F(MacUpdatesTest, BackgroundRunsCountAsBusySoARelaunchWaitsForThem)
{
    const MacUpdates::Environment application = MacUpdates::applicationEnvironment();
    ASSERT_TRUE(AgentBackgroundTasks::shared().isEmpty());
    EXPECT_FALSE(application.isBusy());
    const QUuid publishing = QUuid::createUuid();
    AgentBackgroundTasks::shared().insert({publishing, QStringLiteral("p"), QStringLiteral("Publishing"), {}, {}, {}, {}});
    EXPECT_TRUE(application.isBusy()) << "a publish or a compaction holds a background run";
    AgentBackgroundTasks::shared().end(publishing);
    EXPECT_FALSE(application.isBusy());
}

TEST_F(MacUpdatesTest, StaffTestNeedsTheWholeDomainAfterTheAtSign)
{
    MacUpdates updates(environment());
    updates.setInternalBuilds(true);
    for (const auto& [email, staff] : {std::pair{"ada@TARNWICK.EXAMPLE", true}, std::pair{"ada@tarnwick.example.org", false},
                                       std::pair{"ada@nottarnwick.example", false}, std::pair{"tarnwick.example@b.test", false}}) {
        m_account = VoskAccount{QStringLiteral("7"), QString::fromUtf8(email), std::nullopt};
        EXPECT_EQ(updates.followsInternalBuilds(), staff) << email;
        EXPECT_EQ(updates.property("followsInternalBuilds").toBool(), staff) << email;
    }
}

} // namespace
} // namespace vosk
