/*
 * Exercises the process-wide settings behind Vidiv: the folders, the logger and the tool round
 * limit. These are static and outlive a single test, so the fixture resets them after each one and
 * every fixture test starts from the unconfigured state.
 */
#include "Configuration/Vidiv.h"
#include "CapturingLogger.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {
class VidivConfiguration : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a failed test does not leave its
    // folders or limit to the next one.
    void TearDown() override { Vidiv::resetForTesting(); }
};
} // namespace

TEST_F(VidivConfiguration, StartsUnconfiguredAndSilent)
{
    EXPECT_EQ(Vidiv::chatsDirectory(), std::nullopt);
    EXPECT_EQ(Vidiv::metaDirectory(), std::nullopt);
    EXPECT_FALSE(Vidiv::projectsAnywhere());
    // Before configuration there is still a logger to call; it discards what it gets, so callers
    // need no null check.
    EXPECT_NO_THROW(Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Dropped"), {}));
    EXPECT_NO_THROW(Vidiv::logger()->breadcrumb(QStringLiteral("Dropped"), QStringLiteral("app_runtime"),
                                                VidivLogLevel::warning, std::nullopt));
}

TEST_F(VidivConfiguration, ConfigureInstallsTheLoggerAndFoldersWithoutReplayingEarlierEvents)
{
    // Sent before the capturing logger is installed. The count of one event further down proves
    // that it was not held back and delivered later.
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Before configuration"), {});
    auto logger = std::make_shared<testsupport::CapturingLogger>();
    Vidiv::configure(logger, "/app", "/app/UserProjects", "/app/ZRMeta", "/app/ZRChats", true);

    EXPECT_EQ(Vidiv::appDirectory(), QString("/app"));
    EXPECT_EQ(Vidiv::userProjectsDirectory(), QString("/app/UserProjects"));
    EXPECT_EQ(Vidiv::metaDirectory(), QString("/app/ZRMeta"));
    EXPECT_EQ(Vidiv::chatsDirectory(), QString("/app/ZRChats"));
    EXPECT_TRUE(Vidiv::projectsAnywhere());

    // Mixes text, a negative 32-bit number, a 64-bit number and a bool, to show that the fields
    // reach the logger unchanged.
    const LogFields fields{{"action", "save_thread"}, {"status", qint32(-25300)}, {"count", qint64(3)}, {"ok", true}};
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("After configuration"), fields);
    // Stops the test here if nothing was captured, since first() below needs a non-empty list.
    ASSERT_EQ(logger->events().size(), 1);
    EXPECT_EQ(logger->events().first().message, QStringLiteral("After configuration"));
    EXPECT_EQ(logger->events().first().fields, fields);
}

TEST_F(VidivConfiguration, ToolRoundLimitFallsBackToTheDefault)
{
    EXPECT_EQ(Vidiv::maxToolRounds(), 2000);
    Vidiv::setMaxToolRounds(std::optional<qint64>(50));
    EXPECT_EQ(Vidiv::maxToolRounds(), 50);
    for (const std::optional<qint64> unset : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-3)}) {
        // Sets a real limit first, so that the 2000 read afterwards can only come from the
        // fallback and not from an untouched default.
        Vidiv::setMaxToolRounds(qint64(50));
        Vidiv::setMaxToolRounds(unset);
        EXPECT_EQ(Vidiv::maxToolRounds(), 2000);
    }
    // One is the smallest limit that is kept; zero and below count as unset.
    Vidiv::setMaxToolRounds(qint64(1));
    EXPECT_EQ(Vidiv::maxToolRounds(), 1);
}

TEST(VidivLogLevel, LevelsAreDistinct)
{
    EXPECT_NE(VidivLogLevel::info, VidivLogLevel::warning);
    EXPECT_NE(VidivLogLevel::warning, VidivLogLevel::error);
    EXPECT_NE(VidivLogLevel::info, VidivLogLevel::error);
}
