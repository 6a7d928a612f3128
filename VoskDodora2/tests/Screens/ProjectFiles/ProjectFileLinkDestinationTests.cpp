/*
 * Exercises the page that a file or folder link in a chat opens, against a real tree on disk. A
 * page is built from a root, a linked path and a flag that tells folder from file, and the tests
 * then read whichever of directoryView and detailView is not null. Listings arrive asynchronously,
 * so tests that read rows wait on isListed first and only then call names or highlightedNames.
 * Titles are read from the page's NavigationItem, or from the stack's title label when a stack
 * hosts the page.
 */
#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Foundation/Paths.h"
#include "Screens/ProjectFiles/DirectoryRowsModel.h"
#include "Screens/ProjectFiles/FilesList.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"
#include "Screens/FileDetail/ProjectFileTextView.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_link_destination_tests {
namespace {

using testing::PinnedFont;
// Only guards against a hang.
constexpr int patience = 60000;

// Leaves a one-byte file at the path. The parent folder has to exist already, because QFile does
// not create it. The assert returns from this function only, so a failed open fails the test while
// the caller carries on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Members are built in declaration order, all before the constructor body runs, so the body can
// already use the temporary folder declared below it. Destruction runs in reverse, which removes
// the tree before the environment goes.
struct Folder {
    // The listing reads the root's run configuration from the library's state.
    tests::ScopedProjectsEnvironment environment;

    Folder()
    {
        // The tests compare whole paths, so a temporary folder that is itself reached through a
        // symbolic link has to be resolved first.
        base = *duzudevi::Paths::canonical(temporary.path());
        root = base + "/project";
        // assets10 and assets2 tell number order from character order, and the capitals in Docs
        // and A.txt tell a case-blind order from a case-sensitive one.
        for (const char* folder : {"/src", "/Docs", "/assets10", "/assets2"})
            QDir().mkpath(root + folder);
        for (const char* file : {"/b.txt", "/A.txt", "/file10.txt", "/file2.txt", "/.hidden", "/src/main.cpp"})
            touch(root + file);
        // A sibling of the root, so that a link to it leads out of the project.
        QDir().mkpath(base + "/outside");
        touch(base + "/outside/secret.txt");
        // QFile::link takes the target first and the name of the new link second. The first two
        // links leave the root, src-link stays inside it, and dangling has no target at all.
        QFile::link(base + "/outside", root + "/out-folder");
        QFile::link(base + "/outside/secret.txt", root + "/out-file.txt");
        QFile::link(root + "/src", root + "/src-link");
        QFile::link(root + "/nowhere", root + "/dangling");
    }

    QTemporaryDir temporary;
    QString base;
    QString root;
};

QStringList names(const ProjectFileDirectoryView& folder)
{
    QStringList listed;
    const DirectoryRowsModel* rows = folder.rowsModel();
    for (int row = 0; row < rows->rowCount(); ++row)
        listed.append(rows->index(row).data().toString());
    return listed;
}

bool isListed(const ProjectFileDirectoryView& folder)
{
    // Both flags have to be clear: rows read during a first load or a reload could be incomplete.
    return !folder.listing()->isLoading() && !folder.listing()->isReloading();
}

QStringList highlightedNames(const ProjectFileDirectoryView& folder)
{
    QStringList marked;
    const DirectoryRowsModel* rows = folder.rowsModel();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row).data(RowLabelDelegate::highlightRole).toBool())
            marked.append(rows->index(row).data().toString());
    }
    return marked;
}

TEST(ProjectFileLinkDestination, ListsAFolderWithFoldersFirstAndNothingThatLeadsOut)
{
    PinnedFont font;
    Folder folder;
    ProjectFileLinkDestination page({folder.root, folder.root, true}, QStringLiteral("chat-1"));
    EXPECT_EQ(page.detailView(), nullptr);
    ASSERT_NE(page.directoryView(), nullptr);
    EXPECT_EQ(NavigationItem::of(&page)->title(), "project");
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*page.directoryView()); }, patience));
    // Folders come first, each group in case-blind number order, so assets2 precedes assets10.
    // out-folder, out-file.txt and dangling are absent, while src-link sits among the folders at
    // index 4, the item read below.
    EXPECT_EQ(names(*page.directoryView()), (QStringList{"assets2", "assets10", "Docs", "src", "src-link", ".hidden",
                                                         "A.txt", "b.txt", "file2.txt", "file10.txt"}));
    // A link inside the root opens at its canonical place.
    const ProjectFileSystemItem& link = page.directoryView()->listing()->items().at(4);
    EXPECT_EQ(link.url, folder.root + "/src-link");
    EXPECT_EQ(link.target, folder.root + "/src");
    EXPECT_TRUE(link.isDirectory);
}

