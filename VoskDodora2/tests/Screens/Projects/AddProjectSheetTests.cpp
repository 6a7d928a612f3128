/*
 * Drives the add-project sheet through mouse clicks and keys on its real pages, with projects made
 * on disk and a scripted file picker. The sheet opens at its list or directly at a route's page. A
 * page that creates, copies or clones makes the sheet busy, and a busy sheet refuses to be left.
 * Success closes it as accepted, while a failure or a cancel keeps it open. The tests check the
 * busy state right after the click, before the event loop can deliver the end of the work.
 */
#include "AddProjectFixture.h"

#include "Screens/Projects/AddProjectSheet.h"
#include "Screens/Projects/CloneRepositoryView.h"
#include "Screens/Projects/CreateProjectView.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/Repositories/GitHubOwnerRepositoriesView.h"
#include "Screens/Repositories/GitHubOwnersPage.h"
#include "Screens/Repositories/GitHubRepositoryDetailView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Projects/ProjectModel.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vosk::testing {
namespace {

class AddProjectSheetTest : public AddProjectFixture {
protected:
    // Without a start route the sheet opens at its list. The window is its parent and deletes it
    // with the fixture, so tests need not. QDialog's open returns at once, unlike exec, so the
    // test can go on to drive the sheet.
    AddProjectSheet* openSheet(std::optional<AddProjectRoute> start = std::nullopt)
    {
        window->resize(900, 700);
        window->show();
        auto* sheet = new AddProjectSheet(std::move(start), projects.get(), picker, window);
        sheet->open();
        QApplication::processEvents();
        return sheet;
    }

    // The options in the order they were reported, repeats included.
    QStringList selectedOptions()
    {
        QStringList options;
        for (const auto& event : events(QStringLiteral("add_project_option_selected")))
            options.append(event.properties.value("option").toString());
        return options;
    }
};

} // namespace

TEST_F(AddProjectSheetTest, OpenedAtTheListItSaysSoAndTheFirstPageTakenNamesTheWay)
{
    AddProjectSheet* sheet = openSheet();
    const auto opened = events(QStringLiteral("add_project_opened"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].properties.value("project_count").toInt(), 1);
    EXPECT_EQ(opened[0].properties.value("github_signed_in"), QVariant(false));
    EXPECT_EQ(sheet->stack()->title(), QStringLiteral("New Project"));

    QPushButton* game = sheet->listRow(QStringLiteral("Game"));
    ASSERT_TRUE(game);
    QTest::mouseClick(game, Qt::LeftButton);
    // The cast doubles as the check: it gives null if another kind of page was opened.
    auto* page = qobject_cast<CreateProjectView*>(sheet->stack()->topPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind(), NewProjectKind::fromTemplate(ProjectTemplate::game));
    EXPECT_EQ(sheet->stack()->title(), QStringLiteral("New Game"));
    const auto selected = events(QStringLiteral("add_project_option_selected"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].properties, (QVariantMap{{"option", "template"}, {"template", "game"}}));

    // The stack is popped in code here and through its back button further down; both must lead
    // back to the list.
    sheet->stack()->pop();
    QTest::mouseClick(sheet->listRow(QStringLiteral("Clone from URL…")), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<CloneRepositoryView*>(sheet->stack()->topPage()));
    QTest::mouseClick(sheet->stack()->backButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->listRow(QStringLiteral("GitHub Repos")), Qt::LeftButton);
    // Pages the GitHub page pushes above it tell nothing more.
    sheet->stack()->push(QVariant::fromValue(AddProjectRoute::gitHubOwnerPage(QStringLiteral("octo"))));
    // Three ways were taken from the list, so three options are reported; the owner page pushed on
    // top adds no fourth.
    EXPECT_EQ(selectedOptions(), (QStringList{"template", "clone_url", "github_repos"}));
    EXPECT_EQ(events(QStringLiteral("add_project_opened")).size(), 1);
}

TEST_F(AddProjectSheetTest, EveryRouteHasItsPage)
{
    using Kind = AddProjectRoute::Kind;
    struct Case {
        AddProjectRoute route;
        QString title;
    };
    // Each route that can start the sheet without further data, with the title its page must show.
    const Case cases[] = {
        {AddProjectRoute::fromTemplate(ProjectTemplate::iOSApp), "New iOS App"},
        {AddProjectRoute::plain(Kind::newRepository), "New Repository"},
        {AddProjectRoute::plain(Kind::newFolder), "New Folder"},
        {AddProjectRoute::plain(Kind::cloneFromURL), "Clone from URL"},
        {AddProjectRoute::plain(Kind::gitHub), "GitHub Repos"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title.toStdString());
        AddProjectSheet* sheet = openSheet(test.route);
        EXPECT_EQ(sheet->stack()->title(), test.title);
        // Depth counts the pages above the root. At 0 there is nothing to go back to, so the close
        // button is the way out.
        EXPECT_EQ(sheet->stack()->depth(), 0) << "the start page is the root";
        EXPECT_TRUE(sheet->closeButton()->isVisible());
        // Deleted here rather than with the window, so that the next case does not open beside
        // this sheet.
        delete sheet;
    }
    EXPECT_TRUE(events(QStringLiteral("add_project_opened")).isEmpty()) << "the menu that opened it tells this";
    EXPECT_TRUE(events(QStringLiteral("add_project_option_selected")).isEmpty());
}

