/*
 * Checks the cards that ProjectRoadmapView makes from a ProjectRoadmapModel, the buttons they
 * offer and the editor they open. The first tests share a project with a finished, a started and
 * an untouched milestone, and pass in callbacks that start a milestone or withhold its start
 * button. The later ones fill a model with their own milestones to check layout: which cards exist
 * at a scroll position, and how one card's growth moves the next.
 */
#include "Screens/Roadmap/ProjectRoadmapView.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/ReadMoreText.h"
#include "Screens/Roadmap/RoadmapItemEditorView.h"
#include "Screens/Roadmap/RoadmapMockupCardPicture.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"
#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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
        // This is the one milestone with a mockup, and its picture identifier matches the picture
        // written below.
        feed.mockups = {{QStringLiteral("m1"), QStringLiteral("Feed list"), QStringLiteral("Posts."), QStringLiteral("img-1")}};
        RoadmapItem profile = tests::roadmapTicket(QStringLiteral("c3"), QStringLiteral("Profile"));
        tests::writeProjectRoadmap(project, tests::roadmapOf({signIn, feed, profile}));
        tests::writeMockupPicture(project, QStringLiteral("img-1"));
        // The roadmap was written to the project's folder without the model's knowledge; reading
        // it through the store and writing it back puts it into the model.
        model.write(model.store().read());
    }
    // Work still queued on the global pool could touch the project or the model. This body runs
    // before the members are destroyed, so waiting here lets such work finish while they exist.
    ~ProjectRoadmapViewTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // Order matters: the project folder comes from the environment and the model is built on that
    // folder, so they are created in this order and destroyed in reverse.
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
    // The first callback receives the milestone to start, the second says whether the chat can
    // start one at all.
    ProjectRoadmapView view(model, {[&](const RoadmapItem& item) { started.push_back(item.id); }, [] { return true; }},
                            &window);
    view.resize(600, 800);
    window.show();

    ASSERT_EQ(view.cards().size(), 3);
    EXPECT_EQ(view.cards().at(0)->titleLabel()->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(view.cards().at(2)->titleLabel()->text(), QStringLiteral("Profile"));
    EXPECT_EQ(view.card(QStringLiteral("a1"))->startButton(), nullptr) << "a finished milestone";
    // The label follows the status: a milestone in progress offers to resume, an untouched one to
    // go.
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

TEST_F(ProjectRoadmapViewTest, AMilestoneAnotherChatBuildsOffersNoStart)
{
    // The third callback names the milestones under way in another chat. "b2" would otherwise
    // offer "Resume", and "c3" keeps its button, so the check is made per milestone.
    ProjectRoadmapView view(model, {[](const RoadmapItem&) {}, [] { return true; },
                                    [](const QString& itemID) { return itemID == QStringLiteral("b2"); }});
    EXPECT_EQ(view.card(QStringLiteral("b2"))->startButton(), nullptr);
    EXPECT_NE(view.card(QStringLiteral("c3"))->startButton(), nullptr);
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
    // Icon words are filled in as well, because a draft that leaves them blank cannot be saved.
    editor->glyphField()->setText(QStringLiteral("person"));
    editor->save();
    // The card is looked up again by its identifier, so the check holds whether the view updates
    // the old card or replaces it.
    EXPECT_EQ(view.card(QStringLiteral("c3"))->titleLabel()->text(), QStringLiteral("Profile page"));

    QTest::mouseClick(view.addButton(), Qt::LeftButton);
    // The editor is asked for afresh too; its title tells the new one from the one just saved.
    ASSERT_NE(view.editor(), nullptr);
    EXPECT_EQ(view.editor()->title(), QStringLiteral("New Milestone"));
}

// A long roadmap makes cards only for the milestones near the view, and
// for the others as they come near.
TEST(ProjectRoadmapViewLongTest, MakesCardsOnlyNearTheViewAndMoreAsItScrolls)
{
    std::vector<RoadmapItem> items;
    for (int index = 0; index < 120; ++index)
        items.push_back(tests::roadmapTicket(QStringLiteral("t%1").arg(index), QStringLiteral("Milestone %1").arg(index)));
    ProjectRoadmapModel model(QString(), true);
    model.write(tests::roadmapOf(items));
    ProjectRoadmapView view(model, {});
    view.resize(600, 500);
    view.show();

    // The exact number depends on card height and font, so the test sets bounds: some cards, but
    // fewer than 40 for 120 milestones.
    const qsizetype first = view.cards().size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 40) << "cards for the milestones near the view only";
    EXPECT_EQ(view.cards().front()->itemID(), QStringLiteral("t0"));
    EXPECT_EQ(view.card(QStringLiteral("t119")), nullptr);

    QScrollBar* bar = view.findChild<QScrollArea*>()->verticalScrollBar();
    // Jumping straight to the end must produce the last card within this call, as no events are
    // processed before it is looked up.
    bar->setValue(bar->maximum());
    RoadmapStepChicklet* last = view.card(QStringLiteral("t119"));
    ASSERT_NE(last, nullptr) << "the last milestone got its card as it came into view";
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    EXPECT_EQ(last->titleLabel()->text(), QStringLiteral("Milestone 119"));

    // The jump passed over the middle of the roadmap, so "t60" may have no card yet; revealing it
    // has to make the card and scroll to it.
    view.reveal(QStringLiteral("t60"));
    RoadmapStepChicklet* middle = view.card(QStringLiteral("t60"));
    ASSERT_NE(middle, nullptr);
    EXPECT_FALSE(middle->visibleRegion().isEmpty()) << "revealed";
    // Even after visits to the start, the end and the middle, some milestones remain without a
    // card.
    EXPECT_LT(view.cards().size(), qsizetype(items.size()));

    // Cards are laid one under the other in roadmap order, without overlap.
    const QList<RoadmapStepChicklet*> made = view.cards();
    for (qsizetype index = 1; index < made.size(); ++index)
        EXPECT_GE(made[index]->geometry().top(), made[index - 1]->geometry().bottom()) << index;
}

TEST(ProjectRoadmapViewLongTest, ACardWhoseDescriptionOpensPushesTheNextDown)
{
    RoadmapItem first = tests::roadmapTicket(QStringLiteral("t0"), QStringLiteral("Quarry map"));
    // Long enough to be cut at this width; the next assertions depend on the text starting out
    // collapsed.
    first.description = QStringLiteral("A map of every pit and path in the quarry, ").repeated(12);
    const RoadmapItem second = tests::roadmapTicket(QStringLiteral("t1"), QStringLiteral("Stone log"));
    ProjectRoadmapModel model(QString(), true);
    model.write(tests::roadmapOf({first, second}));
    ProjectRoadmapView view(model, {});
    view.resize(600, 700);
    view.show();
    RoadmapStepChicklet* opened = view.card(QStringLiteral("t0"));
    ASSERT_NE(opened, nullptr);
    // shownPrefix() is empty when the whole text shows, so a value here means the description is
    // cut.
    ASSERT_TRUE(opened->description()->shownPrefix()) << "cut after three lines";
    const int closedHeight = opened->height();

    opened->description()->setExpanded(true);
    // Layout changes can arrive as posted events; without this turn the card could still have its
    // closed height.
    QCoreApplication::processEvents();
    EXPECT_GT(opened->height(), closedHeight);
    EXPECT_GE(view.card(QStringLiteral("t1"))->geometry().top(), opened->geometry().bottom());
}

} // namespace vosk::testing
