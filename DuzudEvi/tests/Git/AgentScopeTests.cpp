/*
 * Checks which folders an agent may reach, how paths are turned into files and back into display
 * names, and which Git repositories the scope covers. AgentScope joins a root, used folders and a
 * scratchpad with a flag for reaching everywhere; ScopeLayout takes such a scope and lists its
 * repositories. Resolving a tool path and judging whether it is contained are separate steps, so a
 * path can resolve and still lie outside. Tests that depend on links or repositories build them in
 * a temporary folder, while the others use made-up paths.
 */
#include "Foundation/Paths.h"
#include "Git/ScopeLayout.h"
#include "GitCommandLine.h"
#include "Storage/AgentScope.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Stands for a missing root with its type spelled out. It is not AgentScope::none(), which gives a
// whole empty scope.
std::optional<QString> none() { return std::nullopt; }

// A root with a sibling used project and a scratchpad, laid out on disk:
//   projects/app (root), projects/lib (used), scratch, outside
class AgentScopeOnDisk : public ::testing::Test {
protected:
    // Runs anew for each test with a new temporary folder, so links made by one test do not reach
    // another. The folders lie so that "../lib" from the root really leads to the used project.
    void SetUp() override
    {
        root = folder.makeFolder("projects/app");
        used = folder.makeFolder("projects/lib");
        scratch = folder.makeFolder("scratch");
        outside = folder.makeFolder("outside");
        folder.writeFile("projects/app/src/main.c", "int main;");
        folder.writeFile("projects/lib/include/lib.h", "");
        folder.writeFile("outside/secret.txt", "");
    }

    // Gives the same folders with either reach, so that a difference between two results comes
    // from the flag alone.
    AgentScope scope(bool everywhere = false) const { return AgentScope(root, {used}, scratch, everywhere); }
    // The target is taken as given, but the link's own place is relative to the temporary folder.
    // Tests assert the result, since a link that was not made would change what they check.
    bool link(const QString& target, const QString& linkPath) const
    {
        return QFile::link(target, folder.filePath(linkPath));
    }

    testsupport::TemporaryFolder folder;
    QString root, used, scratch, outside;
};

} // namespace

TEST(AgentScope, ConstructionDropsUsedFoldersThatOverlapTheRoot)
{
    // Used folders count only beside a root. Without one they are dropped, while the scratchpad
    // stays.
    const AgentScope noRoot(none(), {"/p/lib"}, QString("/scratch"), false);
    EXPECT_TRUE(noRoot.usedFolders().isEmpty());
    EXPECT_EQ(noRoot.scratchpad(), QString("/scratch"));

    // "/p/app/" is the root itself, "/p/app/vendor" lies inside it and "/p" contains it, so all
    // three go. "/p/./lib" repeats "/p/lib/" and goes too. "/p/application" only shares leading
    // letters with the root and stays.
    const AgentScope scope(QString("/p/app"),
                           {"/p/app/", "/p/app/vendor", "/p", "/p/lib/", "/p/./lib", "/p/tools", "/p/application"},
                           std::nullopt, false);
    // Survivors keep their order and the form they were given in.
    EXPECT_EQ(scope.usedFolders(), QStringList({"/p/lib/", "/p/tools", "/p/application"}));
    EXPECT_EQ(scope.projectFolders(), QStringList({"/p/app", "/p/lib/", "/p/tools", "/p/application"}));

    EXPECT_EQ(AgentScope::none(), AgentScope());
    EXPECT_TRUE(AgentScope::none().searchRoots().isEmpty());
    // Equality compares the root as it is written, so a closing slash makes two scopes differ
    // although they name the same folder.
    EXPECT_NE(AgentScope(QString("/p/app")), AgentScope(QString("/p/app/")));
    EXPECT_EQ(AgentScope(QString("/p/app")), AgentScope(QString("/p/app"), {}, std::nullopt, false));
}

