#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Projects/ProjectRoadmapModel.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Roadmap/ProjectRoadmapSheet.h"
#include "Screens/Roadmap/ProjectRoadmapView.h"
#include "Screens/Roadmap/RoadmapItemStartBubble.h"
#include "Screens/Roadmap/RoadmapStartEntry.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Projects/ProjectModel.h"

#include <QLabel>

namespace vosk::screens {
namespace {

// A chat of the project "Quarry", whose roadmap holds two milestones, run
// against the fake model server.
class RoadmapScreenTest : public ScreenTest<RoadmapScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(QStringLiteral("Quarry"));
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }

    // The project's roadmap, stored through the store as the agent's tools store it.
    static Roadmap storeRoadmap(ProjectRoadmapModel& model)
    {
        return model.store().addItems({{QStringLiteral("Quarry map"), QStringLiteral("A map of the pits."),
                                        QStringLiteral("map")},
                                       {QStringLiteral("Stone log"), QStringLiteral("Which stone left when."),
                                        QStringLiteral("ledger")}});
    }
};

} // namespace

// The workspace's status bar is placed by a later change; the test starts
// the milestone through the same action of the chat that its Go calls.
TEST_F(RoadmapScreenTest, AStartedMilestonesBubbleOpensTheRoadmapAtIt)
{
    ChatScreen* screen = startNewChat(QStringLiteral("Quarry"));
    ASSERT_TRUE(screen);
    const QString folder = screen->viewModel().project()->path();
    ProjectRoadmapModel& model = ProjectRoadmapModel::shared(folder);
    const Roadmap stored = storeRoadmap(model);
    const RoadmapItem first = stored.items.front();
    ASSERT_TRUE(waitUntil([&] { return model.roadmap().items.size() == 2; })) << "the model never read the roadmap";

    agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("The map is built.")));
    ASSERT_TRUE(waitUntil([&] { return screen->viewModel().canStartRoadmapItem(); }));
    screen->viewModel().startRoadmapItem(first);

    EXPECT_EQ(model.store().read().item(first.id)->status, RoadmapItemStatus::inProgress) << "roadmap.json";
    ASSERT_TRUE(waitUntil([&] {
        for (const testsupport::HttpRequest& request : app().modelServer().requests()) {
            if (AgentRoundAnswers::isAgentRound(request) && request.body.contains(first.id.toUtf8()) &&
                request.body.contains("Quarry map"))
                return true;
        }
        return false;
    })) << "no request asked the model to build the milestone";

    RoadmapStartEntry* entry = waitFor<RoadmapStartEntry>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->bubble()->titleLabel()->text(), QStringLiteral("Quarry map"));
    EXPECT_EQ(entry->bubble()->captionLabel()->text().toUpper(), QStringLiteral("ROADMAP MILESTONE"));
    ASSERT_TRUE(entry->bubble()->chevron()) << "the bubble opens the roadmap";
    click(entry->bubble()->bubble());

    ProjectRoadmapSheet* sheet = waitFor<ProjectRoadmapSheet>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->roadmapView()->cards().size(), 2);
    RoadmapStepChicklet* card = sheet->roadmapView()->card(first.id);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Quarry map"));
    EXPECT_FALSE(card->visibleRegion().isEmpty()) << "the roadmap opens at the started milestone";

    click(sheet->closeButton());
    EXPECT_TRUE(waitUntil([] { return find<ProjectRoadmapSheet>() == nullptr; }));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

} // namespace vosk::screens
