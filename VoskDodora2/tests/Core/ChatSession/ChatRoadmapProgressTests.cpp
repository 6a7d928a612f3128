/*
 * Writes a project's roadmap twice, once as a turn starts and once as the agent leaves it, and
 * checks what the chat's model makes of the difference. A snapshot taken at the start is what the
 * later state is compared with. From it the model picks the ticket being worked on, announces a
 * finished one and records a summary of the change under the date of the answer. No agent or model
 * server runs; the turn is only the snapshot, the processing flag and the second write.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/ChatSession/ChatSessionStore.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Core/Probes/RoadmapSwitch.h"

#include "Support/ChatsAndProjects.h"
#include "Support/RoadmapFiles.h"
#include "Support/RoadmapProjects.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using tests::roadmapOf;
using tests::roadmapTicket;

const QString garden = QStringLiteral("app/UserProjects/Garden");

// A chat of the project "Garden", whose roadmap the test writes, followed
// between the snapshot of a turn's start and the turn's end.
class ChatRoadmapProgressTests : public ::testing::Test {
protected:
    ChatRoadmapProgressTests()
    {
        // The projects have to be open first, as the chat is created with the id of "Garden".
        projects = tests::openChatsAndGardenProject(environment, locations);
        chat = duzudevi::ChatStore::shared().createThread(projects->projectNamed(QStringLiteral("Garden"))->id(),
                                                          QStringLiteral("Beds"));
        model = ChatSessionStore::shared().makeViewModel(chat);
        tests::makeRoadmapApply(environment.temp, garden);
    }
    ~ChatRoadmapProgressTests() override
    {
        // Needs the chat's id, so it comes before the chat is released. The model and the chat
        // then go before the stores behind them are closed.
        ChatSessionStore::shared().forgetViewModel(chat->id());
        model.reset();
        chat.reset();
        tests::closeChatsAndProjects(projects);
    }

    QString gardenFolder() const { return environment.temp.filePath(garden); }
    void writeRoadmap(std::vector<RoadmapItem> items) const { tests::writeProjectRoadmap(gardenFolder(), roadmapOf(std::move(items))); }
    // The roadmap as the turn starts, then as the agent left it.
    void runTurn(std::vector<RoadmapItem> atStart, std::vector<RoadmapItem> atEnd)
    {
        // The order matters. The snapshot reads the roadmap from disk, so the first version must
        // be written before it and the second after it; with both before, the model would see no
        // change.
        writeRoadmap(std::move(atStart));
        model->recordRoadmapTurnStart();
        // Set by hand because the model follows no ticket while it is not processing.
        model->setIsProcessing(true);
        writeRoadmap(std::move(atEnd));
    }
    std::optional<QString> finishedID() const
    {
        // Hands out the id alone, so a test can compare it with a plain string and an empty value
        // means that nothing was announced.
        return model->finishedRoadmapItem() ? std::make_optional(model->finishedRoadmapItem()->id) : std::nullopt;
    }
    // A change is filed under the chat and the exact date of the answer, so a test must ask with
    // the date it recorded.
    std::optional<RoadmapChangeSummary> changeAt(duzudevi::Date at) const
    {
        const auto change = RoadmapTranscript::shared().change(chat->id(), at);
        return change ? std::make_optional(change->summary) : std::nullopt;
    }

    // Declared first and so destroyed last, after the members that work with files inside it.
    tests::ScopedProjectsEnvironment environment;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::shared_ptr<ChatViewModel> model;
    const RoadmapItem a = roadmapTicket(QStringLiteral("a"), QStringLiteral("Garden map"));
    const RoadmapItem b = roadmapTicket(QStringLiteral("b"), QStringLiteral("Watering log"));
    const duzudevi::Date answerTime = duzudevi::Date::fromSecondsSinceReference(800'000'000);
};

TEST_F(ChatRoadmapProgressTests, ATicketInProgressWinsOverALaterFinishedOne)
{
    // Both tickets change in the same turn: "a" is begun and "b" is finished.
    runTurn({a, b}, {tests::withStatus(a, RoadmapItemStatus::inProgress), tests::withStatus(b, RoadmapItemStatus::done)});
    model->followWorkingRoadmapItem();
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("a"));
    model->announceFinishedRoadmapItem();
    EXPECT_EQ(finishedID(), QStringLiteral("b"));
    model->recordRoadmapChange(answerTime);
    // The first figure counts added tickets, none here; the last two are the begun and the
    // finished one.
    EXPECT_EQ(changeAt(answerTime), (RoadmapChangeSummary{0, 0, 1, 1}));
}

TEST_F(ChatRoadmapProgressTests, OnlyFinishingATicketMakesItBothTheWorkingAndTheFinishedOne)
{
    // With no ticket in progress, the one finished during the turn is followed instead.
    runTurn({a, b}, {a, tests::withStatus(b, RoadmapItemStatus::done)});
    model->followWorkingRoadmapItem();
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("b"));
    model->announceFinishedRoadmapItem();
    EXPECT_EQ(finishedID(), QStringLiteral("b"));
}

TEST_F(ChatRoadmapProgressTests, ATicketDoneBeforeTheTurnIsNeverAnnounced)
{
    // "a" is done at both ends. Only a status that differs from the snapshot counts, or old
    // tickets would be announced again after each turn.
    runTurn({tests::withStatus(a, RoadmapItemStatus::done), b}, {tests::withStatus(a, RoadmapItemStatus::done), b});
    model->followWorkingRoadmapItem();
    model->announceFinishedRoadmapItem();
    EXPECT_FALSE(model->workingRoadmapItemID());
    EXPECT_FALSE(model->finishedRoadmapItem());
}

TEST_F(ChatRoadmapProgressTests, AnAddedPendingTicketCountsAsAddedButIsNotTheWorkingOne)
{
    // A ticket from earlier on, to show that following keeps it when the turn offers no better
    // one.
    model->setWorkingRoadmapItemID(QStringLiteral("a"));
    const RoadmapItem added = roadmapTicket(QStringLiteral("c"), QStringLiteral("Seed list"));
    runTurn({a}, {a, added});
    model->followWorkingRoadmapItem();
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("a"));
    model->recordRoadmapChange(answerTime);
    EXPECT_EQ(changeAt(answerTime), (RoadmapChangeSummary{1, 0, 0, 0}));
}

TEST_F(ChatRoadmapProgressTests, ATurnThatChangesNothingRecordsNoCard)
{
    runTurn({a, b}, {a, b});
    model->recordRoadmapChange(answerTime);
    EXPECT_FALSE(changeAt(answerTime));
    // The snapshot and the recorded change are kept apart: the first exists although the second
    // was not made.
    EXPECT_TRUE(RoadmapTranscript::shared().turnStart(chat->id())) << "only the snapshot is on file";
}

TEST_F(ChatRoadmapProgressTests, NothingFollowsWhileNoTurnRunsOrWithoutASnapshot)
{
    writeRoadmap({a});
    // The snapshot is there and "a" is in progress, so the missing processing flag is the only
    // thing that holds the model back.
    model->recordRoadmapTurnStart();
    writeRoadmap({tests::withStatus(a, RoadmapItemStatus::inProgress)});
    model->followWorkingRoadmapItem();
    EXPECT_FALSE(model->workingRoadmapItemID()) << "not processing";

    model->setIsProcessing(true);
    // Now the reverse: the chat is processing but its snapshot is gone, so there is nothing to
    // compare the roadmap with.
    RoadmapTranscript::shared().endTurn(chat->id());
    model->followWorkingRoadmapItem();
    model->announceFinishedRoadmapItem();
    model->recordRoadmapChange(answerTime);
    EXPECT_FALSE(model->workingRoadmapItemID());
    EXPECT_FALSE(changeAt(answerTime));
}

TEST_F(ChatRoadmapProgressTests, AProjectWithTheRoadmapSwitchedOffFollowsTheWorkingTicketButAnnouncesNothing)
{
    // Switched off before the snapshot, so the whole turn runs without the roadmap. The working
    // ticket is still followed; the announcement and the recorded change are what the switch
    // stops.
    RoadmapSwitch::setOff(gardenFolder(), true);
    runTurn({a}, {tests::withStatus(a, RoadmapItemStatus::done)});
    model->followWorkingRoadmapItem();
    EXPECT_EQ(model->workingRoadmapItemID(), QStringLiteral("a"));
    model->announceFinishedRoadmapItem();
    model->recordRoadmapChange(answerTime);
    EXPECT_FALSE(model->finishedRoadmapItem());
    EXPECT_FALSE(changeAt(answerTime));
}

TEST_F(ChatRoadmapProgressTests, AChatWithoutAProjectStoresAnEmptySnapshotAndFollowsNothing)
{
    const auto loose = duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Loose"));
    ChatViewModel looseModel(loose);
    // Gives "Garden" a roadmap so that the test would notice if a chat without a project picked it
    // up.
    writeRoadmap({a});
    looseModel.recordRoadmapTurnStart();
    // An empty roadmap is stored, not nothing, so the three calls below do have a snapshot and
    // still find no change.
    EXPECT_EQ(RoadmapTranscript::shared().turnStart(loose->id()), Roadmap::empty());
    looseModel.setIsProcessing(true);
    looseModel.followWorkingRoadmapItem();
    looseModel.announceFinishedRoadmapItem();
    looseModel.recordRoadmapChange(answerTime);
    EXPECT_FALSE(looseModel.workingRoadmapItemID());
    EXPECT_FALSE(looseModel.finishedRoadmapItem());
    EXPECT_FALSE(RoadmapTranscript::shared().change(loose->id(), answerTime));
}

} // namespace
} // namespace vosk::testing
