/*
 * Checks the folder screen as a whole: its listing, search, bottom bar, branch chip and the
 * screens it opens. below() makes the options, show() puts the screen on a navigation stack and
 * waits for the first listing, and the tests then read rows through the rows model or follow the
 * top page of the stack. Listings arrive later than the event that asked for them, so the tests
 * wait for a state before they compare. Tests that count listings or warnings also call settle()
 * first, because coming on screen can start further listings.
 */
#include "Screens/ProjectFiles/ProjectFileDirectoryView.h"

#include "Core/ProjectFiles/FolderEntries.h"
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/Paths.h"
#include "Projects/ProjectModel.h"
#include "Screens/FolderAdditions/FolderAdditions.h"
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"
#include "Screens/ProjectFiles/DirectoryBottomBar.h"
#include "Screens/ProjectFiles/DirectoryCardsView.h"
#include "Screens/ProjectFiles/DirectoryRowsModel.h"
#include "Screens/ProjectFiles/FilesBarSearchField.h"
#include "Screens/ProjectFiles/FilesList.h"
#include "Screens/FileDetail/FilesWaitingView.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/ProjectFiles/ProjectFileSearchResultsView.h"
#include "Screens/ProjectFiles/RowLabelDelegate.h"
#include "Screens/Projects/FolderChangeWatcher.h"
#include "Screens/Repositories/BranchButton.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Storage/ChatStore.h"
#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_directory_view_tests {
namespace {

using testing::PinnedFont;
using ProjectFileDirectoryContentKind = ProjectFileDirectoryContent::Kind;
// Only guards against a hang.
constexpr int patience = 60000;

// Creates the file, or empties it first if it exists. A failed assertion leaves just this helper;
// the calling test is marked as failed but runs on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// The rows in their shown order, headers included: "Also Uses" takes a place of its own in the
// expected lists and in the row numbers.
QStringList names(const ProjectFileDirectoryView& view)
{
    QStringList listed;
    const DirectoryRowsModel* rows = view.rowsModel();
    for (int row = 0; row < rows->rowCount(); ++row)
        listed.append(rows->index(row).data().toString());
    return listed;
}

QStringList highlightedNames(const ProjectFileDirectoryView& view)
{
    QStringList marked;
    const DirectoryRowsModel* rows = view.rowsModel();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row).data(RowLabelDelegate::highlightRole).toBool())
            marked.append(rows->index(row).data().toString());
    }
    return marked;
}

// Two flags because a first listing and a later repeat are tracked apart. Checking one of them
// alone could end a wait while the other is still going on.
bool isListed(const ProjectFileDirectoryView& view)
{
    return !view.listing()->isLoading() && !view.listing()->isReloading();
}

// Lists as the screen does and counts each listing.
struct CountingLister {
    // Shared, so that copies of the lister add to the same count, and atomic because the lister is
    // called away from the test's own thread.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    ProjectFolderListing::Lister lister() const
    {
        // Captures the counter and not this, so the lister stays valid even if it outlives the
        // CountingLister. The listing itself is the real one, so the screen behaves as usual.
        return [calls = calls](const QString& root, const QString& folder, const std::optional<QString>& highlighted) {
            ++*calls;
            return FolderEntries::list(root, folder, highlighted);
        };
    }
};

