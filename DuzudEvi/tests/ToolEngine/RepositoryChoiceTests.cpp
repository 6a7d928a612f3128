/*
 * Checks which git repository a tool call works on, or the text it is refused with, as decided by
 * VidivToolManager::chooseRepository from the repository argument, the chat's AgentScope and
 * whether the call is for git_init. Tests lay out folders and repositories in a temporary folder,
 * then compare a single string that stands for either outcome. Repositories are often added
 * between two checks of one test, so the order of statements decides what a call finds.
 */
#include "GitCommandLine.h"
#include "TemporaryFolder.h"

#include "ToolEngine/ToolRepositoryError.h"
#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// A project folder "orbit" and a used folder "shared" side by side.
class RepositoryChoice : public ::testing::Test {
protected:
    RepositoryChoice()
    {
        root = folder.makeFolder(QStringLiteral("orbit"));
        shared = folder.makeFolder(QStringLiteral("shared"));
    }

    // The project with "shared" as its one used folder. The flag widens the reach to everywhere,
    // which changes whether a repository in the used folder counts when none is named.
    AgentScope project(bool everywhere = false) const { return AgentScope(root, {shared}, std::nullopt, everywhere); }

    static Json naming(const char* repository) { return Json{{"repository", repository}}; }

    // The refusal text, or "chose <path>" for a choice.
    QString choice(const Json& parameters, const AgentScope& scope, bool forInit = false) const
    {
        // Turns both outcomes into one string, so a refusal where a choice was expected shows its
        // reason in the test output. Other exception types pass through and fail the test.
        try {
            return QStringLiteral("chose ") + VidivToolManager::chooseRepository(parameters, scope, forInit);
        } catch (const ToolRepositoryError& error) {
            return error.description();
        }
    }

    testsupport::TemporaryFolder folder;
    QString root;
    QString shared;
};

} // namespace

TEST_F(RepositoryChoice, TheArgumentIsNormalizedAndDotMeansNone)
{
    // Outer whitespace goes first, then leading "./" and trailing slashes, repeated ones too: "
    // ./app/ \n" becomes "./app/" and then "app". What ends up empty or as "." counts as not
    // given, like a value that is not a string. A leading ".." stays, since it leads to a used
    // folder.
    const std::pair<Json, std::optional<QString>> cases[] = {
        {Json::object(), std::nullopt},
        {Json{{"repository", 3}}, std::nullopt},
        {naming("."), std::nullopt},
        {naming("./"), std::nullopt},
        {naming(""), std::nullopt},
        {naming("  ./app/ \n"), QStringLiteral("app")},
        {naming("././web//"), QStringLiteral("web")},
        {naming("../shared/"), QStringLiteral("../shared")},
    };
    for (const auto& [parameters, expected] : cases) {
        SCOPED_TRACE(parameters.dump());
        EXPECT_EQ(VidivToolManager::repositoryArgument(parameters), expected);
    }
}

TEST_F(RepositoryChoice, WithoutAProjectEveryCallIsRefused)
{
    // Reach to everywhere and a named repository do not make up for the missing project, and
    // neither does a call for git_init.
    EXPECT_EQ(choice(naming("app"), AgentScope(std::nullopt, {}, folder.path(), true)),
              AgentScope::projectRequiredMessage);
    EXPECT_EQ(choice(Json::object(), AgentScope::none(), true), AgentScope::projectRequiredMessage);
}

// The three states build on each other in the same folders: no repository, one in "shared", then
// one in the root as well. The answer stays the root throughout.
TEST_F(RepositoryChoice, WithoutAnArgumentTheRootOrItsOnlyPlaceIsChosen)
{
    // No repository anywhere: the root, so that git_init makes one there.
    EXPECT_EQ(choice(Json::object(), project()), QStringLiteral("chose ") + root);
    // A repository only in a used folder does not count in an ordinary chat.
    testsupport::initRepository(folder, QStringLiteral("shared"));
    EXPECT_EQ(choice(Json::object(), project()), QStringLiteral("chose ") + root);
    // The root a repository itself.
    testsupport::initRepository(folder, QStringLiteral("orbit"));
    EXPECT_EQ(choice(Json::object(), project()), QStringLiteral("chose ") + root);
}

