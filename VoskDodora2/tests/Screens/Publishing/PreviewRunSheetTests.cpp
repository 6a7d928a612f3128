#include "Screens/Publishing/PreviewRunSheet.h"

#include "Core/Application/AppState.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Json/JsonText.h"
#include "Screens/Publishing/PublishFailureView.h"
#include "Screens/Publishing/PublishSteps.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"

#include "Support/PublishingBackendFixture.h"
#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using PreviewRunSheetShowingKind = PreviewRunSheetShowing::Kind;

// A repository no account has published: a build of it fails at once,
// here without an account (or without a backend).
const ScopedRepository orchard{QStringLiteral("."), QStringLiteral("/nowhere/Orchard"), QStringLiteral("/nowhere/Orchard"),
                               QStringLiteral(".")};

class PreviewRunSheetTest : public ::testing::Test {
protected:
    PreviewRunSheetTest() { window.resize(800, 600); }

    // The sheet over the window, its actions counted; Rebuild builds.
    PreviewRunSheet* open(bool isBuilding)
    {
        PreviewRunSheet::Actions actions;
        actions.onOpen = [this] { ++opens; };
        actions.onRebuild = [this] {
            ++rebuilds;
            model.publish(false, false, true);
        };
        actions.onAskAgent = [this](const QString& prompt) { asked.append(prompt); };
        sheet = std::make_unique<PreviewRunSheet>(model, isBuilding, std::move(actions), &window);
        sheet->open();
        return sheet.get();
    }

    QWidget window;
    PublishModel model{orchard};
    std::unique_ptr<PreviewRunSheet> sheet;
    int opens = 0;
    int rebuilds = 0;
    QStringList asked;
};

TEST_F(PreviewRunSheetTest, NothingBuiltOffersABuildAndNothingToOpen)
{
    PreviewRunSheet* shown = open(false);

    EXPECT_EQ(shown->showing().kind, PreviewRunSheetShowingKind::none);
    ASSERT_TRUE(shown->title() && shown->note());
    EXPECT_EQ(shown->title()->text(), QStringLiteral("No Preview Yet"));
    EXPECT_TRUE(shown->note()->text().startsWith(QStringLiteral("Build a private preview of ")));
    EXPECT_EQ(shown->openButton(), nullptr);
    ASSERT_TRUE(shown->rebuildButton() && shown->closeButton());
    EXPECT_EQ(shown->rebuildButton()->text(), QStringLiteral("Build Preview"));
    EXPECT_EQ(shown->rebuildButton()->kind(), SheetActionButton::Kind::prominent);
    EXPECT_EQ(shown->steps(), nullptr);
    EXPECT_EQ(shown->size(), QSize(PreviewRunSheet::sheetWidth, PreviewRunSheet::sheetHeight));
}