// A project folder "app" on disk; each test shapes it as it needs.
class ProjectFileDirectoryViewTest : public ::testing::Test {
protected:
    PinnedFont font;
    tests::ScopedProjectsEnvironment environment;
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("app"));

    // Takes a path relative to the root; an empty one means the root itself. below("src") gives
    // root + "/src" as the folder while rootURL stays at the root. The screen is not marked as the
    // top one, so tests of the top set isScreenRoot themselves.
    ProjectFileDirectoryView::Options below(const QString& relative) const
    {
        ProjectFileDirectoryView::Options options;
        options.projectID = QStringLiteral("project-1");
        options.rootURL = root;
        options.directoryURL = relative.isEmpty() ? root : root + "/" + relative;
        options.displaysNavigationTitle = true;
        return options;
    }

    // The screen on a stack of its own, shown, its first listing in.
    ProjectFileDirectoryView* show(ProjectFileDirectoryView::Options options)
    {
        auto* view = new ProjectFileDirectoryView(std::move(options));
        // Replaces the previous stack, so a view returned by an earlier call must not be used
        // after this one.
        stack = std::make_unique<NavigationStack>(view);
        stack->resize(600, 400);
        stack->show();
        // An EXPECT and not an ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return isListed(*view); }, patience));
        return view;
    }

    // Lets whatever lists the folder as it comes on screen (showing, the
    // window activating) run to its end.
    static void settle(const ProjectFileDirectoryView& view)
    {
        // Four debounce intervals give a pending folder change time to start its listing. The next
        // line then waits for that listing to finish.
        QTest::qWait(int(4 * FolderChangeWatcher::debounceInterval.count()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(view); }, patience));
    }

    // Declared last and so destroyed first, while the font and the environment that its screens
    // use still exist.
    std::unique_ptr<NavigationStack> stack;
};

TEST_F(ProjectFileDirectoryViewTest, ShowsLoadingUntilTheFirstListingAnswersThenTheEntriesFoldersFirst)
{
    for (const char* folder : {"/src", "/Docs", "/.git"})
        QDir().mkpath(root + folder);
    for (const char* file : {"/b.txt", "/A.txt", "/.env"})
        touch(root + file);
    // Shared with the lister, which may still read the flag from its own thread.
    auto release = std::make_shared<std::atomic<bool>>(false);
    ProjectFileDirectoryView::Options options = below("");
    options.lister = [release](const QString& rootURL, const QString& folder, const std::optional<QString>& marked) {
        // Holds the listing back until the test lets it go. Without this a fast listing could be
        // over before the loading state is checked.
        while (!*release)
            QThread::msleep(1);
        return FolderEntries::list(rootURL, folder, marked);
    };
    ProjectFileDirectoryView view(std::move(options));
    view.show();
    EXPECT_EQ(view.content(), ProjectFileDirectoryContentKind::loading);
    EXPECT_EQ(view.loadingView()->textLabel()->text(), "loading files...");
    *release = true;
    // Folders come first: "src" stands ahead of ".env", though by name alone it would follow it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.content() == ProjectFileDirectoryContentKind::entries; }, patience));
    // ".git" is an excluded name; hidden entries are listed.
    EXPECT_EQ(names(view), (QStringList{"Docs", "src", ".env", "A.txt", "b.txt"}));
    EXPECT_TRUE(highlightedNames(view).isEmpty());
}

TEST_F(ProjectFileDirectoryViewTest, AnEmptyFolderSaysSoButAnEmptyTopWithUsedProjectsListsThemAlone)
{
    QDir().mkpath(root + "/empty");
    ProjectFileDirectoryView* view = show(below("empty"));
    EXPECT_EQ(view->content(), ProjectFileDirectoryContentKind::empty);
    EXPECT_EQ(view->emptyView()->titleLabel()->text(), "Empty Folder");
    EXPECT_EQ(view->emptyView()->descriptionLabel()->text(), "This folder has no subfolders or files.");

    const QString lib = *duzudevi::Paths::canonical(environment.projectFolder("lib"));
    // The same empty folder as before; the used project alone turns the content from empty to
    // entries.
    ProjectFileDirectoryView::Options options = below("empty");
    options.usedProjects = {std::make_shared<duzudevi::ProjectModel>(
        "Lib", lib, duzudevi::ProjectMetadata::make("lib", duzudevi::Date::fromSecondsSinceReference(1000)))};
    // The earlier screen is gone with its stack, so the variable is given the new one.
    view = show(std::move(options));
    EXPECT_EQ(view->content(), ProjectFileDirectoryContentKind::entries);
    EXPECT_EQ(names(*view), (QStringList{"Also Uses", "Lib"}));
}