// Even a single repository below the root is not picked silently; the caller has to name it. For
// git_init the reason given differs, because a new repository at the root would enclose those
// already there.
TEST_F(RepositoryChoice, SeparateRepositoriesInTheProjectMustBeNamed)
{
    testsupport::initRepository(folder, QStringLiteral("orbit/app"));
    EXPECT_EQ(choice(Json::object(), project()),
              QStringLiteral("The project's folder holds separate git repositories (app), so pass repository with "
                             "the one to use, by its path from the project root."));
    testsupport::initRepository(folder, QStringLiteral("orbit/web"));
    EXPECT_EQ(choice(Json::object(), project()),
              QStringLiteral("The project's folder holds separate git repositories (app, web), so pass repository "
                             "with the one to use, by its path from the project root."));
    EXPECT_EQ(choice(Json::object(), project(), true),
              QStringLiteral("The project's folder holds the repositories app, web. A repository at its root would "
                             "contain them, so pass repository: the folder to create the new one in, new or "
                             "existing."));
}

TEST_F(RepositoryChoice, ANamedRepositoryIsFoundExactlyThenIgnoringCase)
{
    const QString app = testsupport::initRepository(folder, QStringLiteral("orbit/app"));
    const QString sharedRepository = testsupport::initRepository(folder, QStringLiteral("shared"));
    EXPECT_EQ(choice(naming("./app/"), project()), QStringLiteral("chose ") + app);
    // The answer carries the folder's real spelling, "app", and not the "APP" that was sent.
    EXPECT_EQ(choice(naming("APP"), project()), QStringLiteral("chose ") + app);
    EXPECT_EQ(choice(naming("../shared"), project()), QStringLiteral("chose ") + sharedRepository);
    // The refusal lists what can be named, written as paths from the project root in the form the
    // argument accepts.
    EXPECT_EQ(choice(naming("lib"), project()),
              QStringLiteral("This chat reaches no repository 'lib'. The repositories it reaches: app, ../shared."));
}

TEST_F(RepositoryChoice, GitInitNamesAScopeFolderOrAFolderDirectlyInsideOne)
{
    folder.makeFolder(QStringLiteral("orbit/tools"));
    // The %1 takes the rejected name. The closing sentence holds while no repository exists, so
    // the checks using it unchanged have to come before the one created in "shared".
    const QString neither = QStringLiteral("git_init makes a repository of one of the folders this chat reaches, or "
                                           "of a folder directly inside one that is not a repository itself. '%1' is "
                                           "neither. It reaches no repositories yet.");
    // The folder "new" does not exist yet and is accepted because its parent is the project root.
    // "tools/new" lies one level too deep, although "tools" exists, and "/etc/new" has a parent
    // outside the scope.
    EXPECT_EQ(choice(naming("new"), project(), true), QStringLiteral("chose ") + root + QStringLiteral("/new"));
    EXPECT_EQ(choice(naming("../shared"), project(), true), QStringLiteral("chose ") + shared);
    EXPECT_EQ(choice(naming("tools/new"), project(), true), neither.arg(QStringLiteral("tools/new")));
    EXPECT_EQ(choice(naming("/etc/new"), project(), true), neither.arg(QStringLiteral("/etc/new")));
    // Other tools never take a folder that is no repository.
    EXPECT_EQ(choice(naming("new"), project()),
              QStringLiteral("This chat reaches no repository 'new'. It reaches no repositories yet."));

    // A folder inside a repository, or a repository itself, is no place for a new one.
    testsupport::initRepository(folder, QStringLiteral("shared"));
    // "shared" was accepted as a place above, but as a repository it can no longer take a new one
    // inside it. It is now also listed, hence the replaced last sentence.
    EXPECT_EQ(choice(naming("../shared/sub"), project(), true),
              neither.arg(QStringLiteral("../shared/sub"))
                  .replace(QStringLiteral("It reaches no repositories yet."),
                           QStringLiteral("The repositories it reaches: ../shared.")));
}

// With an ordinary scope this same layout chooses the root. Here the repository in "shared"
// counts, so the call is refused, and the list shows its absolute path.
TEST_F(RepositoryChoice, AChatThatReachesEverywhereCountsUsedFoldersRepositories)
{
    testsupport::initRepository(folder, QStringLiteral("shared"));
    const QString refusal = choice(Json::object(), project(true));
    EXPECT_EQ(refusal,
              QStringLiteral("The project's folder holds separate git repositories (") + shared
                  + QStringLiteral("), so pass repository with the one to use, by its path from the project root."));
}

// The project lies two levels below the repository's top, in outer/packages/orbit, and is no
// repository itself. The choice is the top folder, which this scope may reach. It uses its own
// root instead of the fixture's.
TEST_F(RepositoryChoice, AnEnclosingRepositoryIsChosenInAChatThatReachesEverywhere)
{
    const QString outer = testsupport::initRepository(folder, QStringLiteral("outer"));
    const QString inner = folder.makeFolder(QStringLiteral("outer/packages/orbit"));
    EXPECT_EQ(choice(Json::object(), AgentScope(inner, {}, std::nullopt, true)), QStringLiteral("chose ") + outer);
}
