#pragma once

#include "Core/ProjectTools/ProjectHandOff.h"

#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Conversation/ChatThread.h"

#include "Support/AccessRequestStoreFixture.h"
#include "Support/ManualSleeps.h"

#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QDir>

#include <ostream>

#include <memory>
#include <optional>

namespace vosk::testing {

// The project tools over real chats, projects and folders, with projects
// anywhere: "Garden" is a plain folder with a chat in it, and a chat is in no
// project. The shared access request store is the fixture's, answered
// through its own buttons; its ten-minute timers and the hand-off's wait for
// a new chat are played by hand.
// An outcome compared whole that, when it differs, shows what the agent reads.
struct ToldOutcome {
    PackToolOutcome outcome;

    bool operator==(const ToldOutcome&) const = default;
};

inline void PrintTo(const ToldOutcome& told, std::ostream* out)
{
    *out << (told.outcome.success ? "success: " : "failure: ") << told.outcome.message.toStdString();
}

#define EXPECT_OUTCOME(actual, expected) EXPECT_EQ(ToldOutcome{actual}, ToldOutcome{expected})

class ProjectToolsFixture : public AccessRequestStoreFixture {
protected:
    // One tool call that runs on by itself while the test answers its questions.
    struct Call {
        std::optional<PackToolOutcome> outcome;
    };

    ProjectToolsFixture()
        : AccessRequestStoreFixture(true)
    {
        requests = store.get();
        AccessRequestStore::setSharedForTesting(std::move(store));
    }

    ~ProjectToolsFixture() override
    {
        // Let every hand-off's wait end while what it reports to still exists.
        for (std::size_t index = 0; index < handOffSleeps.sleeps().size(); ++index)
            handOffSleeps.runOut(index);
        settle();
        for (const duzudevi::ChatThread& thread : duzudevi::ChatStore::shared().threads()) {
            ChatSessionStore::shared().forgetViewModel(thread.id);
            ChatModelPicks::shared().removePick(thread.id);
        }
        AgentBackgroundTasks::shared().setRefusesRunsForTesting(false);
        AccessRequestStore::setSharedForTesting(nullptr);
    }

    ProjectTools::HandOffWait handOffWait()
    {
        ProjectTools::HandOffWait wait;
        wait.sleep = handOffSleeps.function();
        return wait;
    }

    std::shared_ptr<Call> start(QCoro::Task<PackToolOutcome> task)
    {
        auto call = std::make_shared<Call>();
        keepCalling(std::move(task), call);
        return call;
    }
    // The call's outcome once it ended.
    PackToolOutcome outcomeOf(const std::shared_ptr<Call>& call)
    {
        EXPECT_TRUE(testsupport::waitUntil([&] { return call->outcome.has_value(); })) << "the call did not end";
        return call->outcome.value_or(PackToolOutcome::failure(QStringLiteral("(the call did not end)")));
    }
    // The question the chat waits on, once shown; none when the call ended without one.
    std::optional<AccessRequest> questionOf(const QString& chatID, const std::shared_ptr<Call>& call)
    {
        testsupport::waitUntil([&] { return isAsking(chatID) || call->outcome.has_value(); });
        if (!isAsking(chatID))
            return std::nullopt;
        return requests->request(chatID);
    }
    bool isAsking(const QString& chatID) const
    {
        const std::optional<AccessRequest> pending = requests->request(chatID);
        return pending && pending->phase == AccessRequest::Phase::asking;
    }

    // A chat with its turn running, in the project or in none.
    QString runningChat(const std::optional<QString>& projectID)
    {
        const QString id = duzudevi::ChatStore::shared().createThread(projectID, QStringLiteral("Chat"))->id();
        sessions.setRunning(id, true);
        return id;
    }
    std::optional<QString> projectOfChat(const QString& chatID) const
    {
        const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(chatID);
        return thread ? thread->projectID : std::nullopt;
    }
    std::vector<duzudevi::ChatThread> chatsIn(const QString& projectID) const
    {
        return duzudevi::ChatStore::shared().threadsInProject(projectID);
    }
    // New projects go there without a question.
    QString rememberedFolder(const QString& relativePath)
    {
        const QString folder = environment.temp.makeFolder(relativePath);
        NewProjectsFolder::rememberNewProjectsFolder(folder);
        return folder;
    }
    static QStringList entriesOf(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // New chats take the calling chat's pick; a pick on the OpenAI provider
    // starts at once, and the runs refused make that start fail at once.
    void refuseNewTurnsOf(const QString& chatID)
    {
        ChatModelPicks::shared().setPick(chatID, openAIPick);
        AgentBackgroundTasks::shared().setRefusesRunsForTesting(true);
    }
    // The history entries that record work handed to another chat.
    static std::vector<duzudevi::ChatHandoffReference> handOffsIn(const QString& chatID)
    {
        std::vector<duzudevi::ChatHandoffReference> handOffs;
        for (const auto& entry : duzudevi::ChatStore::shared().model(chatID)->conversationHistory())
            if (const auto* handOff = entry.as<duzudevi::ConversationEntry::ChatHandoff>())
                handOffs.push_back(handOff->reference);
        return handOffs;
    }

    static inline const duzudevi::ModelChoice openAIPick{duzudevi::AIProvider::openAI, QStringLiteral("gpt-handoff")};

    testsupport::ScopedUserDefaults defaults;
    ManualSleeps handOffSleeps;
    AccessRequestStore* requests = nullptr;

private:
    static QCoro::Task<> keepCalling(QCoro::Task<PackToolOutcome> task, std::shared_ptr<Call> call)
    {
        call->outcome = co_await std::move(task);
    }
};

} // namespace vosk::testing