TEST_F(ProjectFileDirectoryViewTest, AFolderThatCannotBeReadSaysWhyAndLogsOneWarning)
{
    // A real, readable folder beside the root. The error must come from where it lies and not from
    // its being absent.
    const QString outside = *duzudevi::Paths::canonical(environment.projectFolder("other"));
    struct Case {
        const char* name;
        QString folder;
    };
    for (const Case& unreadable : {Case{"gone", root + "/gone"}, Case{"outside the root", outside}}) {
        SCOPED_TRACE(unreadable.name);
        ProjectFileDirectoryView::Options options = below("");
        options.directoryURL = unreadable.folder;
        ProjectFileDirectoryView* view = show(std::move(options));
        ASSERT_EQ(view->content(), ProjectFileDirectoryContentKind::error);
        // Coming on screen may list the folder again, with a further warning. That has to be over
        // before the log is cleared, or the count of one below would be off.
        settle(*view);
        // One listing, one warning; the state stays.
        environment.logger->clear();
        view->loadItems();
        ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*view); }, patience));
        ASSERT_EQ(view->content(), ProjectFileDirectoryContentKind::error);
        EXPECT_EQ(view->errorView()->titleLabel()->text(), "Could Not Read Folder");
        // Asserted first because the next line dereferences the message.
        ASSERT_TRUE(view->listing()->errorMessage().has_value());
        EXPECT_EQ(view->errorView()->descriptionLabel()->text(), *view->listing()->errorMessage());
        EXPECT_EQ(view->errorView()->descriptionLabel()->textFormat(), Qt::PlainText);
        const auto warnings = environment.logger->eventsWithAction("loadItems");
        ASSERT_EQ(warnings.size(), 1);
        // The warning names the folder that was asked for, not the root.
        EXPECT_EQ(warnings.first().field("path"), unreadable.folder);
    }
}

TEST_F(ProjectFileDirectoryViewTest, TheHighlightedEntryIsListedMarkedAndScrolledIntoView)
{
    QDir().mkpath(root + "/web/node_modules");
    // Sixty files, more than fit into a stack 400 pixels high. The numbers run from 10 to 69, all
    // of two digits, so sorting by name keeps them in number order: file-65 is at row 55, out of
    // sight until the list scrolls.
    for (int index = 10; index < 70; ++index)
        touch(root + QStringLiteral("/web/file-%1.txt").arg(index));
    ProjectFileDirectoryView::Options options = below("web");
    options.highlightedURL = root + "/web/file-65.txt";
    ProjectFileDirectoryView* view = show(std::move(options));
    EXPECT_EQ(highlightedNames(*view), QStringList{"file-65.txt"});
    EXPECT_EQ(view->banner(), nullptr);
    FilesList* list = view->rowsList();
    // The row is looked up by name, so the test does not depend on what else the listing holds.
    const QModelIndex marked = list->model()->index(int(names(*view).indexOf("file-65.txt")), 0);
    // Waits, as the scrolling may come after the rows are in. The whole row must be inside the
    // viewport, not just a part of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->viewport()->rect().contains(list->visualRect(marked)); }, patience));
    // Read as selected by assistive technology; no other row is.
    EXPECT_EQ(list->selectionModel()->selectedIndexes(), QModelIndexList{marked});

    // An excluded folder is listed only as the highlighted entry.
    options = below("web");
    options.highlightedURL = root + "/web/node_modules";
    view = show(std::move(options));
    // It stands first because it is a folder and the other entries are files.
    EXPECT_EQ(names(*view).first(), "node_modules");
    EXPECT_EQ(highlightedNames(*view), QStringList{"node_modules"});
    // The same folder without a highlight leaves node_modules out again, so the exception does not
    // outlast the screen that asked for it.
    view = show(below("web"));
    EXPECT_FALSE(names(*view).contains("node_modules"));
}

TEST_F(ProjectFileDirectoryViewTest, ABurstOfOutsideChangesListsTheFolderOnceMore)
{
    QDir().mkpath(root + "/src");
    CountingLister counting;
    ProjectFileDirectoryView::Options options = below("src");
    options.lister = counting.lister();
    ProjectFileDirectoryView* view = show(std::move(options));
    settle(*view);
    // Taken after settling, because showing the screen lists the folder too, and how often is not
    // fixed.
    const int before = *counting.calls;

    // Three writes in quick succession, meant to fall within one debounce interval.
    for (const char* file : {"/src/a.c", "/src/b.c", "/src/c.c"})
        touch(root + file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(*view).size() == 3; }, patience));
    // The three names may already be there while another listing is still to come. This pause lets
    // it start, so that it would show in the count: from 2 the count must go to 3 and not to 5.
    QTest::qWait(int(4 * FolderChangeWatcher::debounceInterval.count()));
    EXPECT_EQ(*counting.calls, before + 1);
}

