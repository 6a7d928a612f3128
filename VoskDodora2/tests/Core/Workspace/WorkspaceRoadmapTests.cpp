/*
 * Drives WorkspaceRoadmap over a real project folder and checks what it does to the shared
 * WorkspaceState and which analytics events it sends. One fixture wires the state, roadmap model,
 * columns and viewings together, so an action on any of them can reach the others. A test acts
 * through the roadmap, the state, the chat or the roadmap file, then reads the state and the
 * fixture's own records of events, runs and keyboard dismissals. Time comes from a value that the
 * tests move by hand, which makes visit lengths exact. Whatever passes through a reload or the
 * event loop must be settled before it is checked.
 */
#include "Core/Workspace/WorkspaceRoadmap.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Core/Workspace/RoadmapViewings.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_roadmap_tests {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

// One call of the capture hook, kept in call order so that tests can compare both the number and
// the sequence of events.
struct Captured {
    AnalyticsEvent event;
    QVariantMap properties;
};

// A project that a roadmap applies to, with two milestones, one done.
class WorkspaceRoadmapTest : public ::testing::Test {
protected:
    // The members, including the model, are already built when this body runs, so the files
    // written here reach the model only through the reload.
    WorkspaceRoadmapTest()
    {
        tests::makeRoadmapApply(environment.temp, QStringLiteral("projects/Studio"));
        tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket("a1", "Map", RoadmapItemStatus::done),
                                                      roadmapTicket("b2", "Sound")}));
        model.reload();
        settle();
    }
    // Settling first lets a running reload and queued signals finish while the members they touch
    // still exist. The screen entry is removed by hand because ThreadScreens is reached through
    // static calls keyed by chat id, not through a member that dies with the fixture.
    ~WorkspaceRoadmapTest() override
    {
        settle();
        ThreadScreens::remove(chat->id());
    }

    // Events run before the wait so that a reload they set off is already visible to
    // isReloading(); otherwise the wait could end before the work began. It reports a timeout as a
    // test failure but does not stop the test.
    void settle()
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(testsupport::waitUntil([this] { return !model.isReloading(); }));
        // The state's change and what follows it.
        QCoreApplication::processEvents();
    }
    // Called from the initializer of the state member, so chat and project must stay declared
    // above it.
    WorkspaceInputs inputs()
    {
        WorkspaceInputs made;
        made.chat = chat;
        made.project = project;
        return made;
    }
    // Answers that no chat has a browser page, which keeps the browser out of these tests.
    static WorkspaceStart start()
    {
        WorkspaceStart made;
        made.chatHasBrowserPage = [](const QString&) { return false; };
        return made;
    }
    // The hooks only record what was asked for, so nothing is really run. Just the repository with
    // the key "game" has a type; the others return nullopt, which is how a repository without a
    // recorded type looks to the roadmap.
    WorkspaceRoadmap::Hooks hooks()
    {
        WorkspaceRoadmap::Hooks made;
        made.resignFirstResponder = [this] { ++resigns; };
        made.runRepository = [this](const ScopedRepository& repository) { ran.append(repository.key); };
        made.typeOf = [](const ScopedRepository& repository) -> std::optional<RepoType> {
            return repository.key == QStringLiteral("game") ? std::optional(RepoType::game) : std::nullopt;
        };
        return made;
    }
    // Picks the layout through the size class alone: regular lets the roadmap open as a column,
    // compact makes it a sheet.
    void sideBySide(bool isSideBySide)
    {
        state.setHorizontalSizeClass(isSideBySide ? WorkspaceSizeClass::regular : WorkspaceSizeClass::compact);
    }
    // Returns the properties of the matching events in the order they were sent. Comparing the
    // whole vector therefore also proves that no further event of that kind was sent.
    std::vector<QVariantMap> events(AnalyticsEvent event) const
    {
        std::vector<QVariantMap> found;
        for (const Captured& one : captured) {
            if (one.event == event)
                found.push_back(one.properties);
        }
        return found;
    }

    // Declaration order matters from here on: later members are built from earlier ones, and
    // several keep working with them. The folder needs the environment, the chat needs the
    // sessions, and the roadmap at the end needs nearly everything above it.
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedChatSessions sessions;
    QString folder = environment.temp.filePath(QStringLiteral("projects/Studio"));
    std::shared_ptr<duzudevi::ProjectModel> project = std::make_shared<duzudevi::ProjectModel>(QStringLiteral("Studio"), folder);
    std::shared_ptr<duzudevi::ChatModel> chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
    ChatViewModel chatModel{chat};
    WorkspaceState state{inputs(), start()};
    ProjectRoadmapModel model{folder, false};
    std::vector<Captured> captured;
    // Captures this, so it always appends to the fixture's own list, whichever object sends the
    // event.
    WorkspaceCapture capture = [this](AnalyticsEvent event, const QVariantMap& properties) {
        captured.push_back({event, properties});
    };
    // The viewings read this through a closure at the moment they need it, so assigning a later
    // value moves the clock for a visit that is already open.
    duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(1000);
    RoadmapViewings viewings{state, model, capture, [this] { return now; }};
    WorkspaceColumns columns{state, viewings, {{}, [] {}, [](const QString&) { return true; }, {}}};
    int resigns = 0;
    QStringList ran;
    WorkspaceRoadmap roadmap{state, chatModel, model, columns, viewings, capture, hooks()};
};

