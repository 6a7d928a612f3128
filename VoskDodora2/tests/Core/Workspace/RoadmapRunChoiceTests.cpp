/*
 * Feeds RoadmapRunChoice::choose a table of runnable repositories, a project folder and a type
 * lookup, and compares the one it picks. Each row builds its own lookup from a map of owner folder
 * to type, so a row states the types it needs and the rest are unknown. The choice narrows in
 * steps: an app or game at the project folder, then whatever stands at that folder, then the first
 * of the list, then none.
 */
#include "Core/Workspace/RoadmapRunChoice.h"

#include <gtest/gtest.h>

#include <map>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::roadmap_run_choice_tests {
namespace {

// The key serves as the owner's key as well, and the owner is /p/shop whatever the url, so even
// "../tools" is owned by /p/shop here.
ScopedRepository repository(const QString& key, const QString& url)
{
    return {key, url, QStringLiteral("/p/shop"), key};
}

const ScopedRepository root = repository(QStringLiteral("."), QStringLiteral("/p/shop"));
// The same folder as root with a slash at the end, so it matches the project folder only when
// paths are compared in standardized form.
const ScopedRepository rootWithSlash = repository(QStringLiteral("."), QStringLiteral("/p/shop/"));
const ScopedRepository inner = repository(QStringLiteral("site"), QStringLiteral("/p/shop/site"));
const ScopedRepository used = repository(QStringLiteral("../tools"), QStringLiteral("/p/tools"));

TEST(RoadmapRunChoice, PrefersAnAppOrAGameAtTheProjectFolderThenAnyThereThenTheFirstRunnable)
{
    // Two entries may share the project folder (another project's record of
    // the same folder); the type decides between them.
    const ScopedRepository rootAgain{QStringLiteral("."), QStringLiteral("/p/shop"), QStringLiteral("/p/other"),
                                     QStringLiteral(".")};
    struct Case {
        const char* name;
        std::vector<ScopedRepository> runnable;
        std::map<QString, RepoType> types;
        std::optional<QString> projectFolder;
        std::optional<ScopedRepository> chosen;
    };
    // In the first two rows the web app stands first in the list and still loses, so the type
    // counts for more than the order. The row with no project folder shows the reverse: root is a
    // game, yet inner wins because it comes first. The standardized row has no types at all, so a
    // match of folders is enough by itself.
    const Case cases[] = {
        {"a web app and a game at the folder: the game",
         {root, rootAgain},
         {{"/p/shop", RepoType::webApp}, {"/p/other", RepoType::game}},
         QStringLiteral("/p/shop"),
         rootAgain},
        {"an iOS app at the folder wins over the web app before it",
         {root, rootAgain},
         {{"/p/shop", RepoType::webApp}, {"/p/other", RepoType::iOSApp}},
         QStringLiteral("/p/shop"),
         rootAgain},
        {"only a web app at the folder", {used, root}, {{"/p/shop", RepoType::webApp}}, QStringLiteral("/p/shop"), root},
        {"the folder compared standardized", {used, rootWithSlash}, {}, QStringLiteral("/p/shop/./"), rootWithSlash},
        {"nothing at the folder: the first runnable", {used, inner}, {}, QStringLiteral("/p/shop"), used},
        {"no project folder: the first runnable", {inner, root}, {{"/p/shop", RepoType::game}}, std::nullopt, inner},
        {"nothing runnable", {}, {}, QStringLiteral("/p/shop"), std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto typeOf = [&](const ScopedRepository& candidate) -> std::optional<RepoType> {
            const auto found = row.types.find(candidate.owner);
            // Types in the table belong to an owner's own folder. Without the check of the key,
            // used would take on the type of /p/shop, since it has the same owner.
            if (found == row.types.end() || candidate.ownerKey != QStringLiteral("."))
                return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(RoadmapRunChoice::choose(row.runnable, row.projectFolder, typeOf), row.chosen);
    }
}

} // namespace
} // namespace vosk::roadmap_run_choice_tests