TEST_F(ProjectFileDirectoryViewTest, AddMakesAFolderThatTheListingThenShows)
{
    QDir().mkpath(root + "/src");
    // Below the top, because the top's bar has no Add button.
    ProjectFileDirectoryView* view = show(below("src"));
    DirectoryBottomBar* bar = view->bottomBar();
    ASSERT_NE(bar->addButton(), nullptr);
    EXPECT_EQ(bar->addButton()->text(), "Add");
    QAction* createFolder = nullptr;
    for (QAction* action : bar->addMenu()->actions()) {
        if (action->text() == QStringLiteral("Create Folder…"))
            createFolder = action;
    }
    ASSERT_NE(createFolder, nullptr);
    // Returns with the prompt open instead of blocking in it, so the test can go on to fill it in.
    createFolder->trigger();

    FolderItemNamePrompt* prompt = nullptr;
    for (FolderItemNamePrompt* shown : view->findChildren<FolderItemNamePrompt*>()) {
        // Other prompts may exist as hidden children, so the visible one is picked.
        if (shown->isVisible())
            prompt = shown;
    }
    ASSERT_NE(prompt, nullptr);
    // Found by its object name; renaming the field in the prompt would make this a null pointer.
    prompt->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("made"));
    for (QAbstractButton* button : prompt->findChildren<QAbstractButton*>()) {
        if (button->text() == QStringLiteral("Create"))
            button->click();
    }
    // The folder is on disk as soon as the click returns, while the listing shows it later and
    // needs a wait.
    EXPECT_TRUE(QFileInfo(root + "/src/made").isDir());
    ASSERT_TRUE(QTest::qWaitFor([&] { return names(*view) == QStringList{"made"}; }, patience));
}

TEST_F(ProjectFileDirectoryViewTest, TheBarBelowTheTopHoldsAddAndTheFieldAndAtTheTopOnlyTheField)
{
    QDir().mkpath(root + "/src");
    ProjectFileDirectoryView* view = show(below("src"));
    EXPECT_EQ(view->searchPrompt(), "Search src");
    EXPECT_EQ(view->bottomBar()->searchField()->editor()->placeholderText(), "Search src");
    EXPECT_NE(view->folderAdditions(), nullptr);
    // No repository: no branch chip.
    ASSERT_NE(view->bottomBar()->branchButton(), nullptr);
    // Below the top the button exists but stays hidden without a repository. At the top it is not
    // made at all, hence the null check further down.
    EXPECT_FALSE(view->bottomBar()->branchButton()->isVisible());
    EXPECT_EQ(stack->title(), "src");

    ProjectFileDirectoryView::Options top = below("");
    top.isScreenRoot = true;
    // Turned off so that the stack's title stays empty, against "src" for the screen above.
    top.displaysNavigationTitle = false;
    view = show(std::move(top));
    EXPECT_EQ(view->searchPrompt(), "Search files");
    EXPECT_EQ(view->bottomBar()->branchButton(), nullptr);
    EXPECT_EQ(view->bottomBar()->addButton(), nullptr);
    EXPECT_EQ(view->folderAdditions(), nullptr);
    EXPECT_TRUE(view->bottomBar()->searchField()->isVisible());
    EXPECT_EQ(stack->title(), "");
}