TEST_F(AddProjectSheetTest, GitHubRoutesOpenTheGitHubPagesAndARepositorysPageClonesToItsOwnFolderRow)
{
    // These two sheets are never shown: the page is built along with the sheet, so its type can be
    // checked right away.
    AddProjectSheet owners(AddProjectRoute::plain(AddProjectRoute::Kind::gitHub), projects.get(), picker, nullptr);
    EXPECT_TRUE(qobject_cast<GitHubOwnersPage*>(owners.stack()->topPage()));
    AddProjectSheet owner(AddProjectRoute::gitHubOwnerPage(QStringLiteral("ada")), projects.get(), picker, nullptr);
    EXPECT_TRUE(qobject_cast<GitHubOwnerRepositoriesView*>(owner.stack()->topPage()));

    GitHubRepository repository;
    repository.name = QStringLiteral("tool");
    repository.fullName = QStringLiteral("ada/tool");
    // Nothing listens there: the clone fails at once.
    repository.cloneURL = QStringLiteral("https://127.0.0.1:9/ada/tool.git");
    // Remembered before the sheet opens, so the page starts with this folder.
    const QString code = rememberedFolder(QStringLiteral("Code"));
    // Takes the name "tool" in that folder, which forces the page to propose "tool 2".
    environment.temp.makeFolder(QStringLiteral("Code/tool"));
    AddProjectSheet* sheet = openSheet(AddProjectRoute::gitHubRepositoryPage(repository));
    auto* page = qobject_cast<GitHubRepositoryDetailView*>(sheet->stack()->topPage());
    ASSERT_TRUE(page);
    auto* row = qobject_cast<NewProjectLocationSection*>(page->locationRow());
    ASSERT_TRUE(row) << "the page shows the folder the clone goes to";
    EXPECT_EQ(row->location(), code) << "the remembered folder";
    EXPECT_EQ(page->renamingNoteLabel()->text(),
              QStringLiteral("A project named \u201Ctool\u201D already exists, so this clones into \u201Ctool 2\u201D."));

    const QString elsewhere = environment.temp.makeFolder(QStringLiteral("Elsewhere"));
    QTest::mouseClick(row->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(picker->isAsking());
    picker->answer({elsewhere});
    // The note depends on the folder as well as the name: Code has a "tool" and Elsewhere has
    // none, so the note must be worked out again after each choice.
    EXPECT_EQ(row->location(), elsewhere);
    EXPECT_TRUE(page->renamingNoteLabel()->isHidden()) << "the name is free in the folder chosen now";

    QTest::mouseClick(page->cloneButton(), Qt::LeftButton);
    // The clone needs the event loop to report its end, so it is still running here even though it
    // is bound to fail.
    ASSERT_TRUE(page->isCloning());
    EXPECT_TRUE(sheet->isBusy()) << "the sheet cannot be left while the clone runs";
    EXPECT_FALSE(page->cloneButton()->isEnabled());
    // The folder is locked too, so the place shown stays the place the clone goes to.
    EXPECT_FALSE(row->chooseButton()->isEnabled());
    // Runs the event loop until the failure has come back; what follows checks that all that was
    // locked is free again.
    ASSERT_TRUE(waitUntil([&] { return !page->isCloning(); }));
    EXPECT_FALSE(page->failureLabel()->isHidden());
    EXPECT_FALSE(page->failureLabel()->text().isEmpty());
    EXPECT_TRUE(page->cloneButton()->isEnabled()) << "the person may try again";
    EXPECT_TRUE(row->chooseButton()->isEnabled());
    EXPECT_TRUE(sheet->isVisible()) << "a failure never leaves the page";
    EXPECT_FALSE(sheet->isBusy());
}

TEST_F(AddProjectSheetTest, WhileAPageWorksTheSheetStaysAndClosesOnceTheProjectIsMade)
{
    const QString code = rememberedFolder(QStringLiteral("Code"));
    AddProjectSheet* sheet = openSheet(AddProjectRoute::plain(AddProjectRoute::Kind::newRepository));
    // Opened at a route, the page is the stack's root rather than a page pushed above a list.
    auto* page = qobject_cast<CreateProjectView*>(sheet->stack()->root());
    ASSERT_TRUE(page);
    QTest::keyClicks(page->nameField(), QStringLiteral("Engine"));
    QTest::mouseClick(page->createButton()->button(), Qt::LeftButton);
    // Guards the checks below: if the creation were already over, they would say nothing about a
    // busy sheet.
    ASSERT_TRUE(sheet->isBusy());
    EXPECT_TRUE(sheet->closeButton()->fields().isDisabled);
    // Escape and closing the window reach a dialog by different paths, so each is tried while the
    // page is busy.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible()) << "neither Escape nor the window's close leaves a creation half done";

    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    // The sheet closes itself once the project is made, and does so as accepted, which tells it
    // apart from a person's cancel.
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(code + QStringLiteral("/Engine/.git")).isDir());
}

