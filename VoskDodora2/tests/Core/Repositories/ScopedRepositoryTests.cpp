/*
 * Checks how the repositories a chat can reach are listed, keyed and looked up by name. Folders
 * and git repositories are built on disk in a temporary folder, an AgentScope is set over them,
 * and the keys, owners and failure texts that come back are compared with literals. A ToolFailure
 * is caught and its message compared like a result. The last test works from stored project
 * layouts instead of an AgentScope.
 */
#include "Core/ToolResults/ToolFailure.h"
#include "Projects/ProjectModel.h"
#include "Core/Repositories/ScopedRepository.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vosk;
using duzudevi::Date;

namespace {

using duzudevi::AgentScope;
using duzudevi::Json;

// Paths are relative to the temporary folder, so a test can place folders beside, inside or around
// one another. gtest builds a new fixture for each test, so nothing made here is shared between
// tests.
class ScopedRepositoryTest : public ::testing::Test {
protected:
    QString repository(const QString& relativePath) const { return testsupport::initRepository(temp, relativePath); }
    QString folder(const QString& relativePath) const { return temp.makeFolder(relativePath); }

    // The failure text, or the resolved key.
    QString resolve(const Json& parameters, const AgentScope& scope, const QString& verb = "tagged") const
    {
        // Success and failure both come back as one string, which lets a single table hold both
        // kinds of expectation. The verb ends up in the failure texts, as in "cannot be tagged".
        try {
            return ScopedRepository::resolve(parameters, scope, verb).key;
        } catch (const ToolFailure& failure) {
            return failure.message();
        }
    }

    testsupport::TemporaryFolder temp;
};

// Keeps the order in which the repositories are listed, so the comparisons check order as well as
// content.
QStringList keysOf(const AgentScope& scope)
{
    QStringList keys;
    for (const ScopedRepository& repository : ScopedRepository::all(scope))
        keys.append(repository.key);
    return keys;
}

TEST_F(ScopedRepositoryTest, KeysForRootSubFoldersAndUsedFolders)
{
    const QString root = folder("Main");
    repository("Main/App");
    repository("Main/Site");
    const QString lib = repository("Lib");
    const QString shop = folder("Shop");
    repository("Shop/web");

    // The root's own repositories come first, then those of the used folders in the order given.
    // Shop is a plain folder, so the repository inside it is listed and Shop itself is not.
    EXPECT_EQ(keysOf(AgentScope(root, {lib, shop}, std::nullopt, false)),
              (QStringList{"App", "Site", "../Lib", "../Shop/web"}));
    // With the last argument true, repositories outside the root are keyed by absolute path, while
    // those under the root keep their short keys.
    EXPECT_EQ(keysOf(AgentScope(root, {lib, shop}, std::nullopt, true)),
              (QStringList{"App", "Site", lib, shop + "/web"}));

    const std::vector<ScopedRepository> repositories = ScopedRepository::all(AgentScope(root, {lib, shop}, std::nullopt, true));
    // The shown name starts at the used folder's own name even though the key is absolute here.
    EXPECT_EQ(repositories[2].displayName(), "Lib");
    EXPECT_EQ(repositories[3].displayName(), "Shop/web");
    // The owner is the used folder through which the repository was found, and ownerKey is its key
    // within that folder.
    EXPECT_EQ(repositories[3].owner, shop);
    EXPECT_EQ(repositories[3].ownerKey, "web");
    EXPECT_EQ(ScopedRepository::all(AgentScope(root, {lib}, std::nullopt, false))[2].displayName(), "Lib");
}

TEST_F(ScopedRepositoryTest, FoldersInsideOneEnclosingRepositoryListItOnceWhenReachingEverywhere)
{
    const QString outer = repository("Outer");
    const QString first = folder("Outer/one");
    const QString second = folder("Outer/two");
    const std::vector<ScopedRepository> repositories = ScopedRepository::all(AgentScope(first, {second}, std::nullopt, true));
    // Both folders lie in Outer, whose root is above them. It is listed once, under the first
    // folder with key ".", though its url is the outer root.
    ASSERT_EQ(repositories.size(), 1u);
    EXPECT_EQ(repositories[0].key, ".");
    EXPECT_EQ(repositories[0].url, outer);
    EXPECT_EQ(repositories[0].owner, first);
    // Without reaching everywhere, a repository whose root lies above the folders is not listed at
    // all.
    EXPECT_TRUE(ScopedRepository::all(AgentScope(first, {second}, std::nullopt, false)).empty());
}

TEST_F(ScopedRepositoryTest, ResolveTextsAndMatching)
{
    const QString root = folder("Main");
    repository("Main/App");
    repository("Main/Site");
    const QString lib = repository("Lib");
    const QString own = repository("Own");
    const AgentScope twoRepositories(root);

    struct Case {
        Json parameters;
        AgentScope scope;
        QString expected;
    };
    // Names are matched loosely: " ./App/ " loses its spaces, "./" and final slash, and "site"
    // finds Site. A number in place of a name gives the project's own repository, ".". The last
    // row has a reachable repository but no project, and that alone is refused.
    const std::vector<Case> cases{
        {Json::object(), twoRepositories,
         "The project's folder is not a repository itself: pass repository, one of the repositories this chat "
         "reaches (App, Site). A plain folder cannot be tagged."},
        {{{"repository", " ./App/ "}}, twoRepositories, "App"},
        {{{"repository", "site"}}, twoRepositories, "Site"},
        {{{"repository", 7}}, AgentScope(own), "."},
        {{{"repository", "Web"}}, AgentScope(folder("Bare")),
         "Web is not one of the repositories this chat reaches (none)."},
        {Json::object(), AgentScope(folder("Bare")), "This chat reaches no git repository, so nothing can be tagged."},
        {{{"repository", "../Lib"}}, AgentScope(root, {lib}, std::nullopt, false), "../Lib"},
        // Reaching everywhere, the key is the absolute path, and the pack schemas' key still works.
        {{{"repository", "../Lib"}}, AgentScope(root, {lib}, std::nullopt, true), lib},
        {{{"repository", lib}}, AgentScope(root, {lib}, std::nullopt, true), lib},
        {Json::object(), AgentScope(std::nullopt, {lib}, std::nullopt, true), AgentScope::projectRequiredMessage},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.parameters.dump());
        EXPECT_EQ(resolve(testCase.parameters, testCase.scope), testCase.expected);
    }
}

