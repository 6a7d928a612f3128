/*
 * Checks the rules by which a workspace names, offers and recognises the repositories it can run.
 * Titles come from a repository's keys and owner, the offer comes from filtering the reached
 * repositories by type, and the type itself is read from the run configuration in the owner's
 * folder. Only the last of these touches the disk.
 */
#include "Core/Workspace/WorkspaceRunTargets.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::workspace_run_targets_tests {
namespace {

// Takes the key as the chat's scope sees it, the folder, the owning project's folder and the key
// within that owner. The two keys differ for repositories of other projects: "../Lib/app" for the
// chat is "app" inside Lib.
ScopedRepository repository(QString key, QString url, QString owner, QString ownerKey)
{
    return {std::move(key), std::move(url), std::move(owner), std::move(ownerKey)};
}

struct TitleCase {
    const char* name;
    ScopedRepository repository;
    bool hasRecordedType;
    QString title;
};

// A plain relative key is its own title, and "." becomes the project folder's name. An absolute or
// "../" key is replaced by the owner's name plus the key within it, so "/p/Lib/app" and
// "../Lib/app" both read "Lib/app", and an owner key of "." adds nothing.
TEST(WorkspaceRunTargets, TitlesFollowTheKeyAndMarkAnUntypedRepositoryWithAnEllipsis)
{
    // The single ellipsis character, not three dots; the titles are compared exactly.
    const QString ellipsis(QChar(0x2026));
    const std::vector<TitleCase> cases{
        {"project folder", repository(".", "/p/Shop", "/p/Shop", "."), true, "Shop"},
        {"folder inside", repository("web", "/p/Shop/web", "/p/Shop", "web"), true, "web"},
        {"other project's folder", repository("/p/Lib", "/p/Lib", "/p/Lib", "."), true, "Lib"},
        {"other project's repository", repository("/p/Lib/app", "/p/Lib/app", "/p/Lib", "app"), true, "Lib/app"},
        {"used folder", repository("../Lib", "/p/Lib", "/p/Lib", "."), true, "Lib"},
        {"used folder's repository", repository("../Lib/app", "/p/Lib/app", "/p/Lib", "app"), true, "Lib/app"},
        {"untyped project folder", repository(".", "/p/Shop", "/p/Shop", "."), false, "Shop" + ellipsis},
        {"untyped other project's", repository("/p/Lib/app", "/p/Lib/app", "/p/Lib", "app"), false,
         "Lib/app" + ellipsis},
    };
    for (const TitleCase& row : cases)
        EXPECT_EQ(WorkspaceRunTargets::title(row.repository, row.hasRecordedType), row.title) << row.name;
}

// One typed repository is enough to hide the untyped ones. With none typed the offer falls back to
// the full list, so there is still something to choose.
TEST(WorkspaceRunTargets, OffersTheTypedRepositoriesWhenThereAreAnyElseEveryReachedOne)
{
    const ScopedRepository root = repository(".", "/p/Shop", "/p/Shop", ".");
    const ScopedRepository web = repository("web", "/p/Shop/web", "/p/Shop", "web");
    const ScopedRepository game = repository("game", "/p/Shop/game", "/p/Shop", "game");
    const std::vector<ScopedRepository> reached{root, web, game};

    struct Case {
        const char* name;
        std::vector<QString> typedKeys;
        std::vector<ScopedRepository> offered;
    };
    const std::vector<Case> cases{
        {"none typed", {}, reached},
        {"one typed", {"web"}, {web}},
        {"two typed, in reached order", {"game", "."}, {root, game}},
        {"all typed", {".", "web", "game"}, reached},
    };
    for (const Case& row : cases) {
        const auto isTyped = [&row](const ScopedRepository& candidate) {
            return std::find(row.typedKeys.begin(), row.typedKeys.end(), candidate.key) != row.typedKeys.end();
        };
        const std::vector<ScopedRepository> runnable = WorkspaceRunTargets::runnable(reached, isTyped);
        EXPECT_EQ(WorkspaceRunTargets::candidates(reached, runnable), row.offered) << row.name;
    }
    // With nothing reached the fallback is empty too, so callers must cope with an empty offer.
    EXPECT_TRUE(WorkspaceRunTargets::candidates({}, {}).empty());
}

// The lookup needs both the owner's folder and the key within it; the cases below vary one while
// the other stays plausible.
TEST(WorkspaceRunTargets, ReadsTheRecordedTypeFromTheOwnersRunConfigurationUnderItsOwnerKey)
{
    tests::ScopedProjectsEnvironment environment;
    const QString shop = environment.projectFolder("Shop");
    const QString lib = environment.projectFolder("Lib");
    // Lib gets a type for "app" only and Shop for its root only, so each has a key that is
    // recorded in the other but not in itself.
    RunConfigurationStore::setRepoType(RepoType::webApp, "app", lib);
    RunConfigurationStore::setRepoType(RepoType::game, ".", shop);

    EXPECT_TRUE(WorkspaceRunTargets::hasRecordedTypeOnDisk(repository(".", shop, shop, ".")));
    EXPECT_TRUE(WorkspaceRunTargets::hasRecordedTypeOnDisk(repository("../Lib/app", lib + "/app", lib, "app")))
        << "the key in the owner, not the key in the chat's scope";
    EXPECT_FALSE(WorkspaceRunTargets::hasRecordedTypeOnDisk(repository("app", shop + "/app", shop, "app")))
        << "another project's entry under the same key";
    // An entry for "app" in Lib says nothing about Lib's own root.
    EXPECT_FALSE(WorkspaceRunTargets::hasRecordedTypeOnDisk(repository("../Lib", lib, lib, ".")));
}

} // namespace
} // namespace vosk::workspace_run_targets_tests
