#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarEditing.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Repositories/BranchButton.h"
#include "Screens/Repositories/BranchRow.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Screens/Repositories/ScopeBranchButton.h"
#include "Screens/Repositories/ScopeRepositoryBranchesSheet.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Views/Controls/ContentUnavailableView.h"

#include "RunTask.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <memory>

// The branch chip and the repository picker placed in the launched window
// as a bar places them, on real repositories: the sheets they open and what
// those show of which repository.
namespace vosk::screens {
namespace {


// A repository on main with one commit and a second branch.
void makeRepository(const QString& folder, const QString& otherBranch)
{
    git(folder, {"init", "-q", "-b", "main"});
    git(folder, {"commit", "-q", "--allow-empty", "-m", "First"});
    git(folder, {"branch", "-q", otherBranch});
}

QStringList namesOf(const QList<BranchRow*>& rows)
{
    QStringList names;
    for (const BranchRow* row : rows)
        names.append(row->content().name);
    return names;
}

// The projects "Harbor" and "Quay", repositories with a "topic" and a
// "release" branch, and "Loose", a folder that holds no repository.
class BranchChipScreenTest : public ScreenTest<BranchChipScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            makeRepository(session.makeProjectFolder("Harbor"), "topic");
            makeRepository(session.makeProjectFolder("Quay"), "release");
            session.makeProjectFolder("Loose");
        }};
    }

protected:
    static QString folder(const QString& project) { return app().makeProjectFolder(project); }

    static ScopedRepository repositoryOf(const QString& project)
    {
        return {"../" + project, folder(project), folder(project), QStringLiteral(".")};
    }

    // The control placed in an empty stretch of the window above the
    // message field, as a bar there would hold it.
    template<class Control>
    static void place(Control* control, QWidget* window)
    {
        control->adjustSize();
        control->move(window->width() / 2, window->height() * 2 / 3);
        control->raise();
        control->show();
    }

    // The repository chosen in the picker's menu; the sheet it opened.
    static ScopeRepositoryBranchesSheet* choose(ScopeBranchButton* picker, const QString& title)
    {
        if (!activate(picker))
            return nullptr;
        click(picker);
        if (!chooseMenuEntry(title))
            return nullptr;
        return picker->repositorySheet();
    }
};

TEST_F(BranchChipScreenTest, TheChipOpensTheBranchesOfItsOwnersState)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ProjectBranchState state;
    state.setProjectFolders({folder("Harbor")});
    testsupport::runTask(state.load(folder("Harbor")));
    auto chip = std::make_unique<BranchButton>(&state, false, window);
    place(chip.get(), window);
    EXPECT_EQ(chip->textLabel()->fullText(), QStringLiteral("main"));
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Branch main"));
    // Its symbol and its text are drawn in the window, in the text's colour.
    const QColor ink = chip->palette().color(QPalette::WindowText);
    const Screenshot shown = Screenshot::of(window);
    EXPECT_GT(shown.countNear(chip->symbol(), chip->symbol()->rect(), ink, 60), 0);
    EXPECT_GT(shown.countNear(chip->textLabel(), chip->textLabel()->rect(), ink, 60), 0);

    ASSERT_TRUE(activate(chip.get()));
    click(chip.get());
    QPointer<BranchesSheet> sheet = chip->branchesSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(namesOf(sheet->branchRows()), (QStringList{"main", "topic"}));

    // The sheet's switch runs on the owner's state: the chip follows.
    click(sheet->branchRows()[1]);
    ASSERT_TRUE(waitUntil([&] { return !state.activity() && chip->textLabel()->fullText() == "topic"; }));
    EXPECT_EQ(git(folder("Harbor"), {"branch", "--show-current"}), "topic");
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Branch topic"));

    sheet->close();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    git(folder("Harbor"), {"switch", "-q", "main"});
}