TEST_F(ScopedRepositoryTest, RelativePathsAreCheckedAgainstTheScope)
{
    const QString root = repository("Main");
    temp.writeFile("Main/src/app.js", "x");
    const AgentScope scope(root);
    EXPECT_EQ(ScopedRepository::relativePath(".", scope, true), "");
    EXPECT_EQ(ScopedRepository::relativePath("src/app.js", scope, true), "src/app.js");
    try {
        ScopedRepository::relativePath("src/missing.js", scope, true);
        // FAIL() records the failure and returns from the test rather than throwing, so the catch
        // below cannot swallow it.
        FAIL();
    } catch (const ToolFailure& failure) {
        EXPECT_EQ(failure.message(), "src/missing.js does not exist. Paths are relative to the project root.");
    }
    try {
        // This folder was not created either, yet the answer is about reach and not about
        // existence.
        ScopedRepository::relativePath("../elsewhere", scope, false);
        FAIL();
    } catch (const ToolFailure& failure) {
        EXPECT_EQ(failure.message(), "../elsewhere is outside what this chat can reach. Paths are relative to the project root.");
    }
}

TEST(ScopedRepositoryOfProjectTest, UsesTheStoredLayoutsOfTheProjectAndTheProjectsItUses)
{
    tests::ScopedProjectsEnvironment environment;
    const QString main = environment.projectFolder("Main");
    const QString lib = environment.projectFolder("Lib");
    const Date created = Date::fromSecondsSinceReference(1000);
    auto metadata = [&](const char* id) { return duzudevi::ProjectMetadata::make(id, created); };
    duzudevi::ProjectModel project("Main", main, metadata("main"));
    project.setLayout(duzudevi::ProjectLayout::folder({"App"}));
    auto used = std::make_shared<duzudevi::ProjectModel>("Lib", lib, metadata("lib"));
    used->setLayout(duzudevi::ProjectLayout::repository());
    auto sameFolder = std::make_shared<duzudevi::ProjectModel>("Lib again", lib, metadata("lib2"));
    sameFolder->setLayout(duzudevi::ProjectLayout::folder({"web"}));

    QStringList keys;
    for (const ScopedRepository& repository : ScopedRepository::ofProject(project, {used, sameFolder}, false))
        keys.append(repository.key);
    // Two used projects share the Lib folder, and the later one's layout decides: "web" is listed
    // as "../Lib/web", and the "../Lib" of the first does not appear.
    EXPECT_EQ(keys, (QStringList{"App", "../Lib/web"}));
    // A project with an empty folder path lists nothing, not even the repositories of the projects
    // it uses.
    EXPECT_TRUE(ScopedRepository::ofProject(duzudevi::ProjectModel("None", "", metadata("none")), {used}, false).empty());
}

} // namespace
