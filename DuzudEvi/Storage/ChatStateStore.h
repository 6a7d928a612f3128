#pragma once

#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/ResumableChatRequest.h"
#include "Foundation/Date.h"
#include "Foundation/SerialQueue.h"
#include "Storage/StateFile.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace duzudevi {

class ChatAttachments;
class StateFileGuard;

// The on-disk form of every chat: one folder per chat, named by its id,
// directly in the chats folder, holding "thread.json", "history.json",
// "resumable.json" and "attachments". Transcripts and resumable requests,
// which change often and can be large, are written in the background,
// coalesced per chat, by the store's one writer queue, whose thread runs
// only while writes are queued; every read sees the newest value handed
// over, written or not. No operation throws: failures are logged and give
// false, nothing or an empty list.
//
// Chat ids and attachment names come from files and callers; one that could
// not stand as a single plain path component is refused before it becomes a
// path. Once a chat is deleted through this store, later writes for it are
// dropped, so a request still running cannot bring its folder back. Every
// state file follows StateFileGuard's policy: content that did not decode is
// set aside right before a write replaces it; a file that could not be read
// is kept, and writes over it are refused until a read of it succeeds.
class ChatStateStore {
public:
    static constexpr const char* persistenceQueueName = "duzudevi.resumable-chat-persistence";

    explicit ChatStateStore(QString directoryURL, StateFile::OpenForReading open = &StateFile::openForReading);
    // Waits for the queued writes.
    ~ChatStateStore();
    ChatStateStore(const ChatStateStore&) = delete;
    ChatStateStore& operator=(const ChatStateStore&) = delete;

    // The store of the configured chats folder, kept while the configuration
    // names the same folder. Unconfigured, it is a store over no folder that
    // refuses every path.
    static std::shared_ptr<ChatStateStore> current();

    const QString& directoryURL() const { return m_directoryURL; }
    // Paths of a chat's folder, its attachments folder and one attachment;
    // nothing when an id or a name is not a plain component. No disk access.
    std::optional<QString> threadDirectory(const QString& id) const;
    // A file of the chat's own folder under the chats folder; nothing when no
    // chats folder is known or the id is not a plain folder name.
    static std::optional<QString> chatFileIn(const QString& chatsDirectory, const QString& id, const QString& fileName);
    std::optional<QString> attachmentsDirectory(const QString& threadID) const;
    std::optional<QString> attachmentURL(const QString& name, const QString& threadID) const;

    // Every chat on disk, oldest createdAt first.
    std::vector<ChatThread> loadThreads() const;
    std::optional<ChatThread> loadThread(const QString& id) const;
    bool saveThread(const ChatThread& thread);
    // Waits for the queued writes, then removes the chat's folder with all in
    // it. True when the folder is gone or never was there.
    bool deleteThread(const QString& id);
    std::optional<Date> historyModificationDate(const QString& threadID) const;

    // Read from disk, it first removes the temporary files that writes of the
    // chat's state files killed before their rename left in its folder.
    std::vector<ConversationEntry> loadConversationHistory(const QString& threadID) const;
    // Queues the whole transcript for a background write; never waits for the disk.
    void saveConversationHistory(std::vector<ConversationEntry> history, const QString& threadID);
    // Writes the whole transcript on the calling thread, after the writes
    // already queued, and tells whether it landed. For a caller that must know
    // (the conversion of earlier projects at launch); nothing may queue a save
    // of the same chat meanwhile.
    bool writeConversationHistoryNow(const std::vector<ConversationEntry>& history, const QString& threadID);

    std::optional<ResumableChatRequest> loadResumableChatRequest(const QString& threadID) const;
    // Queues the request; an absent one queues the deletion of "resumable.json".
    void saveResumableChatRequest(std::optional<ResumableChatRequest> request, const QString& threadID);

    // Blocks until every write queued before the call is on disk or has
    // failed and the writer thread has ended. Must not be called from the
    // persistence queue's own jobs. The application object's end does this
    // for every store, so the writes queued before a quit land and no writer
    // outlives it.
    void waitForPendingWrites();