// Uses a second roadmap over a model whose probe has no result, while state, columns and viewings
// are the fixture's. Both layouts are tried, because the column and the sheet open along different
// paths and neither may leave a visit, a highlight or an event behind.
TEST_F(WorkspaceRoadmapTest, NothingOpensUntilItIsKnownThatARoadmapApplies)
{
    ProjectRoadmapModel unknown{environment.projectFolder(QStringLiteral("Plain")), false};
    testsupport::waitUntil([&] { return !unknown.isReloading(); });
    ASSERT_FALSE(unknown.probe());
    WorkspaceRoadmap plain{state, chatModel, unknown, columns, viewings, capture, hooks()};
    sideBySide(true);
    plain.openRoadmap(QStringLiteral("b2"), QStringLiteral("status_bar"));
    sideBySide(false);
    plain.openRoadmap(std::nullopt, QStringLiteral("status_bar"));

    EXPECT_FALSE(plain.hasRoadmapToShow());
    EXPECT_TRUE(captured.empty());
    EXPECT_FALSE(state.isRoadmapColumnPresented());
    EXPECT_FALSE(state.isRoadmapSheetPresented());
    EXPECT_EQ(state.roadmapViewing(), std::nullopt);
    EXPECT_EQ(state.highlightedRoadmapItemID(), std::nullopt);
}

// The first opening replaces the changes column, starts the visit and sends one event. The
// fixture's roadmap gives the numbers: two items, of which "a1" is done.
TEST_F(WorkspaceRoadmapTest, SideBySideItOpensAsAColumnAndAVisitStartsOnlyWithTheColumn)
{
    ASSERT_TRUE(roadmap.hasRoadmapToShow());
    sideBySide(true);
    state.setChangesColumnPresented(true);
    roadmap.openRoadmap(QStringLiteral("b2"), QStringLiteral("transcript_start_card"));
    EXPECT_TRUE(state.isRoadmapColumnPresented());
    EXPECT_FALSE(state.isChangesColumnPresented());
    EXPECT_FALSE(state.isRoadmapSheetPresented());
    EXPECT_EQ(state.highlightedRoadmapItemID(), QStringLiteral("b2"));
    EXPECT_EQ(state.roadmapViewing(), (RoadmapViewing{now, QStringLiteral("transcript_start_card"), std::nullopt}));
    EXPECT_EQ(events(AnalyticsEvent::roadmapOpened),
              (std::vector<QVariantMap>{{{"source", "transcript_start_card"}, {"item_count", 2}, {"done_count", 1},
                                         {"item_id", "b2"}}}));

    // The clock moves so that a restarted visit would show a different start time and source. The
    // second call still takes effect on the highlight, which it clears because it names no item.
    now = now.addingSeconds(5);
    roadmap.openRoadmap(std::nullopt, QStringLiteral("status_bar"));
    EXPECT_EQ(state.roadmapViewing()->source, QStringLiteral("transcript_start_card")) << "the open column's visit goes on";
    EXPECT_EQ(state.highlightedRoadmapItemID(), std::nullopt);
    // Unlike the sheet, the column leaves the keyboard alone.
    EXPECT_EQ(resigns, 0);
}

