/*
 * Publishes a balance into a FreeSips object, builds the bar's model from it and checks whether
 * there is a model and what it says. A table covers a missing balance, sips left, and spent
 * allowances with and without a refill time.
 */
#include "Core/Workspace/AllowanceUsedUpBarModel.h"

#include "Core/Accounts/FreeSips.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::allowance_used_up_bar_model_tests {
namespace {

// Local time, so that the time of day in the message equals QTime(17, 30) in whatever zone the
// tests run.
const QDateTime halfPastFive(QDate(2030, 3, 5), QTime(17, 30), Qt::LocalTime);

struct AllowanceCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
    const char* name;
    std::optional<SipsBalance> balance;
    bool shows;
    bool namesTheRefill;
};

SipsBalance balance(qint64 sips, std::optional<qint64> daily, std::optional<QDateTime> refill)
{
    SipsBalance reading;
    reading.sips = sips;
    reading.dailySips = daily;
    reading.nextRefill = refill;
    return reading;
}

class AllowanceUsedUpBar : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(AllowanceUsedUpBar, ShowsOnlyForASpentDailyAllowanceAndNamesTheRefillWhenItIsKnown)
{
    const AllowanceCase& row = GetParam();
    // The wait handed in finishes at once, and the balance comes from publish.
    FreeSips sips([](std::chrono::milliseconds, duzudevi::CancellationToken) -> QCoro::Task<> { co_return; });
    sips.publish(row.balance);

    const std::optional<AllowanceUsedUpBarModel> model = AllowanceUsedUpBarModel::of(sips);
    ASSERT_EQ(model.has_value(), row.shows);
    if (!model)
        return;
    const QString spent = QStringLiteral("You've used all of today's allowance.");
    if (row.namesTheRefill) {
        EXPECT_EQ(model->message,
                  spent + QStringLiteral(" It refills at ") + SipsBalance::shortTimeText(QTime(17, 30)) + u'.');
        EXPECT_EQ(model->refillTime, row.balance->refillTimeText());
        // Two empty optionals would also compare equal above, so the time must be shown to exist.
        EXPECT_TRUE(model->refillTime);
    } else {
        EXPECT_EQ(model->message, spent) << "nothing after the sentence";
        EXPECT_EQ(model->refillTime, std::nullopt);
    }
    EXPECT_EQ(AllowanceUsedUpBarModel::title, QStringLiteral("Today's allowance is used up"));
}

// A missing daily allowance and one of zero differ: with 0 sips left, the first shows no bar,
// while the second shows it but leaves out the refill even though a time is given.
INSTANTIATE_TEST_SUITE_P(
    Table, AllowanceUsedUpBar,
    ::testing::Values(AllowanceCase{"noBalanceRead", std::nullopt, false, false},
                      AllowanceCase{"sipsLeft", balance(3, 1000, halfPastFive), false, false},
                      AllowanceCase{"noDailyAllowance", balance(0, std::nullopt, halfPastFive), false, false},
                      AllowanceCase{"spentWithRefill", balance(0, 1000, halfPastFive), true, true},
                      AllowanceCase{"spentWithoutRefill", balance(0, 1000, std::nullopt), true, false},
                      AllowanceCase{"spentWithAnEmptyDailyAllowance", balance(0, 0, halfPastFive), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk::allowance_used_up_bar_model_tests
