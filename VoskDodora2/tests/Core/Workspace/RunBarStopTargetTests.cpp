/*
 * Checks which repository the run bar's stop reaches: the key of the bar is a folder path, and the
 * first reached repository whose standardized url equals it is taken. The table runs each bar key
 * against one constant list whose urls are partly written in roundabout ways, and a last test
 * covers an empty list.
 */
#include "Core/Workspace/RunBarStopTarget.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::run_bar_stop_target_tests {
namespace {

ScopedRepository repository(const QString& key, const QString& url)
{
    return ScopedRepository{key, url, QStringLiteral("/p/shop"), key};
}

// Standardized, these are /p/shop, /p/shop/web, /p/lib and /p/shop/web again. The second and
// fourth share a folder so that the order of the list has something to decide.
const std::vector<ScopedRepository> reached{
    repository(QStringLiteral("."), QStringLiteral("/p/shop")),
    repository(QStringLiteral("web"), QStringLiteral("/p/shop/web/")),
    repository(QStringLiteral("../lib"), QStringLiteral("/p/shop/../lib")),
    repository(QStringLiteral("web-again"), QStringLiteral("/p/shop/./web")),
};

struct StopCase {
    const char* name;
    QString barKey;
    std::optional<QString> stoppedKey;
};

class RunBarStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(RunBarStop, TakesTheFirstReachedRepositoryWhoseStandardizedFolderIsTheBarsKey)
{
    const std::optional<ScopedRepository> found = RunBarStopTarget::repository(reached, GetParam().barKey);
    // Only the key is compared, and it is enough to tell the entries apart: "web" and "web-again"
    // stand for the same folder under different keys.
    EXPECT_EQ(found ? std::optional<QString>(found->key) : std::nullopt, GetParam().stoppedKey);
}

// Only the repository's side is standardized. The bar key "/p/shop/web/" finds nothing although
// the second entry's url is written exactly so, because that url becomes "/p/shop/web" before the
// two are compared. The names become parts of test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, RunBarStop,
                         ::testing::Values(StopCase{"projectFolder", QStringLiteral("/p/shop"), QStringLiteral(".")},
                                           StopCase{"trailingSlashWritten", QStringLiteral("/p/shop/web"), QStringLiteral("web")},
                                           StopCase{"parentStepWritten", QStringLiteral("/p/lib"), QStringLiteral("../lib")},
                                           StopCase{"notReached", QStringLiteral("/p/other"), std::nullopt},
                                           StopCase{"notStandardizedKey", QStringLiteral("/p/shop/web/"), std::nullopt},
                                           StopCase{"emptyKey", QString(), std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunBarStopTarget, NothingReachedStopsNothing)
{
    EXPECT_EQ(RunBarStopTarget::repository({}, QStringLiteral("/p/shop")), std::nullopt);
}

} // namespace
} // namespace vosk::run_bar_stop_target_tests