TEST(AgentScope, ResolvesToolPaths)
{
    // Asked for at run time, since the home folder depends on who runs the test.
    const QString home = Paths::homeFolder();
    const AgentScope rootOnly(QString("/projects/app"));
    const AgentScope withScratchpad(QString("/projects/app"), {}, QString("/scratch"), false);
    const AgentScope scratchpadOnly(none(), {}, QString("/scratch"), false);
    const AgentScope empty;
    const AgentScope everywhere(none(), {}, std::nullopt, true);
    const AgentScope everywhereWithFolders(QString("/projects/app"), {}, QString("/scratch"), true);

    // The table holds references to the scopes, so they must be named locals that outlive it.
    struct Case {
        const char* name;
        const AgentScope& scope;
        QString toolPath;
        std::optional<QString> expected;
    };
    // Relative paths start at the root, or at the scratchpad when there is no root; with neither
    // they give nullopt. "/scratchpad" is a name that maps to the real folder only if the scope
    // has one, and only as a whole name, so "/scratchpadnotes" stays as it is. "~" means home only
    // when the scope reaches everywhere, and "~bob" is a plain name even then. "../lib/x.h" from
    // "/projects/app" gives "/projects/lib/x.h", although that lies outside the scope.
    const Case cases[] = {
        {"relative", rootOnly, "src/main.c", "/projects/app/src/main.c"},
        {"blanks around", rootOnly, " \t src/main.c \n", "/projects/app/src/main.c"},
        {"empty", rootOnly, "", "/projects/app"},
        {"dot", rootOnly, ".", "/projects/app"},
        {"lexical dots", rootOnly, "a/./b/../c", "/projects/app/a/c"},
        {"climbs to a sibling", rootOnly, "../lib/x.h", "/projects/lib/x.h"},
        {"tilde is a plain name", rootOnly, "~/notes", "/projects/app/~/notes"},
        {"absolute outside", rootOnly, "/etc/hosts", "/etc/hosts"},
        {"scratchpad name without one", rootOnly, "/scratchpad/x", "/scratchpad/x"},
        {"scratchpad", withScratchpad, "/scratchpad", "/scratch"},
        {"scratchpad slash", withScratchpad, "/scratchpad/", "/scratch"},
        {"scratchpad slashes", withScratchpad, "/scratchpad///", "/scratch"},
        {"scratchpad name", withScratchpad, "/scratchpad/notes/", "/scratch/notes"},
        {"scratchpad lookalike", withScratchpad, "/scratchpadnotes", "/scratchpadnotes"},
        {"scratchpad base", scratchpadOnly, "notes.txt", "/scratch/notes.txt"},
        {"scratchpad base dot", scratchpadOnly, ".", "/scratch"},
        {"nothing relative", empty, "x", std::nullopt},
        {"nothing absolute", empty, "/etc/hosts", std::nullopt},
        {"nothing tilde", empty, "~", std::nullopt},
        {"everywhere absolute", everywhere, "/etc/../etc/hosts", "/etc/hosts"},
        {"everywhere tilde", everywhere, "~", home},
        {"everywhere tilde name", everywhere, "~/notes", home + "/notes"},
        {"everywhere relative without base", everywhere, "notes", std::nullopt},
        {"everywhere tilde user", everywhereWithFolders, "~bob", "/projects/app/~bob"},
        {"everywhere scratchpad", everywhereWithFolders, "/scratchpad/a", "/scratch/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scope.resolve(c.toolPath), c.expected) << c.name;
}

TEST_F(AgentScopeOnDisk, DisplaysPathsAsTheModelSeesThem)
{
    ASSERT_TRUE(link(root, "app-link"));
    const AgentScope limited = scope();
    const AgentScope everywhere = scope(true);

    struct Case {
        const char* name;
        const AgentScope& scope;
        QString path;
        QString expected;
    };
    // A limited scope shows its folders under short names, and a path outside them keeps even its
    // "/./". With reach everywhere only the root stays relative: used folders and the scratchpad
    // appear by real path, and outside paths are tidied. The link case shows that a path is
    // followed to its target before it is matched with the root.
    const Case cases[] = {
        {"root", limited, root, "."},
        {"in root", limited, root + "/src/main.c", "src/main.c"},
        {"not yet existing in root", limited, root + "/new/file", "new/file"},
        {"through a link to the root", limited, folder.filePath("app-link/src/main.c"), "src/main.c"},
        {"used folder", limited, used, "../lib"},
        {"in used folder", limited, used + "/include/lib.h", "../lib/include/lib.h"},
        {"scratchpad", limited, scratch, "/scratchpad"},
        {"in scratchpad", limited, scratch + "/a.txt", "/scratchpad/a.txt"},
        {"outside kept as given", limited, outside + "/./secret.txt", outside + "/./secret.txt"},
        {"everywhere root stays relative", everywhere, root + "/src", "src"},
        {"everywhere used folder absolute", everywhere, used + "/include", used + "/include"},
        {"everywhere scratchpad absolute", everywhere, scratch + "/a.txt", scratch + "/a.txt"},
        {"everywhere outside resolved", everywhere, outside + "/./secret.txt", outside + "/secret.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scope.displayPath(c.path), c.expected) << c.name;
}

TEST_F(AgentScopeOnDisk, LabelsFollowTheScopesReach)
{
    const AgentScope limited = scope();
    const AgentScope everywhere = scope(true);

    EXPECT_EQ(limited.scratchpadDisplayRoot(), "/scratchpad");
    EXPECT_EQ(everywhere.scratchpadDisplayRoot(), scratch);
    // With no real scratchpad to name, even a scope that reaches everywhere falls back to the
    // short name.
    EXPECT_EQ(AgentScope(root, {}, std::nullopt, true).scratchpadDisplayRoot(), "/scratchpad");

    // A static call that knows no root: the label is "../" and the folder's last name, with the
    // closing slash ignored.
    EXPECT_EQ(AgentScope::usedFolderLabel(used + "/"), "../lib");
    EXPECT_EQ(limited.usedFolderDisplayPath(used), "../lib");
    EXPECT_EQ(everywhere.usedFolderDisplayPath(used + "/"), used);

    // The root gives nullopt because it needs no label; the other folders of the scope do have
    // one.
    EXPECT_EQ(limited.folderLabel(root), std::nullopt);
    EXPECT_EQ(limited.folderLabel(scratch), QString("/scratchpad"));
    EXPECT_EQ(limited.folderLabel(used), QString("../lib"));
    EXPECT_EQ(everywhere.folderLabel(scratch), scratch);
    // The order is fixed: the root, then the used folders, then the scratchpad.
    EXPECT_EQ(limited.searchRoots(), QStringList({root, used, scratch}));
}

TEST_F(AgentScopeOnDisk, ContainmentFollowsLinksThroughTheDeepestExistingAncestor)
{
    ASSERT_TRUE(link(outside, "projects/app/escape"));
    // The target is never created, so the link exists but leads nowhere.
    ASSERT_TRUE(link(folder.filePath("outside/missing"), "projects/app/dangling"));
    // Runs the other way, from outside into the root: "outside/into-root/main.c" is really
    // "src/main.c" of the root.
    ASSERT_TRUE(link(root + "/src", "outside/into-root"));
    folder.makeFolder("projects/application");
    const AgentScope limited = scope();

    // A link inside the root that points outside leaves the scope, also for
    // files that do not exist yet below it.
    EXPECT_FALSE(limited.contains(root + "/escape/secret.txt"));
    EXPECT_FALSE(limited.contains(root + "/escape/new/file.txt"));
    // A dangling link is never inside, whatever its name says.
    EXPECT_FALSE(limited.contains(root + "/dangling"));
    EXPECT_FALSE(limited.contains(root + "/dangling/child"));
    // Reaching everywhere does not help here, because a broken link gives no real place to judge.
    EXPECT_FALSE(scope(true).contains(root + "/dangling"));
    // A link from outside into the scope is judged by its target.
    EXPECT_EQ(limited.folderContaining(folder.filePath("outside/into-root/main.c")), root);
    // A new file in a folder that does not exist yet is judged by its ancestor.
    EXPECT_TRUE(limited.contains(root + "/not/yet/there.txt"));
    // A sibling whose name merely starts with the root's is outside.
    EXPECT_FALSE(limited.contains(folder.filePath("projects/application/x")));
    EXPECT_FALSE(limited.contains("/etc/hosts"));
    // The same path as on the line before, now inside, because this scope has no outer border.
    EXPECT_TRUE(scope(true).contains("/etc/hosts"));

    // "../" into a sibling used folder resolves there and is contained.
    const std::optional<QString> viaParent = limited.resolve("../lib/include/lib.h");
    // Asserted because the optional is dereferenced below.
    ASSERT_TRUE(viaParent);
    EXPECT_EQ(limited.folderContaining(*viaParent), used);
    // Displaying the resolved path gives back what was resolved, so a name shown to the model can
    // be used again as a tool path.
    EXPECT_EQ(limited.displayPath(*viaParent), "../lib/include/lib.h");
    // Lexical ".." past the root is outside unless it lands in a scope folder.
    EXPECT_FALSE(limited.contains(*limited.resolve("../../outside/secret.txt")));
}

TEST_F(AgentScopeOnDisk, ScopeFoldersAndProjectFolders)
{
    ASSERT_TRUE(link(scratch, "scratch-link"));
    const AgentScope limited = scope();

    // This asks whether the path is one of the scope's folders, not whether it lies in one, so
    // "src" below the root does not count. Closing slashes and links make no difference.
    EXPECT_TRUE(limited.isScopeFolder(root + "/"));
    EXPECT_TRUE(limited.isScopeFolder(used));
    EXPECT_TRUE(limited.isScopeFolder(folder.filePath("scratch-link")));
    EXPECT_FALSE(limited.isScopeFolder(root + "/src"));
    EXPECT_FALSE(limited.isScopeFolder(outside));

    EXPECT_TRUE(limited.isInProjectFolder(root + "/src/main.c"));
    EXPECT_TRUE(limited.isInProjectFolder(used + "/include"));
    // The scratchpad belongs to the scope, as the next line shows, but it is not a project folder.
    EXPECT_FALSE(limited.isInProjectFolder(scratch + "/a.txt"));
    EXPECT_EQ(limited.folderContaining(scratch + "/a.txt"), scratch);
    EXPECT_FALSE(limited.isInProjectFolder(outside));
}

TEST(ScopeLayout, ListsTheRepositoriesOfTheRootAndTheUsedFolders)
{
    testsupport::TemporaryFolder folder;
    const QString root = folder.makeFolder("projects/app");
    // Made out of alphabetical order on purpose, so that the sorted list expected below cannot
    // come from the order of creation.
    for (const char* name : {"web", "api", "core"})
        testsupport::initRepository(folder, QString("projects/app/") + name);
    const QString shared = testsupport::initRepository(folder, "projects/shared");
    // Holds no repository and therefore adds no entry to the lists below.
    const QString plain = folder.makeFolder("projects/plain");

    const ScopeLayout limited(AgentScope(root, {shared, plain}, std::nullopt, false));
    // The root's repositories come first, sorted and named relative to it; those of used folders
    // follow under their "../" labels.
    EXPECT_EQ(limited.repositoryPaths(), QStringList({"api", "core", "web", "../shared"}));
    EXPECT_EQ(limited.repositories().front().url, root + "/api");
    EXPECT_EQ(limited.repositories().back().url, shared);
    EXPECT_FALSE(limited.rootIsRepository());
    // Only a scope that reaches everywhere looks for an enclosing repository.
    EXPECT_EQ(limited.enclosingRepository(root), std::nullopt);

    // With this reach the used repository goes by its real path, without the slash it was given
    // with.
    const ScopeLayout everywhere(AgentScope(root, {shared + "/"}, std::nullopt, true));
    EXPECT_EQ(everywhere.repositoryPaths(), QStringList({"api", "core", "web", shared}));

    // The roles are swapped: the root is now itself a repository and is named ".". The used folder
    // is not one, but the three directly inside it are listed under its label.
    const ScopeLayout rootRepository(AgentScope(shared, {root}, std::nullopt, false));
    EXPECT_EQ(rootRepository.repositoryPaths(), QStringList({".", "../app/api", "../app/core", "../app/web"}));
    EXPECT_TRUE(rootRepository.rootIsRepository());
    // The root is a repository, but three others stand beside it, so it is not the single one.
    EXPECT_FALSE(rootRepository.isSingleRootRepository());
    EXPECT_EQ(rootRepository.enclosingRepository(shared), std::nullopt);

    // The temporary folder is the scratchpad here and holds repositories, yet none is listed. The
    // used folder was already dropped because there is no root.
    EXPECT_TRUE(ScopeLayout(AgentScope(none(), {shared}, folder.path(), true)).repositories().empty());
}

TEST(ScopeLayout, AScopeThatReachesEverywhereWorksInTheEnclosingRepository)
{
    testsupport::TemporaryFolder folder;
    const QString top = testsupport::initRepository(folder, "monorepo");
    const QString app = folder.makeFolder("monorepo/packages/app");
    const QString web = folder.makeFolder("monorepo/packages/web");
    const QString elsewhere = folder.makeFolder("elsewhere");
    const QString other = testsupport::initRepository(folder, "other/big");
    const QString nested = folder.makeFolder("other/big/tools");

    // The app lies two levels below the top of its repository, so the search has to climb.
    // "elsewhere" lies in no repository and adds nothing.
    const ScopeLayout everywhere(AgentScope(app, {web, elsewhere, nested}, std::nullopt, true));
    // The second folder in the same repository adds nothing; a used folder in
    // another repository is named by that repository's path.
    ASSERT_EQ(everywhere.repositories().size(), 2u);
    // The path "." stands for the enclosing repository as a whole: its url is the top folder, not
    // the app folder that forms the root.
    EXPECT_EQ(everywhere.repositories()[0], (ScopeLayout::Repository{".", top}));
    EXPECT_EQ(everywhere.repositories()[1], (ScopeLayout::Repository{other, other}));
    EXPECT_EQ(everywhere.enclosingRepository(app), top);
    EXPECT_EQ(everywhere.enclosingRepository(std::nullopt), std::nullopt);

    // A limited scope does not climb. Neither folder is or holds a repository, so the list is
    // empty.
    EXPECT_TRUE(ScopeLayout(AgentScope(app, {nested}, std::nullopt, false)).repositories().empty());

    const ScopeLayout single(AgentScope(app, {}, std::nullopt, true));
    // Counts as the root's single repository even though the root is only a folder within it.
    EXPECT_TRUE(single.isSingleRootRepository());
}

TEST(ScopeLayout, FindsRepositoriesByLooselyWrittenNames)
{
    testsupport::TemporaryFolder folder;
    const QString root = folder.makeFolder("app");
    testsupport::initRepository(folder, "app/web");
    // This and the next repository differ only in case, so the test needs a file system that tells
    // them apart.
    testsupport::initRepository(folder, "app/Api");
    testsupport::initRepository(folder, "app/api");
    const ScopeLayout layout(AgentScope(root, {}, std::nullopt, false));

    // Blanks, leading "./" and closing slashes are removed before the search. An exact match wins
    // over one that ignores case: "WEB" finds "web", but "Api" and "api" each find their own. "."
    // finds nothing because this root is not a repository.
    const std::pair<QString, std::optional<QString>> lookups[] = {
        {"web", "web"},
        {"./web", "web"},
        {"././web//", "web"},
        {"  web \n", "web"},
        {"WEB", "web"},
        {"api", "api"},
        {"Api", "Api"},
        {"mobile", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& [name, expected] : lookups) {
        const std::optional<ScopeLayout::Repository> found = layout.repository(name);
        EXPECT_EQ(found ? std::optional(found->path) : std::nullopt, expected) << name.toStdString();
    }
    EXPECT_EQ(layout.repository("web")->url, root + "/web");

    // An empty name and "./" both come down to ".", the name of the root. A lone "/" stays, since
    // dropping its slash would leave nothing.
    EXPECT_EQ(ScopeLayout::normalizedRepositoryName(""), ".");
    EXPECT_EQ(ScopeLayout::normalizedRepositoryName(" ./ "), ".");
    EXPECT_EQ(ScopeLayout::normalizedRepositoryName("/"), "/");
    EXPECT_EQ(ScopeLayout::normalizedRepositoryName("../shared/"), "../shared");
}