TEST_F(BranchChipScreenTest, ThePickerOpensANewSheetForEachRepositoryItIsGiven)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    auto picker = std::make_unique<ScopeBranchButton>(
        std::vector<ScopedRepository>{repositoryOf("Loose"), repositoryOf("Harbor"), repositoryOf("Quay")}, window);
    place(picker.get(), window);
    ASSERT_TRUE(picker->isEnabled());

    // A folder without a repository: the loading text, then the notice.
    QPointer<ScopeRepositoryBranchesSheet> sheet = choose(picker.get(), "Loose");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->content(), ScopeRepositoryBranchesSheet::Content::loading);
    EXPECT_TRUE(sheet->loadingLabel()->isVisible());
    EXPECT_EQ(sheet->loadingLabel()->text(), QStringLiteral("Loading Loose\u2026"));
    ASSERT_TRUE(waitUntil([&] { return sheet->unavailableView()->isVisible(); }));
    EXPECT_EQ(sheet->unavailableView()->titleLabel()->text(), QStringLiteral("Repository Unavailable"));
    EXPECT_EQ(sheet->unavailableView()->descriptionLabel()->text(),
              QStringLiteral("Couldn\u2019t load branches for Loose. Close this sheet and select the repository again "
                             "to retry."));
    sheet->close();
    ASSERT_TRUE(waitUntil([&] { return (!sheet || !sheet->isVisible()) && !picker->selectedRepository(); }));

    sheet = choose(picker.get(), "Harbor");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet->branchesSheet() && sheet->branchesSheet()->isVisible(); }));
    EXPECT_EQ(namesOf(sheet->branchesSheet()->branchRows()), (QStringList{"main", "topic"}));
    EXPECT_EQ(sheet->branchesSheet()->repositoryNameLabel()->text(), QStringLiteral("Harbor"));
    sheet->close();
    ASSERT_TRUE(waitUntil([&] { return (!sheet || !sheet->isVisible()) && !picker->selectedRepository(); }));

    // The second repository gets a sheet and a new, empty state of its own.
    sheet = choose(picker.get(), "Quay");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->content(), ScopeRepositoryBranchesSheet::Content::loading);
    EXPECT_EQ(sheet->state()->head(), std::nullopt);
    EXPECT_EQ(sheet->branchesSheet(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return sheet->branchesSheet() && sheet->branchesSheet()->isVisible(); }));
    EXPECT_EQ(namesOf(sheet->branchesSheet()->branchRows()), (QStringList{"main", "release"}));
    EXPECT_EQ(sheet->branchesSheet()->repositoryNameLabel()->text(), QStringLiteral("Quay"));
    sheet->close();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
}

// The project "Ledger", whose folder is itself a repository on main, with a
// chat of it on disk.
class FilesBarBranchScreenTest : public ScreenTest<FilesBarBranchScreenTest> {
public:
    static inline const QString ledgerID = QStringLiteral("5EED0000-0000-4000-8000-0000000000F1");
    static inline const QString chatID = QStringLiteral("ledger-sums");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Ledger"), ledgerID, {{chatID, QStringLiteral("Sums"), 300}});
            makeRepository(session.makeProjectFolder(QStringLiteral("Ledger")), QStringLiteral("audit"));
        }};
    }
};

TEST_F(FilesBarBranchScreenTest, TheFilesPanesBarShowsTheBranchNameWholeWhereItHasTheRoom)
{
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ASSERT_TRUE(openChatRow(chatID));
    ASSERT_TRUE(chooseMenuCommand(window, QStringLiteral("View"), QStringLiteral("Files")));
    auto* bar = waitFor<QWidget>(QStringLiteral("workspaceFilesBottomBar"));
    ASSERT_TRUE(bar);
    BranchButton* chip = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        chip = bar->findChild<BranchButton*>();
        return chip && chip->isVisible() && chip->textLabel()->fullText() == QStringLiteral("main");
    })) << "the Files pane's bar shows no chip of the branch";

    // Its bar leaves it the width it asks for, and that holds the name. The
    // bar lays the chip out on a later turn of the event loop than it shows it.
    EXPECT_TRUE(waitUntil([&] {
        return chip->textLabel()->text() == QStringLiteral("main") && chip->size() == chip->sizeHint();
    })) << "shown as \"" << chip->textLabel()->text().toStdString() << "\" in a chip " << chip->width() << " wide";
    EXPECT_EQ(chip->size(), chip->sizeHint());
    EXPECT_TRUE(bar->rect().contains(chip->geometry())) << "the chip lies outside its bar";
    const QColor ink = chip->palette().color(QPalette::WindowText);
    const Screenshot shown = Screenshot::of(window);
    EXPECT_GT(shown.countNear(chip->textLabel(), chip->textLabel()->rect(), ink, 60), 20) << "the name is not drawn";
}

} // namespace
} // namespace vosk::screens