TEST_F(AddProjectSheetTest, APushedPageThatWorksCannotBeLeft)
{
    // Only the remembering matters here, so the returned path is not kept.
    rememberedFolder(QStringLiteral("Code"));
    AddProjectSheet* sheet = openSheet();
    QTest::mouseClick(sheet->listRow(QStringLiteral("Create Empty Repository…")), Qt::LeftButton);
    auto* page = qobject_cast<CreateProjectView*>(sheet->stack()->topPage());
    ASSERT_TRUE(page);
    // The page was pushed from the list, so there is a way back until the work starts.
    EXPECT_TRUE(sheet->stack()->backButton()->isVisible());
    QTest::keyClicks(page->nameField(), QStringLiteral("Engine"));
    // Called directly instead of through the button: the sheet must notice the work however it was
    // started.
    page->create();
    ASSERT_TRUE(page->isBusy());
    EXPECT_FALSE(sheet->stack()->backButton()->isVisible()) << "no way back while the creation runs";
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(AddProjectSheetTest, AddFilesCopiesThePickedFilesIntoProjectsAndCloses)
{
    const QString notes = environment.temp.filePath(QStringLiteral("Desk/notes.txt"));
    // filePath only builds a path and QFile does not create missing folders, so Desk has to be
    // made before the file is opened.
    environment.temp.makeFolder(QStringLiteral("Desk"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plans\n");
    file.close();

    AddProjectSheet* sheet = openSheet();
    QTest::mouseClick(sheet->listRow(QStringLiteral("Add Files…")), Qt::LeftButton);
    ASSERT_TRUE(picker->isAsking());
    EXPECT_EQ(picker->asked().last().selection, ProjectFilePicker::Selection::files);
    // Unlike the flows started from the menu, a cancel here returns the person to the list, where
    // another way can be chosen.
    picker->answer({});
    EXPECT_TRUE(sheet->isVisible()) << "a cancel leaves the sheet open";
    EXPECT_FALSE(shownAlert());

    QTest::mouseClick(sheet->listRow(QStringLiteral("Add Files…")), Qt::LeftButton);
    picker->answer({notes});
    // One answer was enough: the sheet goes straight to copying and asks for no place, although
    // none is remembered.
    EXPECT_TRUE(sheet->isBusy()) << "the copy runs on a worker; the sheet waits for it";
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    // With no folder remembered, the copy lands in the app's own projects folder, as notes.txt in
    // a project named notes.
    EXPECT_TRUE(QFileInfo(userProjects() + QStringLiteral("/notes/notes.txt")).isFile());
    EXPECT_TRUE(projects->projectNamed(QStringLiteral("notes")));
    // Two clicks give two events, though only the second led to a project.
    EXPECT_EQ(selectedOptions(), (QStringList{"files", "files"})) << "sent at once, also when cancelled";
}

TEST_F(AddProjectSheetTest, AFolderThatCannotBeAProjectIsRefusedInTheAlertAndTheSheetStays)
{
    AddProjectSheet* sheet = openSheet();
    QTest::mouseClick(sheet->listRow(QStringLiteral("Add Folder…")), Qt::LeftButton);
    EXPECT_EQ(picker->asked().last().selection, ProjectFilePicker::Selection::oneFolder);
    // The app's own folder, which contains the user's projects, is a folder that is never accepted
    // as one.
    picker->answer({environment.temp.filePath(QStringLiteral("app"))});
    // The refusal arrives through the event loop, so the alert is waited for instead of being
    // expected at once.
    ASSERT_TRUE(waitUntil([&] { return shownAlert() != nullptr; }));
    QMessageBox* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Could Not Add Project"));
    EXPECT_TRUE(alert->text().contains(QStringLiteral("can't be a project"))) << alert->text().toStdString();
    // As plain text, a folder name that looks like markup is shown as it is written.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(sheet->isVisible());
    // A refusal must end the busy state, or the sheet could no longer be closed.
    EXPECT_FALSE(sheet->isBusy());
    alert->buttons().first()->click();
    // Waiting until the alert is gone keeps it from being found by a test that runs later.
    EXPECT_TRUE(waitUntil([&] { return !shownAlert(); }));
}

} // namespace vosk::testing