TEST_F(ProjectFileDirectoryViewTest, ASearchWithAWordShowsTheResultsAndSpacesKeepTheListing)
{
    QDir().mkpath(root + "/src/app");
    touch(root + "/src/app/main.cpp");
    touch(root + "/notes.txt");
    ProjectFileDirectoryView* view = show(below("src"));
    FilesBarSearchField* field = view->bottomBar()->searchField();

    // The spaces reach the model as typed, but a query without a word does not take the listing
    // off the screen.
    field->setText(QStringLiteral("   "));
    EXPECT_EQ(view->searchModel()->searchText(), "   ");
    EXPECT_EQ(view->content(), ProjectFileDirectoryContentKind::entries);

    // Capitals find main.cpp, so the search ignores letter case.
    field->setText(QStringLiteral("MAIN"));
    EXPECT_EQ(view->content(), ProjectFileDirectoryContentKind::searchResults);
    ProjectFileSearchResultsView* results = view->searchResultsView();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return results->content() == ProjectFileSearchResultsContent::Kind::results; }, patience));
    // The search covers only the folder shown.
    ASSERT_EQ(view->searchModel()->resultCount(), 1u);
    EXPECT_EQ(view->searchModel()->result(0).url, root + "/src/app/main.cpp");
    // notes.txt lies in the root, one level above "src", so this finds nothing. The index is ready
    // from the search before, so no wait is needed.
    field->setText(QStringLiteral("notes"));
    EXPECT_EQ(results->content(), ProjectFileSearchResultsContent::Kind::noMatches);

    field->setText(QString());
    EXPECT_EQ(view->content(), ProjectFileDirectoryContentKind::entries);
    EXPECT_EQ(names(*view), QStringList{"app"});
}

TEST_F(ProjectFileDirectoryViewTest, EntriesAndUsedProjectsOpenTheirScreensOnTheSameStack)
{
    QDir().mkpath(root + "/src");
    touch(root + "/readme.md");
    const QString lib = *duzudevi::Paths::canonical(environment.projectFolder("lib"));
    // The .git folders make "one" and "two" repositories, which the layout below names as the
    // project's folders.
    QDir().mkpath(lib + "/one/.git");
    QDir().mkpath(lib + "/two/.git");
    const auto created = duzudevi::Date::fromSecondsSinceReference(1000);
    auto used = std::make_shared<duzudevi::ProjectModel>("Lib", lib, duzudevi::ProjectMetadata::make("lib", created));
    used->setLayout(duzudevi::ProjectLayout::folder({"one", "two"}));
    // A project with an empty path has no folder to open; it is listed all the same.
    auto homeless =
        std::make_shared<duzudevi::ProjectModel>("Nowhere", "", duzudevi::ProjectMetadata::make("nowhere", created));
    ProjectFileDirectoryView::Options options = below("");
    options.isScreenRoot = true;
    options.usedProjects = {used, homeless};
    ProjectFileDirectoryView* view = show(std::move(options));
    // The order fixes the row numbers used below: 0 is the folder, 1 the file, 2 the header, 3
    // "Lib" and 4 "Nowhere".
    ASSERT_EQ(names(*view), (QStringList{"src", "readme.md", "Also Uses", "Lib", "Nowhere"}));

    view->openRow(0);
    auto* folder = qobject_cast<ProjectFileDirectoryView*>(stack->topPage());
    ASSERT_NE(folder, nullptr);
    // Going down a folder keeps the project and the root and changes just the directory. The new
    // screen is no longer the top one and has a title.
    EXPECT_EQ(folder->options().projectID, "project-1");
    EXPECT_EQ(folder->options().rootURL, root);
    EXPECT_EQ(folder->options().directoryURL, root + "/src");
    EXPECT_TRUE(folder->options().displaysNavigationTitle);
    EXPECT_FALSE(folder->options().isScreenRoot);
    EXPECT_FALSE(folder->options().highlightedURL.has_value());
    // The search narrows to the opened folder, while rootURL above still marks the limit of the
    // project.
    EXPECT_EQ(folder->searchModel()->rootURL(), root + "/src");
    stack->pop();

    view->openRow(1);
    auto* file = qobject_cast<ProjectFileDetailView*>(stack->topPage());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->rootURL(), root);
    EXPECT_EQ(file->fileURL(), root + "/readme.md");
    stack->pop();

    // The header opens nothing.
    view->rowsList()->rowOpened(2);
    // Depth counts the pages pushed above the first one, so 0 means that nothing was opened.
    EXPECT_EQ(stack->depth(), 0);

    view->openRow(3);
    auto* usedFolder = qobject_cast<ProjectFileDirectoryView*>(stack->topPage());
    ASSERT_NE(usedFolder, nullptr);
    // A used project brings its own ID and root: "lib" takes the place of "project-1", and files
    // are then held against lib's folder.
    EXPECT_EQ(usedFolder->options().projectID, "lib");
    EXPECT_EQ(usedFolder->options().rootURL, lib);
    EXPECT_EQ(usedFolder->options().directoryURL, lib);
    EXPECT_TRUE(usedFolder->options().showsAsCards);
    // The cards are built from the new screen's own listing, which has to be in before they are
    // counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isListed(*usedFolder); }, patience));
    ASSERT_NE(usedFolder->cardsView(), nullptr);
    EXPECT_EQ(usedFolder->cardsView()->builtCount(), 2);
    stack->pop();

    view->openRow(4);
    // Row 4 leads to a message page and not to a folder screen, as there is no path to list.
    auto* unavailable = qobject_cast<ContentUnavailableView*>(stack->topPage());
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->titleLabel()->text(), "Folder Unavailable");
    EXPECT_EQ(unavailable->descriptionLabel()->text(), "");
}