// The source id tells the sheet which view it grows from: the card of the named item, here
// "roadmap-item-card-b2", or the general roadmap surface when no item is named. Opening the sheet
// also puts the keyboard away once.
TEST_F(WorkspaceRoadmapTest, CompactItOpensAsASheetFromTheItemsCardOrTheSurface)
{
    sideBySide(false);
    roadmap.openRoadmap(QStringLiteral("b2"), QStringLiteral("transcript_start_card"));
    EXPECT_TRUE(state.isRoadmapSheetPresented());
    EXPECT_FALSE(state.isRoadmapColumnPresented());
    EXPECT_EQ(state.roadmapSheetSourceID(), QStringLiteral("roadmap-item-card-b2"));
    EXPECT_EQ(resigns, 1);
    EXPECT_EQ(state.roadmapViewing(), (RoadmapViewing{now, QStringLiteral("transcript_start_card"), std::nullopt}));

    // The first sheet is reported gone before the next opening, so the second call starts from a
    // closed roadmap.
    roadmap.roadmapSheetDismissed();
    roadmap.openRoadmap(std::nullopt, QStringLiteral("transcript_change_card"));
    EXPECT_EQ(state.roadmapSheetSourceID(), QStringLiteral("workspace-roadmap-surface"));
}

// Starting an item closes the sheet, but the visit is reported by the dismissal that follows. The
// visit takes its item id from the started item, since it was opened without one.
TEST_F(WorkspaceRoadmapTest, AnItemStartedDuringAVisitIsCountedWhenTheSheetGoes)
{
    sideBySide(false);
    roadmap.openRoadmap(std::nullopt, QStringLiteral("status_bar"));
    // The fraction shows that seconds are cut, not rounded: 7.9 is reported as 7.
    now = now.addingSeconds(7.9);
    roadmap.startRoadmapItem(roadmapTicket("b2", "Sound"), QStringLiteral("roadmap_sheet"));
    EXPECT_FALSE(state.isRoadmapSheetPresented()) << "starting closes the sheet";
    // The position counts from one: "b2" is the second of the two items.
    EXPECT_EQ(events(AnalyticsEvent::roadmapItemStarted),
              (std::vector<QVariantMap>{{{"source", "roadmap_sheet"}, {"item_id", "b2"}, {"item_status", "pending"},
                                         {"is_resuming", false}, {"position", 2}, {"item_count", 2}, {"done_count", 1}}}));

    roadmap.roadmapSheetDismissed();
    // A repeated dismissal finds no open visit and must not send a second event.
    roadmap.roadmapSheetDismissed();
    EXPECT_EQ(events(AnalyticsEvent::roadmapViewed),
              (std::vector<QVariantMap>{{{"source", "status_bar"}, {"seconds", 7}, {"item_count", 2}, {"done_count", 1},
                                         {"started_item", true}, {"item_id", "b2"}}}));
}

// A tap is counted even when it runs nothing, and the event says whether the runtime was already
// open. So two taps give two events but only one run.
TEST_F(WorkspaceRoadmapTest, RunStartsTheGameAtTheProjectFolderAndNothingWhileTheSimulatorShows)
{
    // Both repositories share one folder and the site comes first, so only the type from the
    // typeOf hook can make the game the one that runs.
    const ScopedRepository site{QStringLiteral("site"), folder, folder, QStringLiteral("site")};
    const ScopedRepository game{QStringLiteral("game"), folder, folder, QStringLiteral("game")};
    state.setRunnableRepositories({site, game});
    chatModel.setFinishedRoadmapItem(roadmapTicket("a1", "Map", RoadmapItemStatus::done));

    state.setShowSimulator(true);
    roadmap.runFromRoadmapBar();
    EXPECT_TRUE(ran.isEmpty());
    state.setShowSimulator(false);
    roadmap.runFromRoadmapBar();
    EXPECT_EQ(ran, QStringList{"game"});
    EXPECT_EQ(events(AnalyticsEvent::roadmapRunTapped),
              (std::vector<QVariantMap>{{{"source", "status_bar"}, {"was_runtime_open", true}, {"item_id", "a1"}},
                                        {{"source", "status_bar"}, {"was_runtime_open", false}, {"item_id", "a1"}}}));
}

// Three calls cover the rule: a reason without a change sends nothing, a reason with a change
// sends one event, and a change without a reason moves the composer silently.
TEST_F(WorkspaceRoadmapTest, TheComposerSwitchIsCountedOnlyWithAReasonAndAChange)
{
    state.setComposerRevealed(true);
    roadmap.setComposerRevealed(true, QStringLiteral("chat_button"));
    EXPECT_TRUE(captured.empty());

    // Text in the draft is what makes has_text true in the event below.
    chatModel.draft().setText(QStringLiteral("half a thought"));
    roadmap.setComposerRevealed(false, QStringLiteral("roadmap_button"));
    EXPECT_FALSE(state.isComposerRevealed());
    roadmap.setComposerRevealed(true, std::nullopt);
    EXPECT_TRUE(state.isComposerRevealed());
    EXPECT_EQ(events(AnalyticsEvent::roadmapComposerSwitched),
              (std::vector<QVariantMap>{{{"to", "roadmap"}, {"reason", "roadmap_button"}, {"has_text", true},
                                         {"is_processing", false}}}));
}

