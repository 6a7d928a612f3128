#pragma once

#include "Conversation/Card.h"
#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/HistoryRead.h"
#include "Conversation/ResumableChatRequest.h"
#include "Foundation/CrossThreadHandle.h"
#include "Foundation/Date.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {

class ChatStateStore;
class ChatStore;

// One open chat in memory: its thread, its transcript, the request that runs
// or waits to be resumed, and the images of its attachments once loaded.
// Changes to the transcript and the request are queued with the chat's state
// store, which writes them in the background; changes to the thread go
// through the chat store, which saves "thread.json" and sets the thread back
// here. The transcript may be read on a thread of its own while a screen
// shows the chat's head; whatever asks for the transcript before that read
// ends waits for it. Lives on the GUI thread.
class ChatModel : public QObject {
    Q_OBJECT

public:
    // A question card still waiting for an answer, with its place in the transcript.
    struct OpenFormCard {
        qsizetype index = 0;
        Card card;
        Date timestamp;
        bool isCompleted = false;
        std::optional<QString> response;
    };

    // Reads the transcript and the request through the store, queued values
    // included; the transcript, when asked, on a thread of its own.
    ChatModel(ChatThread thread, std::shared_ptr<ChatStateStore> store, ChatStore* chatStore,
              HistoryRead historyRead = HistoryRead::atOnce);
    // Waits for a transcript read that is still going.
    ~ChatModel() override;

    const QString& id() const { return m_id; }
    const std::shared_ptr<ChatStateStore>& store() const { return m_store; }

    // The chat's metadata; QObject::thread() still names the thread the model lives on.
    const ChatThread& thread() const { return m_thread; }
    // The chat store sets the thread after it changed and saved it.
    void setThread(ChatThread thread);
    std::optional<QString> projectID() const { return m_thread.projectID; }

    // Whether the transcript is still being read; historyRead() tells its end.
    // Screens that must not wait ask this before anything below.
    bool isReadingHistory() const { return m_historyRead.valid(); }

    const std::vector<ConversationEntry>& conversationHistory() const { return history(); }
    bool hasConversationHistory() const { return !history().empty(); }
    qsizetype entryCount() const { return qsizetype(history().size()); }
    bool hasMoreEntries(qsizetype count) const { return entryCount() > count; }
    // The last count entries in transcript order; a negative count gives none.
    std::vector<ConversationEntry> lastEntries(qsizetype count) const;
    // At most limit entries ending skippingLast entries before the end, for
    // paging back through a long transcript.
    std::vector<ConversationEntry> entries(qsizetype limit, qsizetype skippingLast) const;
    bool hasOpenFormCard() const;
    std::vector<OpenFormCard> openFormCards() const;

    // Each change below is published once, then the whole transcript is queued.
    // Appending also stamps the thread's updatedAt with the entry's own time.
    void append(const ConversationEntry& entry);
    void completeFormCard(const QString& cardID, const std::optional<QString>& response);
    void completeOpenFormCards();
    // Keeps the entries up to and including the position; one outside the
    // transcript changes and saves nothing.
    void truncateHistory(qsizetype keepingThrough);
    void clearHistory();
    void persistHistory();

    const std::optional<ResumableChatRequest>& resumableChatRequest() const { return m_resumableChatRequest; }
    bool hasResumableChatRequest() const { return m_hasResumableChatRequest; }
    // Keeps the request and queues it for "resumable.json".
    void setResumableChatRequest(ResumableChatRequest request);
    // Drops the request and queues the deletion of "resumable.json".
    void clearResumableChatRequest();
    // Replaces the request in memory only; nothing is queued.
    void assignResumableChatRequest(std::optional<ResumableChatRequest> request);

    // Records the latest context size on the thread without moving its updatedAt.
    void updateContextTokens(qint64 tokens);

    std::optional<QString> saveImage(const QImage& image);
    std::optional<QString> saveScreenshot(const QImage& image);
    std::optional<QString> saveDocumentAttachment(const QString& sourcePath);
    std::optional<QByteArray> attachmentData(const QString& name) const;
    // The thumbnail (or, asked for, the full image) of an attachment, decoded
    // once per model and kept.
    std::optional<QImage> image(const QString& attachmentName, bool highResolution);

signals:
    void threadChanged();
    // The background read of the transcript ended (its entries are in place).
    void historyRead();
    void conversationHistoryChanged();
    void hasResumableChatRequestChanged();
    // The request started, paused, resumed or went away. Replacing a running
    // request by its next checkpoint stays quiet, so frequent checkpoints do
    // not refresh views.
    void resumableRequestStateChanged();

private:
    // The transcript, once a read still going has ended.
    std::vector<ConversationEntry>& history() const;
    void backgroundReadEnded();
    void storeResumableChatRequest(std::optional<ResumableChatRequest> request);

    const QString m_id;
    ChatThread m_thread;
    // Both settle on the first use after a background read ends, from const
    // readers too: the transcript is then what it would have been read at once.
    mutable std::vector<ConversationEntry> m_conversationHistory;
    mutable std::future<std::vector<ConversationEntry>> m_historyRead;
    std::optional<ResumableChatRequest> m_resumableChatRequest;
    bool m_hasResumableChatRequest = false;
    const std::shared_ptr<ChatStateStore> m_store;
    // The chat store owns this model, so the model does not keep it alive.
    const QPointer<ChatStore> m_chatStore;
    QHash<QString, QImage> m_attachmentCache;
    const CrossThreadHandle<ChatModel> m_handle{this};
};

} // namespace duzudevi
