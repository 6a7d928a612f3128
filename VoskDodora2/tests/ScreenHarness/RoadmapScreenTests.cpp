/*
 * Drives the roadmap's screens in the running application: milestones go in through the model's
 * store, the chat starts one, and a click on the bubble this leaves in the chat opens the sheet
 * where cards, editor and mockup viewer are tried. Scripted answers stand in for the agent, and
 * each is queued before the start that uses it up. Results are checked in the widgets and by
 * reading the store again. The tests share one project, so its milestones pile up, and checks go
 * by id, by the end of the list or by the model's own count.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Roadmap/ProjectRoadmapSheet.h"
#include "Screens/Roadmap/RoadmapItemEditorView.h"
#include "Screens/Roadmap/RoadmapMockupCardPicture.h"
#include "Screens/Roadmap/RoadmapMockupViewer.h"
#include "Screens/Roadmap/ProjectRoadmapView.h"
#include "Screens/Roadmap/RoadmapItemStartBubble.h"
#include "Screens/Roadmap/RoadmapStartEntry.h"
#include "Screens/Roadmap/RoadmapStepChicklet.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Projects/ProjectModel.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vosk::screens {
namespace {

// A chat of the project "Quarry", whose roadmap holds two milestones, run
// against the fake model server.
class RoadmapScreenTest : public ScreenTest<RoadmapScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            // The branch name is given so that the machine's own git default for new repositories
            // has no say in it.
            git(session.makeProjectFolder(QStringLiteral("Quarry")), {"init", "-q", "-b", "main"});
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        // One object for the whole process, made on first use: launchOptions ties it to the model
        // server, and the test bodies later push their answers into the same one.
        static AgentRoundAnswers answers;
        return answers;
    }

    // Two milestones added to the project's roadmap through the store, as
    // the agent's tools add them, once the model shows them; the second has
    // one drawn mockup. The tests share the application and its project.
    static std::vector<RoadmapItem> addMilestones(ProjectRoadmapModel& model)
    {
        // A game not started yet, in a repository: a project the roadmap is offered for.
        RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), model.projectLocation());
        // The repository type was written through another store, so the model is told to read
        // again before its probe is awaited.
        model.reload();
        EXPECT_TRUE(waitUntil([&] { return model.probe().has_value(); })) << "the roadmap is not offered";
        const Roadmap stored = storeMilestones(model);
        // Waits for the whole stored roadmap and not just for a count, so that callers can compare
        // cards and sizes with the model straight away. A failure is only recorded here, since
        // gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return model.roadmap() == stored; })) << "the model never read the roadmap";
        // The new milestones are the last two, whatever earlier tests left in front of them: with
        // five items stored, this gives the fourth and the fifth.
        return {stored.items.end() - 2, stored.items.end()};
    }

    // Writes twice, first the milestones and then the picture, and returns the roadmap of the
    // second write. That is the state the model has to arrive at; the result of the first write
    // was made before the picture was there.
    static Roadmap storeMilestones(ProjectRoadmapModel& model)
    {
        // The id is the same on each call of this helper, so the picture is stored under the
        // milestone's id together with this one.
        const RoadmapMockup brief{QStringLiteral("mock-1"), QStringLiteral("Log list"), QStringLiteral("The stones."), {}};
        const Roadmap added = model.store().addItems({{QStringLiteral("Quarry map"), QStringLiteral("A map of the pits."),
                                                       QStringLiteral("map")},
                                                      {QStringLiteral("Stone log"), QStringLiteral("Which stone left when."),
                                                       QStringLiteral("ledger"), {brief}}});
        // Drawn as the image service's answer is stored: the store names the picture.
        QImage picture(300, 650, QImage::Format_RGB32);
        // One flat colour, so that a single pixel is enough to recognise the picture in the
        // viewer.
        picture.fill(QColor(30, 90, 160));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return model.store().storeMockupPicture(added.items.back().id, brief.id, png);
    }

    // The roadmap sheet, opened from the bubble of a started milestone.
    // Beside the list a wide chat opens its roadmap as a column; with less
    // room than a column needs it opens the sheet these tests drive.
    static void leaveNoRoomForAColumn(ChatScreen* screen)
    {
        if (ProjectWorkspaceView* workspace = workspaceOf(screen))
            workspace->setChatSideRoom(600);
        else
            ADD_FAILURE() << "the chat is in no workspace";
    }

    // Starts the milestone in the chat, waits for its bubble and clicks it. The result is null
    // when the bubble or the sheet doesn't show, so callers check it before use.
    static ProjectRoadmapSheet* openFromStartBubble(ChatScreen* screen, const RoadmapItem& item)
    {
        leaveNoRoomForAColumn(screen);
        // Queued before the start, so that the answer is ready when the request of the start
        // arrives.
        agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Built.")));
        EXPECT_TRUE(waitUntil([&] { return screen->viewModel().canStartRoadmapItem(); }));
        screen->viewModel().startRoadmapItem(item);
        RoadmapStartEntry* entry = waitFor<RoadmapStartEntry>();
        if (!entry)
            return nullptr;
        click(entry->bubble()->bubble());
        return waitFor<ProjectRoadmapSheet>();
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
    const RoadmapItem first = addMilestones(model).front();

    agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("The map is built.")));
    ASSERT_TRUE(waitUntil([&] { return screen->viewModel().canStartRoadmapItem(); }));
    screen->viewModel().startRoadmapItem(first);

    // Read without waiting: the new status has to be in the store by the time startRoadmapItem
    // returns.
    EXPECT_EQ(model.store().read().item(first.id)->status, RoadmapItemStatus::inProgress) << "roadmap.json";
    // The request goes out in its own time, so it is awaited. One and the same request must be an
    // agent round and carry both id and title; the id is needed because other tests add a "Quarry
    // map" too.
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
    // Has to come before the click, which picks column or sheet by the room there is at that
    // moment.
    leaveNoRoomForAColumn(screen);
    click(entry->bubble()->bubble());

    ProjectRoadmapSheet* sheet = waitFor<ProjectRoadmapSheet>();
    ASSERT_TRUE(sheet);
    // Compared with the model and not with two, as milestones of other tests may be in the same
    // roadmap.
    EXPECT_EQ(sheet->roadmapView()->cards().size(), qsizetype(model.roadmap().items.size()));
    RoadmapStepChicklet* card = sheet->roadmapView()->card(first.id);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Quarry map"));
    // A widget scrolled out of sight still counts as visible in Qt, but its visible region is
    // empty, so this shows that the card is really in view.
    EXPECT_FALSE(card->visibleRegion().isEmpty()) << "the roadmap opens at the started milestone";

    click(sheet->closeButton());
    EXPECT_TRUE(waitUntil([] { return find<ProjectRoadmapSheet>() == nullptr; }));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

// The steps build on each other: the second milestone is renamed, a new one is added behind it,
// and then the second one's mockup is opened and closed.
TEST_F(RoadmapScreenTest, TheEditorChangesAndAddsMilestonesAndAMockupOpensAndCloses)
{
    ChatScreen* screen = startNewChat(QStringLiteral("Quarry"));
    ASSERT_TRUE(screen);
    ProjectRoadmapModel& model = ProjectRoadmapModel::shared(screen->viewModel().project()->path());
    const std::vector<RoadmapItem> added = addMilestones(model);
    // The first milestone is started only to reach the sheet; the edits go to the second, which
    // stays unstarted.
    ProjectRoadmapSheet* sheet = openFromStartBubble(screen, added.front());
    ASSERT_TRUE(sheet);

    const QString second = added.back().id;
    click(sheet->roadmapView()->card(second)->editButton());
    auto* editor = waitFor<RoadmapItemEditorView>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Milestone"));
    EXPECT_TRUE(editor->saveButton()->fields().isDisabled);
    // With the old title selected, typing replaces it instead of adding to "Stone log".
    editor->titleField()->selectAll();
    type(editor->titleField(), QStringLiteral("Stone ledger"));
    ASSERT_FALSE(editor->saveButton()->fields().isDisabled);
    click(editor->saveButton());
    EXPECT_TRUE(waitUntil([] { return find<RoadmapItemEditorView>() == nullptr; }));
    EXPECT_EQ(model.store().read().item(second)->title, QStringLiteral("Stone ledger")) << "roadmap.json";
    // The card is looked up again on each poll, so the check holds even if the sheet builds new
    // cards after the change.
    ASSERT_TRUE(waitUntil([&] {
        RoadmapStepChicklet* card = sheet->roadmapView()->card(second);
        return card && card->titleLabel()->text() == QStringLiteral("Stone ledger");
    }));

    click(sheet->roadmapView()->addButton());
    // The first editor was seen to be gone, so this wait can't pick it up again.
    editor = waitFor<RoadmapItemEditorView>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New Milestone"));
    type(editor->titleField(), QStringLiteral("Weigh station"));
    type(editor->glyphField(), QStringLiteral("scales"));
    type(editor->descriptionField(), QStringLiteral("Weigh each cart."));
    click(editor->saveButton());
    EXPECT_TRUE(waitUntil([] { return find<RoadmapItemEditorView>() == nullptr; }));
    const Roadmap after = model.store().read();
    // Stops the test on a mismatch, before the lines below read the last two items.
    ASSERT_EQ(after.items.size(), model.roadmap().items.size());
    // The last but one item must be the second milestone, which was at the end until the new one
    // was added.
    EXPECT_EQ(after.items.rbegin()[1].id, second) << "added at the end";
    EXPECT_EQ(after.items.back().title, QStringLiteral("Weigh station"));
    EXPECT_EQ(after.items.back().glyph, QStringLiteral("scales"));

    RoadmapMockupCardPicture* picture = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        RoadmapStepChicklet* card = sheet->roadmapView()->card(second);
        return card && (picture = card->mockups()) != nullptr;
    }));
    sheet->roadmapView()->reveal(second);
    click(picture);
    auto* viewer = waitFor<RoadmapMockupViewer>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->titleLabel()->text(), QStringLiteral("Log list"));
    // Waits for the picture and for the viewer to cover its parent, as a screenshot taken earlier
    // could catch it half way.
    ASSERT_TRUE(waitUntil([&] { return viewer->picture().has_value() && viewer->geometry() == viewer->parentWidget()->rect(); }));
    // The picture fills its box: its blue shows in the box's middle.
    const Screenshot shot = Screenshot::of(viewer);
    EXPECT_TRUE(Screenshot::isNear(shot.pixel(viewer, viewer->pictureBox().center()), QColor(30, 90, 160), 12));
    press(viewer, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return find<RoadmapMockupViewer>() == nullptr; }));
}

} // namespace vosk::screens