TEST_F(ProjectFileDirectoryViewTest, ATapOnACardOpensItsEntry)
{
    // Both folders are repositories, so cards 0 and 1 are "app" and "web" in name order.
    QDir().mkpath(root + "/app/.git");
    QDir().mkpath(root + "/web/.git");
    ProjectFileDirectoryView::Options options = below("");
    options.isScreenRoot = true;
    options.showsAsCards = true;
    ProjectFileDirectoryView* view = show(std::move(options));
    // A screen shows either rows or cards; the view it does not use is null.
    EXPECT_EQ(view->rowsList(), nullptr);
    DirectoryCardsView* cards = view->cardsView();
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->builtCount(), 2);
    QWidget* web = cards->cardAt(1);
    QTest::mouseClick(web, Qt::LeftButton, {}, web->rect().center());
    auto* folder = qobject_cast<ProjectFileDirectoryView*>(stack->topPage());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->options().directoryURL, root + "/web");
}

TEST_F(ProjectFileDirectoryViewTest, TheBranchChipShowsInARepositoryAndLocksWhileARunningChatReachesIt)
{
    auto locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects = tests::openChatsAndGardenProject(environment, locations);
    // The ID matches the one that below() gives the screen and the one the chat gets further down.
    // The chat, the project and the folder are tied together by it.
    projects->setProjects({std::make_shared<duzudevi::ProjectModel>(
        "App", root, duzudevi::ProjectMetadata::make("project-1", duzudevi::Date::fromSecondsSinceReference(1000)))});
    const QString repository = root + "/web";
    // The repository is "web" and not the project root, so the chat reaches it through the project
    // that holds it. The branch is named outright, so git's default name plays no part.
    testsupport::runGit({"init", "-q", "-b", "trunk", repository});
    testsupport::runGit({"-C", repository, "-c", "user.name=T", "-c", "user.email=t@e", "commit", "-q",
                         "--allow-empty", "-m", "start"});
    const QString chat = duzudevi::ChatStore::shared().createThread(QStringLiteral("project-1"), "Chat")->id();

    ProjectFileDirectoryView* view = show(below("web"));
    BranchButton* branch = view->bottomBar()->branchButton();
    // The branch is read after the screen is shown, and the chip stays hidden until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return branch->isVisible(); }, patience));
    EXPECT_EQ(view->branchState()->head()->name, "trunk");
    EXPECT_FALSE(branch->isLocked());
    // The lock follows the running chats at once, in both directions, so no wait is needed between
    // these steps.
    RunningChats::shared().setRunning(chat, true);
    EXPECT_TRUE(branch->isLocked());
    RunningChats::shared().setRunning(chat, false);
    EXPECT_FALSE(branch->isLocked());

    // The screen goes first, because it still listens to the chats and projects that the next line
    // closes.
    stack.reset();
    tests::closeChatsAndProjects(projects);
}

} // namespace
} // namespace vosk::project_file_directory_view_tests