// Column and sheet are put up together, which openRoadmap would not do by itself, to show that
// closing both still ends just one visit.
TEST_F(WorkspaceRoadmapTest, TurningTheRoadmapOffClosesTheColumnAndTheSheetAndCountsTheVisitOnce)
{
    sideBySide(true);
    roadmap.openRoadmap(std::nullopt, QStringLiteral("status_bar"));
    state.setRoadmapSheetPresented(true);
    RoadmapSwitch::setOff(folder, true);
    // The switch reaches the model asynchronously; the probe losing its value is the sign that it
    // has arrived.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model.probe().has_value(); }));

    EXPECT_FALSE(state.isRoadmapColumnPresented());
    EXPECT_FALSE(state.isRoadmapSheetPresented());
    EXPECT_EQ(events(AnalyticsEvent::roadmapViewed).size(), 1u);
    EXPECT_EQ(state.roadmapViewing(), std::nullopt);
}

// Each row empties the roadmap first, since the fixture already starts with two items and adding
// to them would be no landing.
TEST_F(WorkspaceRoadmapTest, ALandingBringsTheRoadmapForwardUnlessThePersonIsTyping)
{
    struct Case {
        const char* name;
        QString draft;
        bool composerInFront;
    };
    const Case cases[] = {{"typing", QStringLiteral("a line"), true}, {"nothing typed", QString(), false}};
    int milestone = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A roadmap lands when milestones arrive where there were none.
        tests::writeProjectRoadmap(folder, Roadmap::empty());
        model.reload();
        settle();
        // Starts from the opposite of the expected result, so that the landing itself must move
        // the composer. With text in the draft a hidden composer comes forward; with an empty
        // draft a shown one gives way to the roadmap.
        state.setComposerRevealed(!row.composerInFront);
        chatModel.draft().setText(row.draft);
        const int landings = model.landings();
        // The counter gives each row a new id, "m1" and then "m2", so the second landing cannot be
        // mistaken for the first item coming back.
        tests::writeProjectRoadmap(folder, roadmapOf({roadmapTicket(QStringLiteral("m%1").arg(++milestone), "Level")}));
        model.reload();
        settle();
        ASSERT_EQ(model.landings(), landings + 1);
        EXPECT_EQ(state.isComposerRevealed(), row.composerInFront);
    }
}

// There is no settle() between the steps, so the state must follow the chat's signals at once.
// Even a default-made request counts as one.
TEST_F(WorkspaceRoadmapTest, AResumableRequestIsMirroredAndBringsTheComposerBack)
{
    state.setComposerRevealed(false);
    chat->setResumableChatRequest({});
    EXPECT_TRUE(state.hasResumableRequest());
    EXPECT_TRUE(state.isComposerRevealed());
    chat->clearResumableChatRequest();
    EXPECT_FALSE(state.hasResumableRequest());
}

// Opening the simulator while a finished item is shown sets a flag; closing it with the flag set
// clears both flag and item. Each step is settled because the state announces its changes only on
// a later turn of the event loop.
TEST_F(WorkspaceRoadmapTest, TheSimulatorOpenedOverAFinishedItemClearsItWhenItCloses)
{
    const RoadmapItem finished = roadmapTicket("a1", "Map", RoadmapItemStatus::done);
    chatModel.setFinishedRoadmapItem(finished);
    state.setShowSimulator(true);
    settle();
    EXPECT_TRUE(state.runtimeOpenedSinceFinish());
    state.setShowSimulator(false);
    settle();
    EXPECT_FALSE(state.runtimeOpenedSinceFinish());
    EXPECT_EQ(chatModel.finishedRoadmapItem(), std::nullopt);
}

// The reverse order: the item finishes while the simulator is already open. The flag was never
// set, so closing the simulator must leave the item for the person to see.
TEST_F(WorkspaceRoadmapTest, TheSimulatorOpenedWithoutAFinishedItemLeavesTheNextOneAlone)
{
    const RoadmapItem finished = roadmapTicket("a1", "Map", RoadmapItemStatus::done);
    state.setShowSimulator(true);
    settle();
    EXPECT_FALSE(state.runtimeOpenedSinceFinish());
    chatModel.setFinishedRoadmapItem(finished);
    state.setShowSimulator(false);
    settle();
    EXPECT_EQ(chatModel.finishedRoadmapItem(), finished);
}

} // namespace
} // namespace vosk::workspace_roadmap_tests
