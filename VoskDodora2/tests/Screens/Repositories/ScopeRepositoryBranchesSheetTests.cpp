/*
 * Checks a sheet that reads one repository's branches and shows a loading text, an explanation or
 * the branches themselves, depending on how far the read got and how it went. The Git layer can
 * hold a named read, which lets a test look at the loading state before it releases the read and
 * waits for the result.
 */
#include "Screens/Repositories/ScopeRepositoryBranchesSheet.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Screens/Repositories/BranchRow.h"
#include "Screens/Repositories/BranchesSheet.h"
#include "Views/Controls/ContentUnavailableView.h"

#include "Core/Repositories/HeldRepositoryGit.h"
#include "Core/Repositories/RepositoryTesting.h"
#include "RunTask.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using testsupport::waitUntil;

class ScopeRepositoryBranchesSheetTest : public RepositoryModelTest {
protected:
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
    }

    ScopeRepositoryBranchesSheet* openSheet(const QString& folder, bool isLocked)
    {
        // The display name holds tags so that the tests can tell whether it is shown exactly as
        // given. The list after it becomes the project folders of the sheet's state.
        auto* sheet = new ScopeRepositoryBranchesSheet({folder, QStringLiteral("<i>app</i>"), {environment.temp.path()}},
                                                       isLocked, gitLayer, &window);
        // The sheet deletes itself once closed, so the tests watch it through a QPointer and do
        // not delete it themselves.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return sheet;
    }

    std::shared_ptr<HeldRepositoryGit> gitLayer = std::make_shared<HeldRepositoryGit>();
    QWidget window;
};

TEST_F(ScopeRepositoryBranchesSheetTest, AFolderWithoutARepositoryShowsLoadingThenWhyNothingShows)
{
    QPointer<ScopeRepositoryBranchesSheet> sheet = openSheet(environment.temp.makeFolder("work/plain"), false);
    EXPECT_EQ(sheet->content(), ScopeRepositoryBranchesSheet::Content::loading);
    EXPECT_TRUE(sheet->loadingLabel()->isVisible());
    EXPECT_EQ(sheet->loadingLabel()->text(), QStringLiteral("Loading <i>app</i>\u2026"));
    EXPECT_EQ(sheet->loadingLabel()->textFormat(), Qt::PlainText);

    // Loading has to end after a failed read too, or this wait would run out.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(sheet->content(), ScopeRepositoryBranchesSheet::Content::unavailable);
    EXPECT_TRUE(sheet->unavailableView()->isVisible());
    EXPECT_EQ(sheet->unavailableView()->titleLabel()->text(), QStringLiteral("Repository Unavailable"));
    EXPECT_EQ(sheet->unavailableView()->descriptionLabel()->text(),
              QStringLiteral("Couldn\u2019t load branches for <i>app</i>. Close this sheet and select the repository "
                             "again to retry."));
    EXPECT_EQ(sheet->branchesSheet(), nullptr);
}

TEST_F(ScopeRepositoryBranchesSheetTest, ARepositoryShowsItsBranchesOnceReadDisabledWhileLocked)
{
    const QString folder = repository("work/app");
    git(folder, {"branch", "-q", "topic"});
    // Set before the sheet opens, so that the read cannot finish before the loading state has been
    // checked.
    gitLayer->hold("branches");
    QPointer<ScopeRepositoryBranchesSheet> sheet = openSheet(folder, true);
    // A count of one means the read has begun and is being held.
    ASSERT_TRUE(waitUntil([&] { return gitLayer->waitingCount("branches") == 1; }));
    EXPECT_EQ(sheet->content(), ScopeRepositoryBranchesSheet::Content::loading);
    EXPECT_TRUE(sheet->loadingLabel()->isVisible());
    EXPECT_EQ(sheet->state()->projectFolders(), QStringList{environment.temp.path()});

    gitLayer->release("branches");
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(sheet->content(), ScopeRepositoryBranchesSheet::Content::branches);
    BranchesSheet* branches = sheet->branchesSheet();
    ASSERT_TRUE(branches);
    EXPECT_TRUE(branches->isVisible());
    EXPECT_FALSE(branches->isWindow());
    EXPECT_EQ(branches->repositoryNameLabel()->text(), QStringLiteral("<i>app</i>"));
    ASSERT_EQ(branches->branchRows().size(), 2);
    // The lock disables the branches but does not hide them: both rows, the first branch and
    // topic, are already there.
    EXPECT_FALSE(branches->isEnabled());

    sheet->setLocked(false);
    EXPECT_TRUE(branches->isEnabled());

    // Escape in the branches closes the whole sheet.
    QTest::keyClick(branches->branchRows()[0], Qt::Key_Escape);
    // Closing only schedules the deletion; delivering it here is what turns the pointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(sheet);
}

} // namespace
} // namespace vosk::testing