TEST(ProjectFileLinkDestination, ATapPushesTheItemsPageOnTheSameStack)
{
    PinnedFont font;
    Folder folder;
    auto* page = new ProjectFileLinkDestination({folder.root, folder.root, true}, QStringLiteral("chat-1"));
    NavigationStack stack(new QLabel(QStringLiteral("chat")));
    stack.push(page);
    stack.resize(500, 400);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    ProjectFileDirectoryView* listed = page->directoryView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*listed); }, patience));

    // indexOf compares whole strings, so this finds "src" at row 3 and not "src-link".
    const int source = int(names(*listed).indexOf("src"));
    FilesList* list = listed->rowsList();
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
    // itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(source, 0)).center());
    // The chat label at the bottom is not counted: the linked page is 1 and the folder just tapped
    // is 2.
    ASSERT_EQ(stack.depth(), 2);
    auto* pushed = qobject_cast<ProjectFileDirectoryView*>(stack.topPage());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->options().rootURL, folder.root);
    EXPECT_EQ(pushed->options().directoryURL, folder.root + "/src");
    // The chat belongs to no project.
    EXPECT_EQ(pushed->options().projectID, "");
    EXPECT_EQ(stack.titleLabel()->text(), "src");

    ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*pushed); }, patience));
    // main.cpp is the only entry in src, so it is row 0.
    pushed->openRow(0);
    auto* file = qobject_cast<ProjectFileDetailView*>(stack.topPage());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileURL(), folder.root + "/src/main.cpp");
    EXPECT_FALSE(file->isSheetRoot());
    EXPECT_EQ(stack.titleLabel()->text(), "main.cpp");
}

TEST(ProjectFileLinkDestination, AFileOpensItsDetailPageUnderTheChatsRoot)
{
    PinnedFont font;
    Folder folder;
    ProjectFileLinkDestination page({folder.root, folder.root + "/src/main.cpp", false}, QStringLiteral("chat-1"));
    EXPECT_EQ(page.directoryView(), nullptr);
    ASSERT_NE(page.detailView(), nullptr);
    EXPECT_EQ(page.detailView()->rootURL(), folder.root);
    EXPECT_EQ(page.detailView()->fileURL(), folder.root + "/src/main.cpp");
    EXPECT_EQ(NavigationItem::of(&page)->title(), "main.cpp");
}

TEST(ProjectFileLinkDestination, ItsBarCarriesTheFilePagesControls)
{
    PinnedFont font;
    Folder folder;
    ProjectFileLinkDestination page({folder.root, folder.root + "/src/main.cpp", false}, QStringLiteral("chat-1"));
    ProjectFileTextView* text = page.detailView()->textView();
    ASSERT_TRUE(text);
    // The edit button does not exist until the file's text has loaded, so its presence serves as
    // the signal that loading is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->editButton() != nullptr; }, patience)) << "the file never loaded";
    const NavigationItem* bar = NavigationItem::of(&page);
    // Both sides of the bar are joined, so the test does not depend on which side holds the
    // button.
    EXPECT_TRUE((bar->leading() + bar->trailing()).contains(text->editButton()))
        << "the stack shows this page's bar, so Edit must be on it";
}

TEST(ProjectFileLinkDestination, ALinkedFolderShowsMarkedInTheFolderThatHoldsIt)
{
    PinnedFont font;
    Folder folder;
    // A folder of an excluded name is listed when it is the one linked.
    QDir().mkpath(folder.root + "/src/node_modules");
    // The same folder with and without a trailing slash has to give the same parent, title and
    // marked row.
    for (const QString& link : {folder.root + "/src/node_modules", folder.root + "/src/node_modules/"}) {
        ProjectFileLinkDestination page({folder.root, link, true}, QStringLiteral("chat-1"));
        ProjectFileDirectoryView* listed = page.directoryView();
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->options().directoryURL, folder.root + "/src");
        EXPECT_EQ(NavigationItem::of(&page)->title(), "src");
        // The banner belongs to the root's listing, and the folder shown here is src.
        EXPECT_EQ(listed->banner(), nullptr);
        page.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*listed); }, patience));
        EXPECT_EQ(names(*listed), (QStringList{"node_modules", "main.cpp"}));
        EXPECT_EQ(highlightedNames(*listed), QStringList{"node_modules"});
    }
}

TEST(ProjectFileLinkDestination, ALinkToTheRootShowsTheRootWithItsBannerAndNoMarkedRow)
{
    PinnedFont font;
    Folder folder;
    // "/p/" names the root itself: comparing places, not strings, keeps it from listing the root's parent.
    for (const QString& link : {folder.root, folder.root + "/"}) {
        ProjectFileLinkDestination page({folder.root, link, true}, QStringLiteral("chat-1"));
        ProjectFileDirectoryView* listed = page.directoryView();
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->options().directoryURL, folder.root);
        ASSERT_NE(listed->banner(), nullptr);
        EXPECT_EQ(listed->banner()->accessibleName(), "project");
        page.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*listed); }, patience));
        EXPECT_EQ(listed->content(), ProjectFileDirectoryContent::Kind::entries);
        // Marking works on a row of the parent's listing; the root is shown as itself, so none of
        // its rows is the linked one.
        EXPECT_TRUE(highlightedNames(*listed).isEmpty());
    }
}

} // namespace
} // namespace vosk::project_file_link_destination_tests
