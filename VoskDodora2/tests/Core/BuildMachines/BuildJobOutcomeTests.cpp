/*
 * Checks how a build's raw output and ending are turned into what the user is told. Error lines
 * are picked out and the log is cut to its end, both within limits, and fixed outcomes carry a
 * reason when a job did not run. Nothing here needs a machine: each function is called with plain
 * values.
 */
#include "Core/BuildMachines/BuildJobOutcome.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Numbers start at 0, so the last of 100 lines carries 99.
QStringList numbered(int count, const QString& pattern)
{
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines.append(pattern.arg(index));
    return lines;
}

TEST(BuildJobOutcomeTests, ErrorLinesAreTrimmedDistinctAndCapped)
{
    EXPECT_EQ(BuildJobOutcome::errorLines(numbered(100, "a.swift:%1: error: bad")).size(), 60);
    EXPECT_EQ(BuildJobOutcome::errorLines(numbered(100, "a.swift:%1: error: bad")).first(), "a.swift:0: error: bad");
    // Lines are trimmed before they are compared, so the indented one and its repeats count once.
    // "terror:" contains "error:" but not at the start of a word, so it is no match.
    EXPECT_EQ(BuildJobOutcome::errorLines({"  \terror: once", "error: once", "error: once", "warning: x",
                                           "terror: not one", "❌ failed", "x.swift: error: y"}),
              (QStringList{"error: once", "❌ failed", "x.swift: error: y"}));
}

TEST(BuildJobOutcomeTests, TheLogTailCountsLeftOutLinesAndCutsByCharacters)
{
    EXPECT_EQ(BuildJobOutcome::logTail(numbered(50, "l%1"), 80), numbered(50, "l%1").join('\n'));
    // Of 300 lines the last 200 are kept, so l0 to l99 are counted as left out and l100 comes
    // first.
    EXPECT_TRUE(BuildJobOutcome::logTail(numbered(300, "l%1"), 200).startsWith("(100 earlier lines not shown)\nl100\n"));

    const QString exact(16000, u'x');
    EXPECT_EQ(BuildJobOutcome::logTail({exact}, 80), exact);
    const QString longer = u'y' + exact;
    EXPECT_EQ(BuildJobOutcome::logTail({longer}, 80), QStringLiteral("…") + exact);

    // A flag is one character of two surrogate pairs.
    QString flags;
    // Each flag takes four UTF-16 units, so a limit counted in units would cut this text to a
    // quarter.
    for (int index = 0; index < 16000; ++index)
        flags += QStringLiteral("🇩🇪");
    EXPECT_EQ(BuildJobOutcome::logTail({flags}, 80), flags);
    EXPECT_EQ(BuildJobOutcome::logTail({u'a' + flags}, 80), QStringLiteral("…") + flags);
}

TEST(BuildJobOutcomeTests, FixedOutcomesAndApplicationTargets)
{
    const BuildJobOutcome cancelled = BuildJobOutcome::cancelled();
    EXPECT_FALSE(cancelled.success);
    EXPECT_FALSE(cancelled.exitCode);
    EXPECT_EQ(cancelled.failureMessage, QString("Cancelled."));
    EXPECT_EQ(cancelled.notRunReason, QString("cancelled"));
    EXPECT_TRUE(BuildJobOutcome::finished(0, {"ok"}).success);
    EXPECT_FALSE(BuildJobOutcome::finished(65, {}).success);
    EXPECT_EQ(BuildJobOutcome::alreadyBuilt().exitCode, 0);
    EXPECT_EQ(BuildJobOutcome::machineUnavailable("signed_out").notRunReason, QString("signed_out"));

    // The product type decides, not the name. A target without one is no application.
    const std::map<QString, std::map<QString, QString>> settings = {
        {"App", {{"PRODUCT_TYPE", "com.apple.product-type.application"}}},
        {"Kit", {{"PRODUCT_TYPE", "com.apple.product-type.framework"}}},
        {"AppTests", {{"PRODUCT_TYPE", "com.apple.product-type.bundle.unit-test"}}},
        {"Loose", {}}};
    const auto applications = BuildJobOutcome::applicationTargets(settings);
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications.begin()->first, "App");
}

} // namespace
} // namespace vosk
