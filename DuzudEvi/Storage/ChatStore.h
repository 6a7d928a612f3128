#pragma once

#include "Conversation/ChatThread.h"
#include "Conversation/HistoryRead.h"
#include "Foundation/Date.h"
#include "Storage/ListedChat.h"
#include "Storage/SharedProjectIDs.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {

class ChatModel;
class ChatStateStore;

// The app-wide list of chats and sub-agent threads, and the one place where
// chats are made, found, renamed, moved between projects and deleted. Every
// change of a thread is written to its "thread.json" at once; memory stays
// the truth even when a write fails (the state store logs it). Hands out one
// ChatModel per chat and keeps it. Lives on the GUI thread; no operation throws.
class ChatStore : public QObject {
    Q_OBJECT

public:
    using StoreFactory = std::function<std::shared_ptr<ChatStateStore>()>;
    using ProjectActivityHandler = std::function<void(const QString& projectID, Date at)>;

    // makeStore is asked anew by every operation that touches disk.
    explicit ChatStore(StoreFactory makeStore, QObject* parent = nullptr);
    ~ChatStore() override;

    // The app-wide store over the configured chats folder, made on first use.
    static ChatStore& shared();
    // Tests put their own store in place of the shared one, or drop it so the
    // next use makes a fresh one.
    static void setSharedForTesting(std::unique_ptr<ChatStore> store);
    static void resetSharedForTesting();

    // Every thread in creation order, oldest first. Reading it does not load.
    const std::vector<ChatThread>& threads() const { return m_threads; }

    // Told about activity in a project (a touched or moved-in chat), with its time.
    const ProjectActivityHandler& onProjectActivity() const { return m_onProjectActivity; }
    void setOnProjectActivity(ProjectActivityHandler handler) { m_onProjectActivity = std::move(handler); }

    std::optional<ChatThread> thread(const QString& id);
    // The chat's model, made on first request and then always the same one;
    // the request that makes it says how it reads the transcript.
    std::shared_ptr<ChatModel> model(const QString& threadID, HistoryRead historyRead = HistoryRead::atOnce);
    std::vector<ChatThread> chatThreads();
    // The chats of a project; an absent id selects chats of no project.
    std::vector<ChatThread> threadsInProject(const std::optional<QString>& projectID);
    std::vector<ChatThread> agentRunThreads(const QString& parentID);
    std::optional<ChatThread> agentRunThread(const QString& parentID, const QString& toolUseID);
    // Whether the chat has a transcript, judged by its open model, else by
    // whether "history.json" existed when the list was loaded (a history is
    // only ever written through the chat's model), else, for a chat the list
    // does not know, by whether the file exists now. Does not load the list.
    bool hasContent(const QString& threadID);
    // The chats of a project (an absent id: of no project), or all chats,
    // that have content, newest first; chats updated at the same moment
    // keep the list's order.
    std::vector<ChatThread> threadsWithContent(const std::optional<QString>& projectID);
    std::vector<ChatThread> threadsWithContent();
    // All chats that have content as threadsWithContent() orders them, each
    // pointing at its record rather than copying it: for a list built and
    // dropped before the store changes.
    std::vector<ListedChat> listedChatsWithContent();

    std::shared_ptr<ChatModel> createThread(const std::optional<QString>& projectID, const QString& title);
    // The oldest untouched "Chat" of the project, or a new one.
    std::shared_ptr<ChatModel> openBlankChat(const std::optional<QString>& projectID);
    ChatThread createAgentRunThread(const ChatThread::Parent& parent, const QString& title);

    void renameThread(const QString& id, const QString& title);
    // The one step every change of an existing thread goes through. A touch
    // date becomes updatedAt and is reported as activity of the thread's project.
    void updateThread(const QString& id, std::optional<Date> touch, const std::function<void(ChatThread&)>& change);
    // Puts the chat and its direct sub-agent threads into the project.
    void moveThread(const QString& id, const QString& projectID);
    // Removes the thread and its direct sub-agent threads, their models and folders.
    void deleteThread(const QString& id);
    void deleteThreadsInProject(const QString& projectID);

signals:
    void threadsChanged();

private:
    // What says whether a thread has content, kept beside its record.
    struct ContentSource {
        bool hadHistoryAtLoad = false;
        const ChatModel* model = nullptr;
    };

    void loadIfNeeded();
    // Writes the new thread and puts it at the end of the list.
    void addThread(ChatThread thread);
    std::shared_ptr<ChatModel> makeModel(const ChatThread& thread, HistoryRead historyRead = HistoryRead::atOnce);
    // hasContent of the thread at that place in the list, without looking up its id.
    bool hasContentAt(size_t index) const;
    template<class Predicate>
    std::vector<ListedChat> newestChatsWithContentWhere(Predicate predicate) const;
    void eraseThreadsWhere(const std::function<bool(const ChatThread&)>& doomed);

    std::vector<ChatThread> m_threads;
    // One for each of m_threads, in the same order. Read in order while
    // listing, so that listing tens of thousands of chats looks up no id:
    // each lookup waits on memory for the id and for its slot in a table.
    std::vector<ContentSource> m_contentSources;
    SharedProjectIDs m_projectIDs;
    ProjectActivityHandler m_onProjectActivity;
    std::map<QString, std::shared_ptr<ChatModel>> m_models;
    // Learnt once while loading, as the content sources are, so that asking
    // about a chat by its id does not look at the disk; open models answer
    // for themselves. Open addressing: a chained table that keeps no hashes
    // hashes the next chat's id at each step.
    QHash<QString, bool> m_hadHistoryAtLoad;
    bool m_hasLoaded = false;
    const StoreFactory m_makeStore;
};

} // namespace duzudevi
