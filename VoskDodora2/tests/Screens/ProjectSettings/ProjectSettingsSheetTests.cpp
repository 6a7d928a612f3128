/*
 * Checks the settings sheet: a window-modal window with its own navigation stack, whose pages are
 * described by a path of destination values. Such a path can be given at construction to open the
 * sheet deeper than its root, and it follows when a row pushes a page. Two actions leave the
 * sheet, opening a chat and asking the agent, and their order relative to closing differs, which
 * the tests pin down. The chats, their artifacts, the window and the router come from the shared
 * fixture.
 */
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"

#include "Screens/Artifacts/ArtifactRow.h"
#include "Screens/Artifacts/ArtifactOpenChatButton.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/ProjectSettings/ProjectSettingsPage.h"

#include "Screens/Artifacts/ArtifactChats.h"

#include <QPushButton>
#include <QLabel>
#include <QTest>

namespace vosk::testing {
namespace {

using ProjectSettingsSheetTest = ArtifactChats;

// A plain test without the fixture, since comparing destinations needs no chats or files.
TEST(ProjectSettingsDestinationRules, PagesAreEqualByKindAndItem)
{
    const ArtifactItem plan{QStringLiteral("c1"), QStringLiteral("Roses"), QStringLiteral("plan.md"), QStringLiteral("/pad"),
                            QStringLiteral("/pad/plan.md")};
    // Differs from the plan in its path alone, so unequal destinations show that the item is
    // compared and not just the kind of page.
    ArtifactItem other = plan;
    other.path = QStringLiteral("other.md");
    EXPECT_EQ(ProjectSettingsDestination::artifacts(), ProjectSettingsDestination::artifacts());
    EXPECT_EQ(ProjectSettingsDestination::artifact(plan), ProjectSettingsDestination::artifact(plan));
    EXPECT_NE(ProjectSettingsDestination::artifact(plan), ProjectSettingsDestination::artifact(other));
    EXPECT_NE(ProjectSettingsDestination::artifact(plan), ProjectSettingsDestination::artifacts());
    // The stack compares its path's values as variants.
    EXPECT_EQ(QVariant::fromValue(ProjectSettingsDestination::artifact(plan)),
              QVariant::fromValue(ProjectSettingsDestination::artifact(plan)));
    // Variants holding a type without a usable comparison would not compare by value, so both the
    // equal and the unequal case are checked.
    EXPECT_NE(QVariant::fromValue(ProjectSettingsDestination::artifact(plan)),
              QVariant::fromValue(ProjectSettingsDestination::artifacts()));
}

TEST_F(ProjectSettingsSheetTest, TheRootShowsTheProjectAndItsArtifactsEntryPushesItsOwnList)
{
    writeArtifact(roses, "plan.md", 1000);
    // This artifact belongs to a chat outside the project. It is what makes the single row below
    // meaningful, as a list of all artifacts would have two.
    writeArtifact(loose, "draft.txt", 500);
    window.show();
    // The null argument means there is no agent to ask, and the empty path opens the sheet on its
    // root page.
    ProjectSettingsSheet sheet(projects->project(gardenID), nullptr, {}, &window, &router, services());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    sheet.show();
    EXPECT_EQ(sheet.stack()->depth(), 0);
    EXPECT_EQ(sheet.stack()->titleLabel()->text(), QStringLiteral("Project Details"));
    EXPECT_EQ(sheet.settingsPage()->nameLabel()->text(), QStringLiteral("Garden"));
    EXPECT_EQ(sheet.closeButton()->fields().title, QStringLiteral("Close"));
    EXPECT_EQ(sheet.closeButton()->fields().systemImage, QStringLiteral("xmark"));

    sheet.settingsPage()->artifactsEntry()->click();
    // The path is empty at the root and gains one value for the pushed page, in step with the
    // stack.
    EXPECT_EQ(sheet.path(), std::vector{ProjectSettingsDestination::artifacts()});
    auto* artifacts = qobject_cast<ArtifactsView*>(sheet.stack()->topPage());
    ASSERT_NE(artifacts, nullptr);
    EXPECT_EQ(sheet.stack()->titleLabel()->text(), QStringLiteral("Artifacts"));
    // The list is filled after the page appears, so its rows are read once loading has finished.
    ASSERT_TRUE(loaded(*artifacts));
    ASSERT_EQ(artifacts->rows().size(), 1) << "only the project's chats";
    EXPECT_EQ(artifacts->rows()[0]->item().chatID, roses);
    // With one project's artifacts there is nothing to group, so no headers are expected.
    EXPECT_TRUE(artifacts->sectionHeaders().isEmpty());
}

TEST_F(ProjectSettingsSheetTest, APresetPathOpensOnTheFileWithTheProjectsArtifactsOneStepBack)
{
    writeArtifact(roses, "plan.md", 1000);
    const ArtifactItem plan = itemFor(roses, QStringLiteral("Roses"), QStringLiteral("plan.md"));
    window.show();
    // The path lists the pages from the bottom up: the artifacts list, then the file. Together
    // they give a depth of 2, and one pop uncovers the list although the user did not pass through
    // it.
    ProjectSettingsSheet sheet(projects->project(gardenID), nullptr,
                               {ProjectSettingsDestination::artifacts(), ProjectSettingsDestination::artifact(plan)}, &window,
                               &router, services());
    sheet.show();
    ASSERT_EQ(sheet.stack()->depth(), 2);
    EXPECT_EQ(sheet.path(), (std::vector{ProjectSettingsDestination::artifacts(), ProjectSettingsDestination::artifact(plan)}));
    EXPECT_EQ(qobject_cast<ArtifactsView*>(sheet.stack()->topPage()), nullptr) << "the file is on top";

    sheet.stack()->pop();
    auto* artifacts = qobject_cast<ArtifactsView*>(sheet.stack()->topPage());
    ASSERT_NE(artifacts, nullptr);
    ASSERT_TRUE(loaded(*artifacts));
    ASSERT_EQ(artifacts->rows().size(), 1);

    // Opening a chat from the list closes the sheet first, then routes to the
    // chat with no window of its own: the front one takes it.
    QTest::mouseClick(artifacts->rows()[0]->openChatButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // The link names the project, the chat and "front" as its target window, and it waits in the
    // router to be picked up.
    EXPECT_EQ(router.pendingProjectLink(),
              (ProjectDeepLink{gardenID, ProjectDeepLinkAction::chat, roses, QStringLiteral("front")}));
}

TEST_F(ProjectSettingsSheetTest, AskingTheAgentHandsTheTextOverThenCloses)
{
    window.show();
    ProjectSettingsSheet without(projects->project(gardenID), nullptr, {}, &window, &router, services());
    without.show();
    EXPECT_FALSE(without.canAskAgent());
    // Without a handler the request is ignored. The sheet stays open, because closing it would
    // look as if the text had been passed on.
    without.askAgent(QStringLiteral("Fix it"));
    EXPECT_TRUE(without.isVisible());

    QStringList asked;
    // The handler refers to the sheet that is being constructed. That works because it is called
    // later, from askAgent(), when the sheet is complete.
    ProjectSettingsSheet sheet(
        projects->project(gardenID),
        [&](const QString& text) {
            // Handed over while the sheet is still up.
            asked.append(text + (sheet.isVisible() ? " (open)" : " (closed)"));
        },
        {}, &window, &router, services());
    sheet.show();
    EXPECT_TRUE(sheet.canAskAgent());
    sheet.askAgent(QStringLiteral("Fix it"));
    // The recorded suffix proves the order: the text arrived once, while the sheet was visible,
    // and the sheet closed after that. For a chat link it is the other way round.
    EXPECT_EQ(asked, QStringList{"Fix it (open)"});
    EXPECT_FALSE(sheet.isVisible());
}

} // namespace
} // namespace vosk::testing
