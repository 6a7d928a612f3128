/*
 * Drives the sheet over real git repositories: the state loads the folder, the sheet is presented
 * on it, and results are read back by running git. The check for changes and the creation of a
 * branch finish later, so the tests wait on conditions instead of reading at once. A sheet that
 * succeeds closes and deletes itself, so it is held through a QPointer that may turn null during a
 * wait.
 */
#include "Screens/Repositories/NewBranchSheet.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::runTask;
using testsupport::waitUntil;

QStringList itemsOf(const QComboBox* picker)
{
    QStringList items;
    for (int index = 0; index < picker->count(); ++index)
        items.append(picker->itemText(index));
    return items;
}

class NewBranchSheetTest : public RepositoryModelTest {
protected:
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
    }

    // The sheet deletes itself once closed.
    QPointer<NewBranchSheet> openSheet(const QString& folder)
    {
        // The state has to know the repository before the sheet is made from it. The wait below
        // lets the check for changes finish, as the tests read hasChanges() straight away.
        runTask(state.load(folder));
        QPointer<NewBranchSheet> sheet = NewBranchSheet::present(&state, &window);
        EXPECT_TRUE(waitUntil([&] { return sheet->hasCheckedChanges(); }));
        return sheet;
    }

    QWidget window;
    ProjectBranchState state;
};

TEST_F(NewBranchSheetTest, MakesATrimmedBranchThatLeavesTheChangesOnMainAndCloses)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "-q", "older"});
    // An uncommitted edit is what makes hasChanges() true and the choice about bringing changes
    // visible.
    writeFile(folder, "README.md", "changed\n");
    QPointer<NewBranchSheet> sheet = openSheet(folder);

    EXPECT_EQ(sheet->base(), QStringLiteral("main"));
    EXPECT_EQ(itemsOf(sheet->startPointPicker()), (QStringList{"main", "older"}));
    EXPECT_EQ(sheet->startPointPicker()->currentText(), QStringLiteral("main"));
    ASSERT_TRUE(sheet->hasChanges());
    EXPECT_FALSE(sheet->bringChangesButton()->isHidden());
    EXPECT_TRUE(sheet->footer()->isHidden());
    EXPECT_TRUE(sheet->createButton()->fields().isDisabled);

    // Changes are brought along by default; this click turns that off, which brings up the footer.
    sheet->bringChangesButton()->click();
    EXPECT_FALSE(sheet->bringsChanges());
    EXPECT_EQ(sheet->footer()->text(), QStringLiteral("They stay on main and come back when you switch to it."));
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  feature/login \t"));
    EXPECT_FALSE(sheet->createButton()->fields().isDisabled);
    QSignalSpy accepted(sheet.data(), &QDialog::accepted);
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);

    EXPECT_TRUE(sheet->createButton()->fields().isLoading);
    // The order of the two conditions matters: once the sheet has deleted itself the pointer is
    // null, and isVisible() must not be called through it.
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "feature/login");
    // An empty status means the README edit did not follow to the new branch.
    EXPECT_EQ(git(folder, {"status", "--porcelain"}), "");
    // They come back with a switch to main.
    runTask(state.switchBranch("main", false));
    EXPECT_EQ(readFile(folder, "README.md"), "changed\n");
}

TEST_F(NewBranchSheetTest, ANameGitRefusesStaysWithItsMessageInRed)
{
    const QString folder = repository("work/app");
    QPointer<NewBranchSheet> sheet = openSheet(folder);
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_TRUE(sheet->bringChangesButton()->isHidden());

    sheet->nameField()->setText(QStringLiteral("bad..name"));
    sheet->create();
    ASSERT_TRUE(waitUntil([&] { return !sheet->errorLabel()->isHidden(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->errorLabel()->text().isEmpty());
    // Plain text keeps anything in the message that looks like markup from being rendered.
    EXPECT_EQ(sheet->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("bad..name"));
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "main");

    // The next attempt clears the message first.
    sheet->nameField()->setText(QStringLiteral("good"));
    sheet->create();
    // Read before any wait, so it is create() itself that has to hide the old message, not the
    // success that comes later.
    EXPECT_TRUE(sheet->errorLabel()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(git(folder, {"branch", "--show-current"}), "good");
}

TEST_F(NewBranchSheetTest, AnUnbornHeadOffersNoStartAndSpacesCreateNothing)
{
    const QString folder = emptyRepository("work/app");
    QPointer<NewBranchSheet> sheet = openSheet(folder);
    EXPECT_TRUE(sheet->startPointRow()->isHidden());
    EXPECT_EQ(sheet->base(), QString());

    sheet->nameField()->setText(QStringLiteral("   "));
    EXPECT_TRUE(sheet->createButton()->fields().isDisabled);
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // Return reaches the field even though the button is disabled, so the missing activity shows
    // that no creation was started.
    EXPECT_FALSE(state.activity().has_value());
    EXPECT_TRUE(sheet->isVisible());
    sheet->close();
}

TEST_F(NewBranchSheetTest, ADetachedHeadStartsFromHEAD)
{
    const QString folder = repository("work/app");
    // The second commit makes HEAD~1 and main differ. The final comparison with main~1 can then
    // tell a branch begun at the detached HEAD from one begun at main.
    commitFile(folder, "notes.txt", "two\n", "Two");
    git(folder, {"switch", "-q", "--detach", "HEAD~1"});
    QPointer<NewBranchSheet> sheet = openSheet(folder);
    EXPECT_EQ(sheet->base(), QStringLiteral("HEAD"));
    EXPECT_EQ(itemsOf(sheet->startPointPicker()), (QStringList{"HEAD", "main"}));

    sheet->nameField()->setText(QStringLiteral("from-detached"));
    sheet->create();
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    EXPECT_EQ(git(folder, {"rev-parse", "from-detached"}), git(folder, {"rev-parse", "main~1"}));
}

} // namespace
} // namespace vosk::testing
