#include "Screens/Roadmap/ProjectRoadmapView.h"

#include "Core/Projects/ProjectRoadmapModel.h"
#include "Screens/Roadmap/ReadMoreText.h"
#include "Screens/Roadmap/RoadmapItemEditorView.h"
#include "Screens/Roadmap/RoadmapMockupCardPicture.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"
#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class ProjectRoadmapViewTest : public ::testing::Test {
protected:
    ProjectRoadmapViewTest()
    {
        RoadmapItem signIn = tests::roadmapTicket(QStringLiteral("a1"), QStringLiteral("Sign in"), RoadmapItemStatus::done);
        RoadmapItem feed = tests::roadmapTicket(QStringLiteral("b2"), QStringLiteral("Feed"), RoadmapItemStatus::inProgress);
        feed.mockups = {{QStringLiteral("m1"), QStringLiteral("Feed list"), QStringLiteral("Posts."), QStringLiteral("img-1")}};
        RoadmapItem profile = tests::roadmapTicket(QStringLiteral("c3"), QStringLiteral("Profile"));
        tests::writeProjectRoadmap(project, tests::roadmapOf({signIn, feed, profile}));
        tests::writeMockupPicture(project, QStringLiteral("img-1"));
        model.write(model.store().read());
    }
    ~ProjectRoadmapViewTest() override { QThreadPool::globalInstance()->waitForDone(); }

    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
    ProjectRoadmapModel model{project, false};
};

} // namespace

TEST_F(ProjectRoadmapViewTest, ShowsTheMilestonesInOrderAndStartsOnlyOpenOnes)
{
    std::vector<QString> started;
    QWidget window;
    window.resize(600, 800);
    ProjectRoadmapView view(model, {[&](const RoadmapItem& item) { started.push_back(item.id); }, [] { return true; }},
                            &window);
    view.resize(600, 800);
    window.show();

    ASSERT_EQ(view.cards().size(), 3);
    EXPECT_EQ(view.cards().at(0)->titleLabel()->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(view.cards().at(2)->titleLabel()->text(), QStringLiteral("Profile"));
    EXPECT_EQ(view.card(QStringLiteral("a1"))->startButton(), nullptr) << "a finished milestone";
    ASSERT_NE(view.card(QStringLiteral("b2"))->startButton(), nullptr);
    EXPECT_EQ(view.card(QStringLiteral("b2"))->startButton()->text(), QStringLiteral("Resume"));
    EXPECT_EQ(view.card(QStringLiteral("c3"))->startButton()->text(), QStringLiteral("Go"));
    ASSERT_NE(view.card(QStringLiteral("b2"))->mockups(), nullptr);
    EXPECT_TRUE(view.card(QStringLiteral("b2"))->mockups()->content().isBorderHighlighted);
    EXPECT_EQ(view.card(QStringLiteral("c3"))->mockups(), nullptr);
    EXPECT_EQ(view.card(QStringLiteral("c3"))->description()->text(),
              QStringLiteral("Profile as the person asked for it."));

    QTest::mouseClick(view.card(QStringLiteral("c3"))->startButton(), Qt::LeftButton);
    EXPECT_EQ(started, std::vector<QString>{QStringLiteral("c3")});
}

TEST_F(ProjectRoadmapViewTest, NoMilestoneStartsWhileTheChatCannotStartOne)
{
    ProjectRoadmapView view(model, {[](const RoadmapItem&) {}, [] { return false; }});
    for (RoadmapStepChicklet* card : view.cards())
        EXPECT_EQ(card->startButton(), nullptr);
}

TEST_F(ProjectRoadmapViewTest, EditOpensTheMilestonesEditorAndTheViewFollowsItsSave)
{
    QWidget window;
    window.resize(600, 800);
    ProjectRoadmapView view(model, {}, &window);
    window.show();
    QTest::mouseClick(view.card(QStringLiteral("c3"))->editButton(), Qt::LeftButton);
    RoadmapItemEditorView* editor = view.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("Milestone"));
    EXPECT_EQ(editor->titleField()->text(), QStringLiteral("Profile"));
    editor->titleField()->setText(QStringLiteral("Profile page"));
    editor->glyphField()->setText(QStringLiteral("person"));
    editor->save();
    EXPECT_EQ(view.card(QStringLiteral("c3"))->titleLabel()->text(), QStringLiteral("Profile page"));

    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    ASSERT_NE(view.editor(), nullptr);
    EXPECT_EQ(view.editor()->title(), QStringLiteral("New Milestone"));
}

} // namespace vosk::testing