    // Attachments: images and screenshots as JPEG with thumbnails, documents
    // as copies (see ChatAttachments). Names read back from history or
    // resumable files must be plain names inside the attachments folder.
    std::optional<QString> saveImageAttachment(const QImage& image, const QString& prefix, const QString& threadID);
    std::optional<QString> saveUserImageAttachment(const QImage& image, const QString& threadID);
    std::optional<QString> saveScreenshotAttachment(const QImage& image, const QString& threadID);
    bool writeJPEGAttachment(const QImage& image, const QString& name, const QString& threadID);
    bool writeAttachmentData(const QByteArray& bytes, const QString& name, const QString& threadID);
    std::optional<QString> saveDocumentAttachment(const QString& sourcePath, const QString& threadID);
    std::optional<QImage> loadImageAttachment(const QString& name, const QString& threadID, bool highResolution) const;
    std::optional<QByteArray> attachmentData(const QString& name, const QString& threadID) const;
    static QImage downscaledImage(const QImage& image, int maxDimension);

private:
    // Values handed over for writing, by chat id. Shared, so that giving one
    // to a reader or the writer copies a pointer, not a transcript.
    template<class Value>
    using Queued = std::map<QString, std::shared_ptr<const Value>>;
    using QueuedRequest = std::optional<ResumableChatRequest>;

    struct StateFileRead;

    // The chat's folder, or nothing (logged under the action) for an unusable id.
    std::optional<QString> chatFolder(const QString& id, const QString& action) const;
    // Whether writes for the chat must be dropped because it was deleted.
    bool isDeleted(const QString& id, const QString& action) const;
    std::optional<ChatAttachments> attachmentsForWriting(const QString& threadID, const QString& action) const;
    std::optional<ChatAttachments> attachmentsForReading(const QString& threadID) const;

    // The guard of one state file, made on first use and kept until its chat is deleted.
    std::shared_ptr<StateFileGuard> guardFor(const QString& path) const;
    void forgetFileGuards(const QString& folder);
    void removeLeftoverTemporaryFiles(const QString& folder) const;
    template<class T, class Decode>
    std::optional<T> readStateFile(const QString& path, const StateFileRead& read, Decode decode) const;
    template<class Encode>
    bool writeStateFile(const QString& threadID, const QString& fileName, const QString& action, Encode encode);
    // The direct writes; only the writer queue calls them, so that one writer
    // orders every change of a transcript or a request.
    bool writeConversationHistory(const std::vector<ConversationEntry>& history, const QString& threadID);
    bool writeResumableChatRequest(const std::optional<ResumableChatRequest>& request, const QString& threadID);

    template<class Value>
    void enqueue(Queued<Value>& pending, Value value, const QString& threadID, const QString& action);
    // The newest value queued or being written for the chat; the caller holds the lock.
    template<class Value>
    static std::optional<Value> newestQueued(const Queued<Value>& pending, const Queued<Value>& writing,
                                             const QString& threadID);
    // Takes one pending value, if any, and writes it without the lock held.
    template<class Value, class Write>
    bool writeOneQueued(Queued<Value>& pending, Queued<Value>& writing, std::unique_lock<std::mutex>& lock, Write write);
    void flushPendingWrites();

    const QString m_directoryURL;
    const StateFile::OpenForReading m_open;

    // Guards the four maps, the flag, the deleted ids and the file guards;
    // never held across reading or writing a file's contents.
    mutable std::mutex m_lock;
    Queued<QueuedRequest> m_pendingResumableChatRequests;
    Queued<QueuedRequest> m_writingResumableChatRequests;
    Queued<std::vector<ConversationEntry>> m_pendingConversationHistories;
    Queued<std::vector<ConversationEntry>> m_writingConversationHistories;
    bool m_isResumableChatPersistScheduled = false;
    QSet<QString> m_deletedThreadIDs;
    mutable std::map<QString, std::shared_ptr<StateFileGuard>> m_fileGuards;

    // Last, so it is destroyed first: its destructor runs the queued drains
    // while the maps above still exist.
    SerialQueue m_resumableChatPersistenceQueue;
};

} // namespace duzudevi
