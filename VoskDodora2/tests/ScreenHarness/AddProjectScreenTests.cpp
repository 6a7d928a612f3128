/*
 * Drives the add-project sheet through real widgets, then checks the outcome in the git repository
 * on disk, the project list, the analytics events and the drawn pixels. A test that uses the sheet
 * gets its page from openPage and sets a parent folder with chooseLocation. The tests that create
 * or clone successfully wait for sheetClosed before they look at the results. The folder chosen
 * last is a stored setting, so a page can open with a location already in place, and two tests
 * check for that first. One test stays in the menu and never opens the sheet.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/SidebarListDriving.h"

#include "Core/Projects/NewProjectsFolder.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Projects/AddProjectSheet.h"
#include "Screens/Sidebar/MoreMenu.h"
#include "Screens/Projects/CloneRepositoryView.h"
#include "Screens/Projects/CreateProjectView.h"
#include "Screens/Projects/FailureLine.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/Projects/SectionFooter.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Symbols/StandardColor.h"

#include "FakeGitHttpsServer.h"
#include "GitCommandLine.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// Adding projects from the sidebar's More menu of the launched app, through
// the add-project sheet's pages and the desktop's own folder picker.
namespace vosk::screens {
namespace {

// The helpers are static and report failure as null or false instead of asserting, so the calling
// test stops at its own ASSERT with its own message.
class AddProjectScreenTest : public ScreenTest<AddProjectScreenTest> {
protected:
    // The sheet the Add Project entry of that title opened, with its page at the root.
    template<class Page> static Page* openPage(const QString& entry)
    {
        if (!pickAddProjectEntry(entry))
            return nullptr;
        AddProjectSheet* sheet = nullptr;
        // The sheet is looked up again whenever the condition is tried, and the assignment inside
        // it leaves the visible sheet in the outer variable for the cast below.
        if (!waitUntil([&] { return (sheet = find<AddProjectSheet>()) && sheet->isVisible(); }))
            return nullptr;
        // The cast gives null when the sheet opened at another kind of page, so a caller's null
        // check covers a wrong page as well as a sheet that never came.
        return qobject_cast<Page*>(sheet->stack()->root());
    }

    // Chooses the folder in the section's picker as a person does: the path
    // typed whole into the name field, then the picker's own button.
    static bool chooseLocation(NewProjectLocationSection* section, const QString& folder)
    {
        click(section->chooseButton());
        auto* picker = waitFor<QFileDialog>();
        if (!picker)
            return false;
        // These are the object names inside Qt's own widget file dialog. A platform's native
        // dialog has no such children, and the helper then returns false.
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = picker->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !buttons)
            return false;
        name->setText(folder);
        QPushButton* choose = nullptr;
        // The button is found by its role, not its label, which can differ with the dialog's mode
        // and language.
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                choose = qobject_cast<QPushButton*>(button);
        // A click on a disabled button does nothing, so the picker must first have accepted the
        // typed path.
        if (!choose || !waitUntil([&] { return choose->isEnabled(); }))
            return false;
        click(choose);
        // Success needs both the picker gone and the section holding this very string. The
        // comparison is exact, which is why callers pass folders through QDir::cleanPath: "/a//b"
        // would never equal "/a/b".
        return waitUntil([&] { return find<QFileDialog>() == nullptr && section->location() == folder; });
    }

    // A sheet that is hidden but not yet deleted counts as closed. Looking it up afresh avoids
    // keeping a pointer to a sheet that may be deleted during the wait.
    static bool sheetClosed()
    {
        return waitUntil([] {
            const AddProjectSheet* sheet = find<AddProjectSheet>();
            return !sheet || !sheet->isVisible();
        });
    }

    // Whether the window shows a chat of the named project beside its list.
    static bool opensInAChat(const QString& projectName)
    {
        // The chat screen can be replaced while this waits, so it is fetched anew on every try,
        // and a screen without a project just counts as not there yet.
        return waitUntil([&] {
            ChatScreen* shown = shownChatScreen();
            const std::shared_ptr<duzudevi::ProjectModel> project = shown ? shown->viewModel().project() : nullptr;
            return project && project->name() == projectName && shown->inputBar() && shown->inputBar()->isVisible();
        });
    }

    // Callers test the result with contains, so further events in the list do not disturb them.
    static QStringList selectedOptions()
    {
        QStringList options;
        for (const auto& event : app().analytics().events(QStringLiteral("add_project_option_selected")))
            options.append(event.properties.value(QStringLiteral("option")).toString());
        return options;
    }
};

} // namespace

TEST_F(AddProjectScreenTest, CreatingAnEmptyRepositoryFromTheMoreMenuListsItAndRemembersItsFolder)
{
    auto* page = openPage<CreateProjectView>(QStringLiteral("Create Empty Repository…"));
    ASSERT_TRUE(page) << "the sheet did not open at the create page";
    EXPECT_EQ(NavigationStack::of(page)->title(), QStringLiteral("New Repository"));
    EXPECT_TRUE(waitUntil([&] { return page->nameField()->hasFocus(); })) << "the name takes the keyboard";
    type(page->nameField(), QStringLiteral("Engine"));
    // The name is already filled in here, so the missing folder is what keeps the button disabled;
    // the same button is expected to be enabled once chooseLocation has run.
    EXPECT_FALSE(page->createButton()->button()->isEnabled()) << "no folder is chosen in a fresh app";

    const QString code = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Code")));
    ASSERT_TRUE(chooseLocation(page->locationSection(), code));
    ASSERT_TRUE(page->createButton()->button()->isEnabled());
    click(page->createButton()->button());
    ASSERT_TRUE(sheetClosed()) << "the sheet stays after the creation";

    const QString folder = code + QStringLiteral("/Engine");
    // symbolic-ref reads the branch HEAD names even when that branch has no commit yet, where
    // resolving HEAD to a commit would fail.
    EXPECT_EQ(testsupport::gitOutput({"-C", folder, "symbolic-ref", "HEAD"}), QStringLiteral("refs/heads/main\n"));
    EXPECT_TRUE(app().app().projectsManager().projectNamed(QStringLiteral("Engine")));
    EXPECT_TRUE(waitUntil([] { return findProjectHeader(QStringLiteral("Engine")) != nullptr; }))
        << "the new project comes into the list";
    // The remembered folder is the parent that was picked, Code, and not the project's own folder
    // Code/Engine.
    EXPECT_EQ(NewProjectsFolder::newProjectsFolder(), code);
    EXPECT_TRUE(selectedOptions().contains(QStringLiteral("empty_repository")));
    EXPECT_TRUE(opensInAChat(QStringLiteral("Engine"))) << "the new repository is made but not opened";
}

TEST_F(AddProjectScreenTest, AGameMadeFromItsTemplateOpensInAChatOfItsOwn)
{
    // Stays empty when no chat with a project is shown; the later comparison then holds for any
    // project with a non-empty id.
    const QString before = shownChatScreen() && shownChatScreen()->viewModel().project()
        ? shownChatScreen()->viewModel().project()->id()
        : QString();
    auto* page = openPage<CreateProjectView>(QStringLiteral("Game"));
    ASSERT_TRUE(page) << "the sheet did not open at the create page";
    type(page->nameField(), QStringLiteral("Racer"));
    const QString games = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Games")));
    ASSERT_TRUE(chooseLocation(page->locationSection(), games));
    click(page->createButton()->button());
    ASSERT_TRUE(sheetClosed());

    EXPECT_TRUE(QFileInfo(games + QStringLiteral("/Racer/.git")).isDir());
    // This has to be an ASSERT, because the next line dereferences the shown chat and its project.
    ASSERT_TRUE(opensInAChat(QStringLiteral("Racer"))) << "the workspace stays on the chat before";
    EXPECT_NE(shownChatScreen()->viewModel().project()->id(), before);
    EXPECT_TRUE(selectedOptions().contains(QStringLiteral("template")));
}

TEST_F(AddProjectScreenTest, TheAddProjectMenusTemplatesHeadingStandsClearOfItsEdge)
{
    MoreMenu* menu = openMoreMenu();
    ASSERT_TRUE(menu);
    QAction* addProject = moreMenuEntry(menu, QStringLiteral("Add Project"));
    ASSERT_TRUE(addProject && addProject->menu());
    QMenu* submenu = addProject->menu();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(addProject).center());
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible(); }));
    QAction* heading = nullptr;
    for (QAction* action : submenu->actions())
        if (action->text() == QStringLiteral("Templates"))
            heading = action;
    ASSERT_TRUE(heading) << "the menu has no Templates heading";
    EXPECT_FALSE(heading->isEnabled()) << "a heading is no entry to pick";

    // Its words start where the entries' words start, clear of the menu's
    // frame: nothing dark in the heading's row beside the frame.
    const QRect row = submenu->actionGeometry(heading);
    const Screenshot shot = Screenshot::of(submenu);
    // Takes a strip ten pixels wide, starting one pixel in, and trims two pixels from the row's
    // top and bottom. A row at top 40 with height 24 gives x 1 to 10 and y 42 to 61, so
    // neighbouring rows stay out of the count.
    const QRect besideTheFrame(1, row.top() + 2, 10, row.height() - 4);
    // Lightness runs from 0 to 255 and anything under 140 counts as ink, so the check relies on
    // the menu's ground being lighter than that.
    EXPECT_EQ(shot.count(submenu, besideTheFrame, [](QColor pixel) { return pixel.lightness() < 140; }), 0)
        << "Templates runs into the menu's edge";
    // The heading must also fit on the right: with the row at 4 and words 70 pixels wide, the menu
    // has to be at least 74 wide.
    EXPECT_LE(row.left() + submenu->fontMetrics().horizontalAdvance(heading->text()), submenu->width());
    closeMoreMenu(menu);
}

TEST_F(AddProjectScreenTest, CloningFromTheMoreMenuPromisesAFreeNameAndMakesItWithTheHistory)
{
    const QString unavailable = testsupport::FakeGitHttpsServer::unavailableReason();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    const std::unique_ptr<testsupport::FakeGitHttpsServer> server = testsupport::FakeGitHttpsServer::start();
    server->addRepository(QStringLiteral("tool"), "served over https\n");
    const QString place = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Clones")));
    // This folder differs from the repository's name only in case. The address ends in tool.git,
    // which gives "tool"; with "Tool" present that name is expected to count as taken, hence "tool
    // 2" below.
    app().home().makeFolder(QStringLiteral("Clones/Tool"));

    auto* page = openPage<CloneRepositoryView>(QStringLiteral("Clone from URL…"));
    ASSERT_TRUE(page) << "the sheet did not open at the clone page";
    EXPECT_EQ(NavigationStack::of(page)->title(), QStringLiteral("Clone from URL"));
    // The picker is driven only when the page did not already open at this folder.
    if (page->locationSection()->location() != place) {
        ASSERT_TRUE(chooseLocation(page->locationSection(), place));
    }
    type(page->addressField(), server->url(QStringLiteral("/tool.git")).toString());
    EXPECT_EQ(page->footer()->text(), QStringLiteral("Clones into a project named \u201Ctool 2\u201D with its full history."));
    press(page->addressField(), Qt::Key_Return);
    ASSERT_TRUE(sheetClosed()) << page->failureLine()->message().toStdString();

    const QString clone = place + QStringLiteral("/tool 2");
    // A count of 1 matches the single commit expected from the server, and the show command below
    // reads the file from that commit, not from the working folder.
    EXPECT_EQ(testsupport::gitOutput({"-C", clone, "rev-list", "--count", "HEAD"}), QStringLiteral("1\n"));
    EXPECT_EQ(testsupport::gitOutput({"-C", clone, "show", "HEAD:README.md"}), QStringLiteral("served over https\n"));
    // Reads the stored setting by its key, so this checks that the choice was saved and not just
    // held by the page.
    EXPECT_EQ(duzudevi::UserDefaults::shared()->string(NewProjectsFolder::pathKey), place);
    EXPECT_TRUE(waitUntil([] { return findProjectHeader(QStringLiteral("tool 2")) != nullptr; }));
    EXPECT_TRUE(selectedOptions().contains(QStringLiteral("clone_url")));
}

TEST_F(AddProjectScreenTest, AFailedCloneShowsItsSentenceInRedUnderTheForm)
{
    auto* page = openPage<CloneRepositoryView>(QStringLiteral("Clone from URL…"));
    ASSERT_TRUE(page);
    // Any folder serves here since nothing gets cloned, so one already set is kept.
    if (!page->locationSection()->location()) {
        const QString place = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Clones")));
        ASSERT_TRUE(chooseLocation(page->locationSection(), place));
    }
    // Nothing listens there: the clone fails at once.
    type(page->addressField(), QStringLiteral("https://127.0.0.1:9/nobody/none.git"));
    press(page->addressField(), Qt::Key_Return);
    // Waiting for the page to be idle as well keeps the screenshot from catching it halfway
    // between working and failed.
    ASSERT_TRUE(waitUntil([&] { return page->failureLine()->isVisible() && !page->isBusy(); }));

    QLabel* text = page->failureLine()->text();
    const Screenshot shot = Screenshot::of(page);
    const QColor red = standardColor(StandardColor::red, page->palette());
    // The tolerance of 60 admits glyph edges blended with the background, and more than 20 such
    // pixels are required so that a few stray ones do not pass for text.
    EXPECT_GT(shot.countNear(text, text->rect(), red, 60), 20)
        << "the failure is not drawn in red: " << shot.save(QStringLiteral("clone-failure")).toStdString();
    auto* sheet = find<AddProjectSheet>();
    ASSERT_TRUE(sheet);
    // A failed clone leaves the sheet open, so the test dismisses it itself. The page and its
    // label belong to the sheet and are not used after this.
    sheet->reject();
    EXPECT_TRUE(sheetClosed());
}

TEST_F(AddProjectScreenTest, NewRepositorysLocationRowShowsTheFolderChosenThere)
{
    auto* page = openPage<CreateProjectView>(QStringLiteral("Create Empty Repository…"));
    ASSERT_TRUE(page) << "the sheet did not open at the create page";
    NewProjectLocationSection* section = page->locationSection();
    const QString atlas = QDir::cleanPath(app().home().makeFolder(QStringLiteral("Work/Atlas")));
    ASSERT_TRUE(chooseLocation(section, atlas));

    MiddleElidedLabel* path = section->path();
    const QString shown = NewProjectLocationSection::displayPath(atlas);
    // The expected text comes from the app's own displayPath, so this checks separately that it
    // still ends in the chosen folder.
    ASSERT_TRUE(shown.endsWith(QStringLiteral("Work/Atlas"))) << shown.toStdString();
    // The text alone would not show that the path is readable, since the label elides when narrow:
    // a path 180 pixels long needs a label at least 180 wide. The wait gives the layout time to
    // settle.
    EXPECT_TRUE(waitUntil([&] { return path->text() == shown && path->width() >= path->fontMetrics().horizontalAdvance(shown); }))
        << "the row shows \"" << path->text().toStdString() << "\" in " << path->width() << " pixels";
    // Drawn at the row's trailing end, on the row's ground at its leading end.
    const Screenshot shot = Screenshot::of(path);
    const QColor ground = shot.pixel(path, {0, 0});
    // Ink is whatever differs from the sampled ground by more than the tolerance of 40, so the
    // check does not depend on a particular text colour or theme.
    const auto inked = [&](QColor pixel) { return !Screenshot::isNear(pixel, ground, 40); };
    EXPECT_GT(shot.count(path, path->rect(), inked), 20)
        << "the folder is not drawn: " << shot.save(QStringLiteral("new-repository-location")).toStdString();
    auto* sheet = find<AddProjectSheet>();
    ASSERT_TRUE(sheet);
    sheet->reject();
    EXPECT_TRUE(sheetClosed());
}

} // namespace vosk::screens
