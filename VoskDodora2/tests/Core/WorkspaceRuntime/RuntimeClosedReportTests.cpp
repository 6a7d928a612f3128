/*
 * Checks the analytics report of a closed runtime: the length it was open, in whole seconds, and
 * the three properties sent with it.
 */
#include "Core/WorkspaceRuntime/RuntimeClosedReport.h"

#include <gtest/gtest.h>

namespace vosk::runtime_closed_report_tests {
namespace {

using duzudevi::Date;

TEST(RuntimeClosedReport, SecondsAreWholeAndCutTowardZero)
{
    struct Case {
        double openedAt;
        double closedAt;
        qint64 seconds;
    };
    // The difference is cut, not rounded: 159.9 - 100 = 59.9 gives 59, and 2.25 - (-0.5) = 2.75
    // gives 2. A closing before the opening, 90 - 100 = -10, gives 0 rather than a negative time.
    const std::vector<Case> cases{
        {100, 100, 0},
        {100, 100.999, 0},
        {100, 101, 1},
        {100, 159.9, 59},
        {-0.5, 2.25, 2},
        {100, 3700.75, 3600},
        // A clock set back while the runtime was open.
        {100, 90, 0},
    };
    for (const Case& row : cases)
        EXPECT_EQ(RuntimeClosedReport::seconds(Date::fromSecondsSinceReference(row.openedAt),
                                               Date::fromSecondsSinceReference(row.closedAt)),
                  row.seconds)
            << row.openedAt << " to " << row.closedAt;
}

TEST(RuntimeClosedReport, PropertiesNameTheReasonTheSecondsAndThePendingAttachments)
{
    const QVariantMap properties = RuntimeClosedReport::properties(QStringLiteral("turn_started"), 42, 3);
    // The size is checked as well, so an extra property cannot slip in unnoticed.
    EXPECT_EQ(properties.size(), 3);
    EXPECT_EQ(properties.value(QStringLiteral("reason")).toString(), QStringLiteral("turn_started"));
    EXPECT_EQ(properties.value(QStringLiteral("seconds")).toLongLong(), 42);
    EXPECT_EQ(properties.value(QStringLiteral("attachment_count")).toInt(), 3);
}

} // namespace
} // namespace vosk::runtime_closed_report_tests
