/*
 * Pins the wire names of the AnalyticsEvent cases, so that a name added, removed or respelled
 * shows up as a failing test. One test walks the enumeration from value 0 and checks the names as
 * a whole: their number, uniqueness, shape and greatest length. The other compares chosen cases
 * with their literal names.
 */
#include "Core/Analytics/AnalyticsEvent.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Every case in declaration order: the enumeration's values run from 0 up
// to the first one without a wire name.
QStringList everyWireName()
{
    QStringList names;
    // The loop has no bound but the empty name, so the values must be contiguous: a gap would end
    // the list early and fail the count below.
    for (int value = 0;; ++value) {
        const QString name = wireName(static_cast<AnalyticsEvent>(value));
        if (name.isEmpty())
            return names;
        names.append(name);
    }
}

TEST(AnalyticsEventTests, TheVocabularyIsTheClosedListOfUniqueSnakeCaseNames)
{
    const QStringList names = everyWireName();
    EXPECT_EQ(names.size(), 238);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), names.size()) << "no two cases share a name";
    // "a_1b" matches; "_a", "a_" and "a__b" do not.
    const QRegularExpression snakeCase(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    qsizetype longest = 0;
    for (const QString& name : names) {
        EXPECT_TRUE(snakeCase.match(name).hasMatch()) << name.toStdString();
        longest = std::max(longest, name.size());
    }
    EXPECT_EQ(longest, QStringLiteral("background_task_cancellation_requested").size());
}

TEST(AnalyticsEventTests, TheFixedExceptionsGoOutAsListed)
{
    // The suffix "_code" is not in the case's name, so this name cannot be derived from it.
    EXPECT_EQ(wireName(AnalyticsEvent::backgroundTaskSubmitError), QStringLiteral("background_task_submit_error_code"));
    EXPECT_EQ(wireName(AnalyticsEvent::backgroundTaskCompleted), QStringLiteral("background_task_completed_success"));
    EXPECT_EQ(wireName(AnalyticsEvent::voskDodora2ProjectsMigrated), QStringLiteral("voskmobile2_projects_migrated"));
    EXPECT_EQ(wireName(AnalyticsEvent::gitHubSignInStarted), QStringLiteral("github_sign_in_started"));
    EXPECT_EQ(wireName(AnalyticsEvent::openAIAuthModeSwitched), QStringLiteral("openai_auth_mode_switched"));
    EXPECT_EQ(wireName(AnalyticsEvent::runtimeXcodeInstanceCreated), QStringLiteral("runtime_xcode_instance_created"))
        << "the remote-instance provider goes unnamed";
    EXPECT_EQ(wireName(AnalyticsEvent::runtimeBuildFailed), QStringLiteral("runtime_build_failed"));
}

} // namespace
} // namespace vosk
