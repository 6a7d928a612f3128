/*
 * Checks that RunnableRepositories::runnable keeps just those reached repositories that are
 * recorded in the run configuration of their owner. The fixture writes real configuration through
 * RunConfigurationStore into project folders of a scoped environment, and the tests then pass
 * lists of repositories that point to those folders. What counts is the pair of owner and owner's
 * key, so the configuration must be written before the question is asked.
 */
#include "Core/Workspace/RunnableRepositories.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::runnable_repositories_tests {
namespace {

// Two projects: "Shop" tags its own folder and its "site" as web apps;
// "Tools", which Shop uses, tags nothing; "Empty" has a run configuration
// file that holds no repository.
class RunnableRepositoriesTest : public ::testing::Test {
protected:
    RunnableRepositoriesTest()
    {
        RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("site"), shop);
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), shop);
        // Setting a type and then removing the repository leaves a file with an empty list behind,
        // which is a different case from tools, where nothing has been written.
        RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), empty);
        RunConfigurationStore::removeRepository(QStringLiteral("."), empty);
    }

    // The url is just the owner and the owner's key joined, such as <shop>/site. The key is free
    // to differ from the owner's key, and one test relies on that.
    ScopedRepository repository(const QString& key, const QString& owner, const QString& ownerKey) const
    {
        return {key, owner + "/" + ownerKey, owner, ownerKey};
    }
    static QStringList keys(const std::vector<ScopedRepository>& repositories)
    {
        QStringList keys;
        for (const ScopedRepository& repository : repositories)
            keys << repository.key;
        return keys;
    }

    // Must stay above the three folders: members are initialized in the order they are declared,
    // and the folders ask the environment for their paths. The constructor body, which writes into
    // them, runs after all four.
    tests::ScopedProjectsEnvironment environment;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    QString tools = environment.projectFolder(QStringLiteral("Tools"));
    QString empty = environment.projectFolder(QStringLiteral("Empty"));
};

TEST_F(RunnableRepositoriesTest, KeepsInOrderTheRepositoriesTheirOwnersRecord)
{
    // Makes sure that the file exists and is empty, as otherwise the "../Empty" entry below would
    // only repeat the case of a missing record.
    ASSERT_TRUE(QFileInfo::exists(RunConfigurationStore::filePath(empty)));
    ASSERT_TRUE(RunConfigurationStore::load(empty).repositories.empty());
    // Two of the six stay. "api" has no record in shop, "../Tools" has none in tools, "../Empty"
    // has a file without repositories, and "../Shop" asks tools for "site", which only shop
    // records. That leaves "site" and ".", in the order of this list and not in the order they
    // were recorded.
    const std::vector<ScopedRepository> reached{
        repository(QStringLiteral("site"), shop, QStringLiteral("site")),
        repository(QStringLiteral("api"), shop, QStringLiteral("api")),
        repository(QStringLiteral("../Tools"), tools, QStringLiteral(".")),
        repository(QStringLiteral("../Empty"), empty, QStringLiteral(".")),
        repository(QStringLiteral("."), shop, QStringLiteral(".")),
        // The key the model names it by plays no part: the owner's key does.
        repository(QStringLiteral("../Shop"), tools, QStringLiteral("site")),
    };

    EXPECT_EQ(keys(RunnableRepositories::runnable(reached)), (QStringList{"site", "."}));
}

TEST_F(RunnableRepositoriesTest, NothingReachedNothingRunnable)
{
    EXPECT_TRUE(RunnableRepositories::runnable({}).empty());
}

TEST_F(RunnableRepositoriesTest, AChangeOfTheOwnersFileIsReadOnTheNextAsking)
{
    const std::vector<ScopedRepository> reached{repository(QStringLiteral("../Tools"), tools, QStringLiteral("."))};
    ASSERT_TRUE(RunnableRepositories::runnable(reached).empty());

    // The same list is asked about before and after this write, so an answer remembered from the
    // first call would fail the check below.
    RunConfigurationStore::setRepoType(RepoType::webApp, QStringLiteral("."), tools);

    EXPECT_EQ(keys(RunnableRepositories::runnable(reached)), QStringList{"../Tools"});
}

} // namespace
} // namespace vosk::runnable_repositories_tests
