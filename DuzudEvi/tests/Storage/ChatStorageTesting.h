/*
 * Gives each chat storage test a configured library in a temporary folder, along with records
 * whose values are fixed and so can be compared. The folder and the logger are fixture members, so
 * they exist before SetUp passes them to the configuration and until after TearDown has reset it.
 * Stores made by the fixture all work on the same chats folder, which lets one store check what
 * another has written.
 */
#pragma once

// Helpers shared by the chat storage suites: a fixture that configures the
// library's folders inside a temporary folder, and small record makers.

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include "Configuration/Vidiv.h"
#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/ResumableChatRequest.h"
#include "Storage/ChatStateStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace chatstoragetesting {

using namespace duzudevi;

class ChatStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vidiv::configure(logger, folder.filePath("Tarnwick"), folder.filePath("Tarnwick/UserProjects"),
                         folder.filePath("Tarnwick/ZRMeta"), chatsFolder(), true);
    }

    // Runs before the members are destroyed, so the configuration is dropped while its folder and
    // logger still exist.
    void TearDown() override { Vidiv::resetForTesting(); }

    QString chatsFolder() const { return folder.filePath("Tarnwick/ZRChats"); }
    // Without a file name this is the chat's own folder: chatPath("c") ends in ZRChats/c, and
    // chatPath("c", "thread.json") adds the file.
    QString chatPath(const QString& id, const QString& file = {}) const
    {
        return file.isEmpty() ? chatsFolder() + '/' + id : chatsFolder() + '/' + id + '/' + file;
    }
    // Each call makes a separate store, so a second one has to read from disk what the first one
    // saved.
    std::shared_ptr<ChatStateStore> makeStore() const { return std::make_shared<ChatStateStore>(chatsFolder()); }

    QList<testsupport::CapturedEvent> eventsWithMessage(const QString& message) const
    {
        QList<testsupport::CapturedEvent> matching;
        for (const testsupport::CapturedEvent& event : logger->events()) {
            if (event.message == message)
                matching.append(event);
        }
        return matching;
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
};

inline Date at(double seconds)
{
    return Date::fromSecondsSinceReference(seconds);
}

inline ChatThread makeThread(const QString& id, double createdAt, std::optional<QString> projectID = std::nullopt)
{
    return ChatThread::make(id, QStringLiteral("Title of ") + id, at(createdAt), std::nullopt, ChatThread::Kind::chat,
                            std::nullopt, std::move(projectID));
}

// A transcript of prompts whose texts name the tag, so two versions differ.
inline std::vector<ConversationEntry> historyOf(int count, const QString& tag, qsizetype textLength = 16)
{
    std::vector<ConversationEntry> history;
    for (int index = 0; index < count; ++index) {
        QString text = QStringLiteral("%1 entry %2 ").arg(tag).arg(index);
        // Pads up to textLength but never cuts. With tag "r", index 0 and length 16, "r entry 0 "
        // has 10 characters and gets 6 more; a longer text gets none.
        text += QString(std::max<qsizetype>(0, textLength - text.size()), QLatin1Char('x'));
        history.push_back(ConversationEntry::userPrompt(text, at(1000 + index)));
    }
    return history;
}

inline ResumableChatRequest makeRequest(const QString& id, bool paused = false)
{
    ResumableChatRequest request;
    request.id = id;
    request.prompt = QStringLiteral("Build the thing");
    request.serverUserPrompt = QStringLiteral("Build the thing, please");
    request.attachmentFilenames = {QStringLiteral("image_A.jpg")};
    // The id doubles as the tag, so requests with different ids also differ in their histories.
    request.conversationHistory = historyOf(2, id);
    request.createdAt = at(5000);
    request.progressLog = std::vector<ResumableChatProgressLine>{};
    // paused() returns a new request and leaves this one as it was.
    if (paused)
        return request.paused(ResumableChatPauseReason::manuallyPaused, QStringLiteral("Paused."), at(6000));
    return request;
}

// Requests have no equality of their own; their JSON forms do.
inline Json jsonOf(const std::optional<ResumableChatRequest>& request)
{
    // An absent request becomes a JSON null, which equals no request's object, so absent and
    // present never compare equal.
    return request ? request->toJson() : Json();
}

} // namespace chatstoragetesting