TEST_F(PreviewRunSheetTest, ABuildThatFailsShowsItsFailureAndOffersToRebuild)
{
    PreviewRunSheet* shown = open(false);
    ASSERT_TRUE(shown->rebuildButton());

    QTest::mouseClick(shown->rebuildButton(), Qt::LeftButton);

    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(shown->isBuilding());
    ASSERT_TRUE(model.phase() && model.phase()->failure()) << "a build without an account fails at once";
    EXPECT_EQ(shown->showing().kind, PreviewRunSheetShowingKind::failure);
    ASSERT_TRUE(shown->failureView());
    EXPECT_EQ(shown->failureView()->failure(), *model.phase()->failure());
    EXPECT_EQ(shown->failureView()->message()->text(), model.phase()->failure()->message);
    EXPECT_EQ(shown->title(), nullptr) << "the failure screen has its own heading";
    EXPECT_EQ(shown->openButton(), nullptr);
    ASSERT_TRUE(shown->rebuildButton());
    EXPECT_EQ(shown->rebuildButton()->text(), QStringLiteral("Rebuild"));
    EXPECT_EQ(shown->rebuildButton()->kind(), SheetActionButton::Kind::plain);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(PreviewRunSheetTest, AnEarlierBuildsFailureShowsOnlyInASheetThatFollowsTheBuild)
{
    model.publish(false, false, true);
    ASSERT_TRUE(model.phase() && model.phase()->failure());

    EXPECT_EQ(open(false)->showing().kind, PreviewRunSheetShowingKind::none) << "the failure is not this sheet's";
    EXPECT_EQ(open(true)->showing().kind, PreviewRunSheetShowingKind::failure);
    EXPECT_EQ(rebuilds, 0) << "opening builds nothing";
}

TEST_F(PreviewRunSheetTest, CloseDismissesTheSheetAndOpensNothing)
{
    PreviewRunSheet* shown = open(false);
    ASSERT_TRUE(shown->isVisible() && shown->closeButton());

    QTest::mouseClick(shown->closeButton(), Qt::LeftButton);

    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(shown->result(), QDialog::Rejected);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(rebuilds, 0);
}

// Preview 4 of the project's "Site", stored for the account signed in to
// the publishing fake on loopback, which builds the next one.
class PreviewRunSheetOverAStoredPreviewTest : public PublishingBackendFixture {
protected:
    PreviewRunSheetOverAStoredPreviewTest()
    {
        signInToPublishing();
        const duzudevi::Json preview{{"number", 4}, {"link", "https://v4.preview.example/"}, {"isLive", false}};
        environment.temp.writeFile(QStringLiteral("app/ZRMeta/Shop/") + PublishProjectStore::fileName,
                                   duzudevi::JsonText::pretty({{"repositories", {{"Site", {{"7", projectID.toStdString()}}}}},
                                                               {"previews", {{"Site", {{"7", preview}}}}}}));
        environment.temp.writeFile(QStringLiteral("projects/Shop/Site/index.html"), "<h1>Shop</h1>");
        model = std::make_unique<PublishModel>(site, PublishModel::Services{&tasks, &notifications});
        window.resize(800, 600);
    }
    ~PreviewRunSheetOverAStoredPreviewTest() override
    {
        sheet.reset();
        testsupport::waitUntil([this] { return tasks.isEmpty(); });
    }

    PreviewRunSheet* open(bool isBuilding)
    {
        PreviewRunSheet::Actions actions;
        actions.onOpen = [this] { ++opens; };
        actions.onRebuild = [this] { model->publish(false, false, true); };
        sheet = std::make_unique<PreviewRunSheet>(*model, isBuilding, std::move(actions), &window);
        sheet->open();
        return sheet.get();
    }

    tests::ScopedProjectsEnvironment environment;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    ScopedRepository site{QStringLiteral("Site"), environment.temp.makeFolder(QStringLiteral("projects/Shop/Site")), shop,
                          QStringLiteral("Site")};
    QString projectID = publishing.addProject(QStringLiteral("Site"));
    AgentBackgroundTasks tasks;
    AppState appState{true};
    CompletionNotificationController notifications{appState, std::make_shared<RecordingNotificationCenter>()};
    std::unique_ptr<PublishModel> model;
    QWidget window;
    std::unique_ptr<PreviewRunSheet> sheet;
    int opens = 0;
};

TEST_F(PreviewRunSheetOverAStoredPreviewTest, ItOffersTheStoredPreviewOrARebuildThatShowsItsStepsThenTheNewOne)
{
    PreviewRunSheet* shown = open(false);
    ASSERT_EQ(shown->showing().kind, PreviewRunSheetShowingKind::earlier);
    ASSERT_TRUE(shown->title() && shown->note() && shown->openButton() && shown->rebuildButton() && shown->closeButton());
    EXPECT_EQ(shown->title()->text(), QStringLiteral("Preview of Site"));
    EXPECT_EQ(shown->openButton()->text(), QStringLiteral("Open Preview"));
    EXPECT_EQ(shown->openButton()->kind(), SheetActionButton::Kind::prominent);
    EXPECT_EQ(shown->rebuildButton()->text(), QStringLiteral("Rebuild"));
    QTest::mouseClick(shown->openButton(), Qt::LeftButton);
    EXPECT_EQ(opens, 1);

    QTest::mouseClick(shown->rebuildButton(), Qt::LeftButton);
    EXPECT_EQ(shown->showing().kind, PreviewRunSheetShowingKind::building);
    ASSERT_TRUE(shown->steps() && shown->title());
    EXPECT_EQ(shown->title()->text(), QStringLiteral("Building a Preview"));
    EXPECT_EQ(shown->steps()->rows().size(), 4u) << "a preview does not go live";
    EXPECT_EQ(shown->openButton(), nullptr) << "nothing new to open while it builds";
    ASSERT_TRUE(shown->closeButton()) << "the build goes on when the sheet closes";

    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isPublishing(); }));
    ASSERT_EQ(shown->showing().kind, PreviewRunSheetShowingKind::ready) << (model->phase() && model->phase()->failure()
                                                           ? model->phase()->failure()->message.toStdString()
                                                           : std::string());
    ASSERT_TRUE(model->preview());
    EXPECT_NE(model->preview()->number, 4) << "a new version was built";
    ASSERT_TRUE(shown->title() && shown->openButton());
    EXPECT_EQ(shown->title()->text(), QStringLiteral("Preview Ready"));
    EXPECT_EQ(shown->rebuildButton(), nullptr);
}

} // namespace
} // namespace vosk::testing
