/*
 * Checks the small decisions behind the project file screens, mostly with tables of inputs and
 * expected answers. Two of them turn a handful of flags into the one thing to show, so their
 * tables are about which flag wins when several hold. The folder listing test needs real folders
 * and a link because its answer depends on resolved paths, while the cards test works on layout
 * values alone.
 */
#include "Core/ProjectFiles/LinkedFolderListing.h"
#include "Core/ProjectFiles/ProjectFileDirectoryContent.h"
#include "Core/ProjectFiles/ProjectFileSearchResultsContent.h"
#include "Core/ProjectFiles/ProjectFolderCards.h"

#include "Foundation/Paths.h"
#include "Storage/ProjectLayout.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_screen_content_tests {
namespace {

TEST(ProjectFileDirectoryContent, TheFirstCaseThatHoldsWins)
{
    using ProjectFileDirectoryContent::Kind;
    struct Case {
        // Filled by position, so the order of the fields in State matters to each row. With
        // loading off but error, items and used projects on, the row expects the error: a flag
        // further left beats those after it.
        ProjectFileDirectoryContent::State state;
        Kind shown;
    };
    // query, loading, error, items, used projects
    const Case cases[] = {
        {{true, true, true, true, true}, Kind::searchResults},
        {{false, true, true, true, true}, Kind::loading},
        {{false, false, true, true, true}, Kind::error},
        {{false, false, false, true, false}, Kind::entries},
        {{false, false, false, false, true}, Kind::entries},
        {{false, false, false, false, false}, Kind::empty},
    };
    for (const Case& shape : cases)
        EXPECT_EQ(ProjectFileDirectoryContent::kindFor(shape.state), shape.shown);
}

TEST(ProjectFileSearchResultsContent, ResultsShowWhileIndexingAndAnErrorHidesThem)
{
    using ProjectFileSearchResultsContent::Kind;
    struct Case {
        // An error wins over results even while indexing, but indexing without results wins over
        // an error. So indexing with an error is still searching, and becomes unavailable once
        // indexing ends or results are there.
        ProjectFileSearchResultsContent::State state;
        Kind shown;
    };
    // indexing, results, error
    const Case cases[] = {
        {{true, false, false}, Kind::searching},
        {{true, false, true}, Kind::searching},
        {{true, true, false}, Kind::results},
        {{false, true, true}, Kind::unavailable},
        {{true, true, true}, Kind::unavailable},
        {{false, false, true}, Kind::unavailable},
        {{false, true, false}, Kind::results},
        {{false, false, false}, Kind::noMatches},
    };
    for (const Case& shape : cases)
        EXPECT_EQ(ProjectFileSearchResultsContent::kindFor(shape.state), shape.shown);
}

TEST(LinkedFolderListing, ListsTheFolderHoldingTheLinkedOneAndTheRootForTheRoot)
{
    testsupport::TemporaryFolder temporary;
    const QString root = temporary.makeFolder("p");
    temporary.makeFolder("p/src/app");
    // The link stands beside the root and not in it, so its own parent folder is outside the
    // project.
    QFile::link(root, *duzudevi::Paths::canonical(temporary.path()) + "/p-link");
    const QString viaLink = *duzudevi::Paths::canonical(temporary.path()) + "/p-link";
    struct Case {
        QString linked;
        // The parent is taken after resolving: "src/app/" gives "src" despite its trailing slash,
        // and "src/.." is the root itself. The root is listed as itself, so the listing never
        // climbs above the project.
        QString listed;
    };
    const Case cases[] = {
        {root + "/src/app", root + "/src"},
        {root + "/src/app/", root + "/src"},
        {root + "/src", root},
        {root, root},
        {root + "/", root},
        {root + "/src/..", root},
        // The root reached through a link is the root.
        {viaLink, root},
    };
    for (const Case& link : cases)
        EXPECT_EQ(LinkedFolderListing::folderToList(root, link.linked), link.listed) << link.linked.toStdString();
}

TEST(ProjectFolderCards, OnlyAFolderThatHoldsRepositoriesShowsCards)
{
    // A folder project needs at least one repository in it for cards. A project that is itself a
    // repository shows none.
    EXPECT_TRUE(ProjectFolderCards::showsAsCards(duzudevi::ProjectLayout::folder({"app", "web"})));
    EXPECT_FALSE(ProjectFolderCards::showsAsCards(duzudevi::ProjectLayout::folder({})));
    EXPECT_FALSE(ProjectFolderCards::showsAsCards(duzudevi::ProjectLayout::repository()));
}

} // namespace
} // namespace vosk::project_file_screen_content_tests
