/*
 * Holds one chat's thread, history and resumable request in memory and passes changes on to the
 * stores. The history may be read on another thread, so code reaches it through history(), which
 * collects a pending result before giving access. A change to the history alters the entries,
 * emits conversationHistoryChanged and then saves the whole list, in that order. Changes to the
 * thread's own data are handed to the ChatStore instead, while setThread replaces the copy kept
 * here. Use the model on the thread it lives in, as the assertions demand.
 */
#include "Storage/ChatModel.h"

#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"

#include <QThread>

#include <algorithm>

namespace duzudevi {

namespace {

// Keeps both sizes of an image apart in the one cache.
const QString highResolutionKeySuffix = QStringLiteral(":highRes");

// The entry as a completed question card, or nothing when it is no open card.
std::optional<ConversationEntry> completedIfOpen(const ConversationEntry& entry, const std::optional<QString>& response)
{
    const ConversationEntry::FormCard* card = entry.as<ConversationEntry::FormCard>();
    // A completed card gives nothing, so a response once recorded is not replaced. The completed
    // entry keeps the card and the timestamp of the open one.
    if (!card || card->isCompleted)
        return std::nullopt;
    return ConversationEntry::formCard(card->card, card->timestamp, true, response);
}

} // namespace

ChatModel::ChatModel(
    ChatThread thread, std::shared_ptr<ChatStateStore> store, ChatStore* chatStore, HistoryRead historyRead)
    : m_id(thread.id)
    , m_thread(std::move(thread))
    , m_store(std::move(store))
    , m_chatStore(chatStore)
{
    if (historyRead == HistoryRead::inBackground) {
        // Captures copies of the store pointer, the id and the handle but not the model, so the
        // read itself touches no member. The shared pointer keeps the store alive until the read
        // ends.
        m_historyRead = std::async(std::launch::async, [store = m_store, id = m_id, handle = m_handle] {
            std::vector<ConversationEntry> read = store->loadConversationHistory(id);
            handle.invoke([](ChatModel& model) { model.backgroundReadEnded(); });
            return read;
        });
    } else {
        m_conversationHistory = m_store->loadConversationHistory(m_id);
    }
    // Loaded at once even when the history is read in the background. Both members are set
    // directly, without the signals of storeResumableChatRequest, as no receiver can be connected
    // during construction.
    m_resumableChatRequest = m_store->loadResumableChatRequest(m_id);
    m_hasResumableChatRequest = m_resumableChatRequest.has_value();
}

ChatModel::~ChatModel()
{
    m_handle.release();
    // The future's own destructor then waits for a read still going.
}

std::vector<ConversationEntry>& ChatModel::history() const
{
    // get() waits for a read still going and leaves the future invalid, so the result is taken
    // once and later calls go straight to the member. It would also rethrow an exception from the
    // read.
    if (m_historyRead.valid()) {
        Q_ASSERT(QThread::currentThread() == QObject::thread());
        m_conversationHistory = m_historyRead.get();
    }
    return m_conversationHistory;
}

// Queued from the reading thread right before its result is set, so taking
// it may wait for that last step.
void ChatModel::backgroundReadEnded()
{
    // Called for its effect of storing the result. If an earlier caller has already taken it, this
    // does nothing, and the signal is sent all the same.
    history();
    emit historyRead();
}

// Replaces only the copy in memory; nothing is saved from here.
void ChatModel::setThread(ChatThread thread)
{
    m_thread = std::move(thread);
    emit threadChanged();
}

std::vector<ConversationEntry> ChatModel::lastEntries(qsizetype count) const
{
    // Asking for 10 of 4 entries gives all 4, and a negative count gives none.
    const qsizetype kept = std::clamp<qsizetype>(count, 0, entryCount());
    return {history().end() - kept, history().end()};
}

std::vector<ConversationEntry> ChatModel::entries(qsizetype limit, qsizetype skippingLast) const
{
    const qsizetype total = entryCount();
    if (total == 0)
        return {};
    // Of 10 entries, a limit of 3 that skips the last 2 gives end 8 and start 5, so entries 5, 6
    // and 7 are returned. Negative arguments count as zero.
    qsizetype end = total - std::max<qsizetype>(skippingLast, 0);
    qsizetype start = end - std::max<qsizetype>(limit, 0);
    // The limit reaches past the oldest entry. Of 10 entries, a limit of 20 that skips 4 gives
    // start -14 and end 6, so the first six are returned; skipping 10 or more leaves nothing.
    if (start < 0) {
        if (end < 1)
            return {};
        start = 0;
    } else if (end <= start) {
        return {};
    }
    end = std::min(end, total);
    return {history().begin() + start, history().begin() + end};
}

bool ChatModel::hasOpenFormCard() const
{
    return std::any_of(history().begin(), history().end(), [](const ConversationEntry& entry) {
        const ConversationEntry::FormCard* card = entry.as<ConversationEntry::FormCard>();
        return card && !card->isCompleted;
    });
}

// Each index is a position in the full history, so it holds only until entries are removed.
std::vector<ChatModel::OpenFormCard> ChatModel::openFormCards() const
{
    std::vector<OpenFormCard> open;
    for (qsizetype index = 0; index < entryCount(); ++index) {
        const ConversationEntry::FormCard* card = history()[size_t(index)].as<ConversationEntry::FormCard>();
        if (card && !card->isCompleted)
            open.push_back({index, card->card, card->timestamp, card->isCompleted, card->response});
    }
    return open;
}

void ChatModel::append(const ConversationEntry& entry)
{
    Q_ASSERT(QThread::currentThread() == QObject::thread());
    history().push_back(entry);
    emit conversationHistoryChanged();
    // Saved whether or not there is a ChatStore; the update after it passes on the entry's time
    // with a change that alters nothing else.
    persistHistory();
    if (m_chatStore)
        m_chatStore->updateThread(m_id, entry.timestamp(), [](ChatThread&) { });
}

// Completes the first open card with this id and passes over completed ones that share it. Without
// a match nothing is emitted or saved.
void ChatModel::completeFormCard(const QString& cardID, const std::optional<QString>& response)
{
    for (ConversationEntry& entry : history()) {
        const ConversationEntry::FormCard* card = entry.as<ConversationEntry::FormCard>();
        if (!card || card->card.id != cardID)
            continue;
        if (std::optional<ConversationEntry> completed = completedIfOpen(entry, response)) {
            entry = std::move(*completed);
            emit conversationHistoryChanged();
            persistHistory();
            return;
        }
    }
}

// Closes every open card without a response. The flag gathers the changes, so three open cards
// cause one signal and one save, and none cause neither.
void ChatModel::completeOpenFormCards()
{
    bool changed = false;
    for (ConversationEntry& entry : history()) {
        if (std::optional<ConversationEntry> completed = completedIfOpen(entry, std::nullopt)) {
            entry = std::move(*completed);
            changed = true;
        }
    }
    if (!changed)
        return;
    emit conversationHistoryChanged();
    persistHistory();
}

void ChatModel::truncateHistory(qsizetype keepingThrough)
{
    // An index outside the history is ignored, so -1 does not empty it; clearHistory does that.
    // With 5 entries, 2 keeps entries 0 to 2, and 4 removes nothing but still signals and saves.
    if (keepingThrough < 0 || keepingThrough >= entryCount())
        return;
    history().erase(history().begin() + keepingThrough + 1, history().end());
    emit conversationHistoryChanged();
    persistHistory();
}

void ChatModel::clearHistory()
{
    history().clear();
    emit conversationHistoryChanged();
    persistHistory();
}

void ChatModel::persistHistory()
{
    // Going through history() means a pending read is collected first, so an unread history is not
    // overwritten with an empty one.
    m_store->saveConversationHistory(history(), m_id);
}

void ChatModel::setResumableChatRequest(ResumableChatRequest request)
{
    // Saved before the next line moves the request away.
    m_store->saveResumableChatRequest(request, m_id);
    storeResumableChatRequest(std::move(request));
}

void ChatModel::clearResumableChatRequest()
{
    m_store->saveResumableChatRequest(std::nullopt, m_id);
    storeResumableChatRequest(std::nullopt);
}

// Changes only the copy in memory and its signals; the saved request stays as it is.
void ChatModel::assignResumableChatRequest(std::optional<ResumableChatRequest> request)
{
    storeResumableChatRequest(std::move(request));
}

void ChatModel::storeResumableChatRequest(std::optional<ResumableChatRequest> request)
{
    Q_ASSERT(QThread::currentThread() == QObject::thread());
    // Worked out before the assignment below, as it compares the old request with the new one.
    // Going from one unpaused request to another is kept quiet; starting, pausing, resuming and
    // clearing are all announced.
    const bool nextCheckpointOfRunningRequest =
        m_resumableChatRequest && request && !m_resumableChatRequest->isPaused() && !request->isPaused();
    m_resumableChatRequest = std::move(request);
    if (!nextCheckpointOfRunningRequest)
        emit resumableRequestStateChanged();
    // Signals only when a request appears or disappears, not when one replaces another.
    if (m_hasResumableChatRequest != m_resumableChatRequest.has_value()) {
        m_hasResumableChatRequest = m_resumableChatRequest.has_value();
        emit hasResumableChatRequestChanged();
    }
}

void ChatModel::updateContextTokens(qint64 tokens)
{
    // Does not alter m_thread: the count goes to the ChatStore, with no time passed along, and
    // without a ChatStore it is dropped.
    if (m_thread.contextTokens == tokens || !m_chatStore)
        return;
    m_chatStore->updateThread(m_id, std::nullopt, [tokens](ChatThread& thread) { thread.contextTokens = tokens; });
}

std::optional<QString> ChatModel::saveImage(const QImage& image)
{
    return m_store->saveUserImageAttachment(image, m_id);
}

std::optional<QString> ChatModel::saveScreenshot(const QImage& image)
{
    return m_store->saveScreenshotAttachment(image, m_id);
}

std::optional<QString> ChatModel::saveDocumentAttachment(const QString& sourcePath)
{
    return m_store->saveDocumentAttachment(sourcePath, m_id);
}

std::optional<QByteArray> ChatModel::attachmentData(const QString& name) const
{
    return m_store->attachmentData(name, m_id);
}

std::optional<QImage> ChatModel::image(const QString& attachmentName, bool highResolution)
{
    // "a.jpg" and "a.jpg:highRes" are separate entries, so a cached thumbnail is not returned when
    // the full image is asked for.
    const QString key = highResolution ? attachmentName + highResolutionKeySuffix : attachmentName;
    if (auto cached = m_attachmentCache.constFind(key); cached != m_attachmentCache.constEnd())
        return *cached;
    std::optional<QImage> loaded = m_store->loadImageAttachment(attachmentName, m_id, highResolution);
    // Only a success is remembered, so an image that failed to load is tried again on the next
    // call.
    if (loaded)
        m_attachmentCache.insert(key, *loaded);
    return loaded;
}

} // namespace duzudevi
