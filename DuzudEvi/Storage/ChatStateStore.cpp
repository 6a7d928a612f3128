/*
 * Keeps a chat's thread, transcript and resumable request as JSON files in the chat's own folder,
 * beside its attachments. Transcript and request saves go into maps under m_lock, and one drain on
 * the persistence queue writes the newest value per chat; threads and attachments are written
 * directly by the caller. Loads of queued kinds look among waiting and in-flight values before the
 * file. Reads and writes of a state file go through one guard per path. Deleting a chat marks its
 * id first and then waits for the queue, and the writers check that mark, so late saves are
 * dropped.
 */
#include "Storage/ChatStateStore.h"

#include "Configuration/DuzudEviConstants.h"
#include "Configuration/Vidiv.h"
#include "Conversation/LossyConversationEntries.h"
#include "Json/JsonSourceText.h"
#include "Json/JsonText.h"
#include "Storage/ChatAttachments.h"
#include "Storage/ChatStateFiles.h"
#include "Storage/PathComponent.h"
#include "Storage/StateFileGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace duzudevi {

namespace {

// These strings fill the "action" field of log events; the ones for writing, removing and cleaning
// up also go to the file guards.
const QString loadThreadAction = QStringLiteral("load_thread");
const QString saveThreadAction = QStringLiteral("save_thread");
const QString deleteThreadAction = QStringLiteral("delete_thread");
// Names the folder step that comes before encoding in writeStateFile(); the second folder step
// there logs under the write's own action.
const QString createThreadDirectoryAction = QStringLiteral("create_thread_directory");
const QString loadHistoryAction = QStringLiteral("load_conversation_history");
const QString saveHistoryAction = QStringLiteral("save_conversation_history");
const QString loadRequestAction = QStringLiteral("load_resumable_chat_request");
const QString saveRequestAction = QStringLiteral("save_resumable_chat_request");
const QString deleteRequestAction = QStringLiteral("delete_resumable_chat_request");
const QString saveAttachmentAction = QStringLiteral("save_attachment");
const QString saveDocumentAction = QStringLiteral("save_document_attachment");
const QString removeLeftoversAction = QStringLiteral("remove_leftover_temporary_files");


// A link whose target is gone still counts as existing here, so deleteThread() goes on to remove
// it instead of reporting that nothing is left.
bool existsWithoutFollowingLinks(const QString& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path.toStdString(), error));
}

ChatThread decodeThread(const QByteArray& bytes)
{
    return decodeJson<ChatThread>(JsonText::parse(bytes));
}

// Entry by entry: a history of tens of megabytes never exists whole as JSON values.
std::vector<ConversationEntry> decodeHistory(const QByteArray& bytes)
{
    LossyConversationEntries history;
    // Counts elements from zero to label each reader by its place, "[0]", "[1]" and so on.
    qsizetype index = 0;
    const bool isArray = JsonText::readArrayInPlace(bytes, [&](const Json& element) {
        history.append(JsonValueReader(element, QStringLiteral("[%1]").arg(index++)));
    });
    if (!isArray) // Read whole, to fail as any value that is not an array does.
        return decodeJson<LossyConversationEntries>(JsonText::parseInPlace(bytes)).entries;
    // The move is needed because a member of a local is not moved implicitly on return; without it
    // the whole transcript would be copied.
    return std::move(history.entries);
}

ResumableChatRequest decodeRequest(const QByteArray& bytes)
{
    // Decoding comes first, since the second step attaches source texts to entries that must
    // already be there. A request file without a "conversationHistory" text keeps its entries as
    // decoded.
    ResumableChatRequest request = decodeJson<ResumableChatRequest>(JsonText::parseInPlace(bytes));
    if (const auto history = JsonSourceText::memberValue(bytes, "conversationHistory"))
        LossyConversationEntries::keepSourceTexts(request.conversationHistory, *history);
    return request;
}

// As decodeHistory(), with the unknown entries as they stand in the file.
std::vector<ConversationEntry> decodeHistoryAsWritten(const QByteArray& bytes)
{
    std::vector<ConversationEntry> history = decodeHistory(bytes);
    LossyConversationEntries::keepSourceTexts(history, bytes);
    return history;
}

// The encoded history's unknown entries, each with the text it was read from.
JsonText::TextsInPlace unknownEntryTexts(const Json& encoded, const std::vector<ConversationEntry>& history)
{
    // The keys are addresses of elements inside the encoded array, so the array must be complete
    // and must stay in place until the text is printed. Entry i of the history has to be element i
    // of the array; at() throws if the array is shorter.
    JsonText::TextsInPlace texts;
    for (size_t index = 0; index < history.size(); ++index) {
        if (const auto* unknown = history[index].as<ConversationEntry::Unknown>())
            texts.emplace(&encoded.at(index), unknown->text);
    }
    return texts;
}

QByteArray encodeHistory(const std::vector<ConversationEntry>& history)
{
    // The array is filled before any address is taken from it: a later push_back could move the
    // elements and leave the keys of unknownEntryTexts() pointing at old storage.
    Json array = Json::array();
    for (const ConversationEntry& entry : history)
        array.push_back(entry.toJson());
    return JsonText::pretty(array, unknownEntryTexts(array, history));
}

QByteArray encodeRequest(const ResumableChatRequest& request)
{
    // nlohmann's objects keep their keys sorted, at every level.
    const Json json = request.toJson();
    // at() gives a reference into the very value being printed, which the address keys depend on;
    // a copy of the history would have other addresses and its texts would not be found. A missing
    // member throws, which writeStateFile() turns into a failed save.
    return JsonText::pretty(json, unknownEntryTexts(json.at("conversationHistory"), request.conversationHistory));
}

// Every store of the process, so that the end of the application object
// can wait for all their writes.
struct LiveStores {
    // Guards both the set and the flag, as stores may be made and dropped on different threads.
    std::mutex lock;
    std::set<ChatStateStore*> stores;
    // True from the moment the wait is registered with Qt until it runs, so many stores share one
    // registration.
    bool isWaitScheduled = false;
};

LiveStores& liveStores()
{
    // Never destroyed: a store held by a static made earlier goes after it.
    static LiveStores* const live = new LiveStores;
    // The function's static pointer is set once, even when several threads make their first store
    // together.
    return *live;
}

// Run by the application object's destructor, before Qt's own state goes.
void waitForEveryStore()
{
    LiveStores& live = liveStores();
    // Held during the whole wait, so no store can leave the set, and thus be destroyed, while its
    // queue is being waited for. Making a new store blocks for that time too.
    std::scoped_lock lock(live.lock);
    // Reset so that a store made after this application object has ended registers the wait again
    // for the next one.
    live.isWaitScheduled = false;
    for (ChatStateStore* store : live.stores)
        store->waitForPendingWrites();
}

} // namespace

// How one kind of state file reports a file that exists but cannot be used.
struct ChatStateStore::StateFileRead {
    // One level serves both events, the failed read and the failed decoding.
    VidivLogLevel level;
    QString action;
    QString unreadableMessage;
    QString undecodableMessage;
    // Whether the decoding event names the byte count and the error.
    bool decodingEventHasDetails;
};

// An empty folder is accepted: the store then exists, but threadDirectory() gives nothing, so
// loads come back empty and writes are refused. The open function is handed to each file guard the
// store makes.
ChatStateStore::ChatStateStore(QString directoryURL, StateFile::OpenForReading open)
    : m_directoryURL(std::move(directoryURL))
    , m_open(open)
    , m_resumableChatPersistenceQueue(QString::fromLatin1(persistenceQueueName))
{
    LiveStores& live = liveStores();
    std::scoped_lock lock(live.lock);
    // Registered in the body, after the members are initialized, so the wait never meets a store
    // whose queue is not there yet.
    live.stores.insert(this);
    // Post routines run once, at the end of the next application object.
    if (!std::exchange(live.isWaitScheduled, true))
        qAddPostRoutine(&waitForEveryStore);
}

ChatStateStore::~ChatStateStore()
{
    // Taking the lock before the members go makes destruction wait for waitForEveryStore() if that
    // is walking the set.
    LiveStores& live = liveStores();
    std::scoped_lock lock(live.lock);
    live.stores.erase(this);
}

// Hands out the same store for as long as the configured folder stays the same, which keeps queued
// values, deletion marks and file guards shared between callers. When the folder changes, a new
// store takes the slot, while the earlier one lives on with whoever still holds it. Going from
// folder A to B and back to A therefore makes three stores.
std::shared_ptr<ChatStateStore> ChatStateStore::current()
{
    static std::mutex slotLock;
    static std::shared_ptr<ChatStateStore> kept;
    std::scoped_lock lock(slotLock);
    // No configured folder becomes an empty path, which is a valid setting to compare: repeated
    // calls then share one store that refuses its writes.
    const QString configured = Vidiv::chatsDirectory().value_or(QString());
    if (!kept || kept->directoryURL() != configured)
        kept = std::make_shared<ChatStateStore>(configured);
    return kept;
}

// The silent form of the folder lookup. With "/chats" as the folder, an accepted id "a1" gives
// "/chats/a1"; the id check comes before joining because the id becomes a path component as it
// stands.
std::optional<QString> ChatStateStore::threadDirectory(const QString& id) const
{
    if (m_directoryURL.isEmpty() || !PathComponent::isSafe(id))
        return std::nullopt;
    return m_directoryURL + QLatin1Char('/') + id;
}

// Applies the same two checks as threadDirectory(), but to a folder given by the caller, and uses
// nothing of a store's own. Only the id is checked; the file name is appended unchanged.
std::optional<QString> ChatStateStore::chatFileIn(const QString& chatsDirectory, const QString& id, const QString& fileName)
{
    if (chatsDirectory.isEmpty() || !PathComponent::isSafe(id))
        return std::nullopt;
    return chatsDirectory + QLatin1Char('/') + id + QLatin1Char('/') + fileName;
}

std::optional<QString> ChatStateStore::attachmentsDirectory(const QString& threadID) const
{
    if (const std::optional<QString> folder = threadDirectory(threadID))
        return *folder + QLatin1Char('/') + DuzudEviConstants::attachmentsDirectoryName;
    return std::nullopt;
}

// Only builds the path; a result does not mean that the attachment exists.
std::optional<QString> ChatStateStore::attachmentURL(const QString& name, const QString& threadID) const
{
    if (const std::optional<QString> folder = attachmentsDirectory(threadID))
        return ChatAttachments(*folder).pathOf(name);
    return std::nullopt;
}

// The lookup for operations that should leave a trace when refused. threadDirectory() returns the
// same empty result for both refusals, so the folder setting is tested again to choose the
// message.
std::optional<QString> ChatStateStore::chatFolder(const QString& id, const QString& action) const
{
    std::optional<QString> folder = threadDirectory(id);
    if (folder)
        return folder;
    if (m_directoryURL.isEmpty())
        Vidiv::log(VidivLogLevel::error, QStringLiteral("No chats folder is configured"), {{"action", action}});
    else
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Refused a chat id that is not a plain folder name"),
            {{"action", action}, {"thread_id", id}});
    return std::nullopt;
}

bool ChatStateStore::isDeleted(const QString& id, const QString& action) const
{
    {
        // The lock covers only the lookup and is released before logging. It is not taken
        // recursively, so callers must not hold m_lock when they ask.
        std::scoped_lock lock(m_lock);
        if (!m_deletedThreadIDs.contains(id))
            return false;
    }
    Vidiv::log(VidivLogLevel::info, QStringLiteral("Dropped a write for a deleted chat"),
               {{"action", action}, {"thread_id", id}});
    return true;
}

// Makes the guard on first use and gives later callers the same one, so work on one file is
// coordinated. The path text is the key: the same file must be spelled the same way everywhere.
// Callers share ownership, so a guard in use survives forgetFileGuards().
std::shared_ptr<StateFileGuard> ChatStateStore::guardFor(const QString& path) const
{
    std::scoped_lock lock(m_lock);
    // A reference into the map, so that the assignment below stores the new guard there; it may be
    // used only while the lock is held.
    std::shared_ptr<StateFileGuard>& guard = m_fileGuards[path];
    if (!guard)
        guard = std::make_shared<StateFileGuard>(path, m_open);
    return guard;
}

void ChatStateStore::forgetFileGuards(const QString& folder)
{
    // The closing slash keeps neighbours apart: forgetting "/chats/1" must not drop the guards of
    // "/chats/12".
    const QString prefix = folder + QLatin1Char('/');
    std::scoped_lock lock(m_lock);
    std::erase_if(m_fileGuards, [&](const auto& guard) { return guard.first.startsWith(prefix); });
}

// Each state file's guard is held while it is written, so no write of this
// store loses its temporary file; the files are written by this store alone.
void ChatStateStore::removeLeftoverTemporaryFiles(const QString& folder) const
{
    for (const QString& fileName :
         {DuzudEviConstants::threadFileName, DuzudEviConstants::historyFileName, DuzudEviConstants::resumableFileName})
        guardFor(folder + QLatin1Char('/') + fileName)->removeLeftoverTemporaryFiles(removeLeftoversAction);
}

// Reading a state file

template<class T, class Decode>
std::optional<T> ChatStateStore::readStateFile(const QString& path, const StateFileRead& read, Decode decode) const
{
    // The guard is fetched under m_lock but loads after that lock is released, so a slow read does
    // not hold up saves. The two failing findings below are logged; any other passes its value on
    // quietly.
    StateFileGuard::Load<T> loaded = guardFor(path)->template load<T>(decode);
    if (loaded.finding == StateFileGuard::Finding::readFailed) {
        Vidiv::log(read.level, read.unreadableMessage,
                   {{"action", read.action}, {"path", path}, {"error", loaded.error}});
    } else if (loaded.finding == StateFileGuard::Finding::undecodable) {
        LogFields fields{{"action", read.action}, {"path", path}};
        // The resumable request turns the details off, so its event carries only the action and
        // the path.
        if (read.decodingEventHasDetails) {
            fields.insert(QStringLiteral("byte_count"), qint64(loaded.byteCount));
            fields.insert(QStringLiteral("error"), loaded.error);
        }
        Vidiv::log(read.level, read.undecodableMessage, fields);
    }
    // Moves the member out explicitly, since a long transcript would otherwise be copied on
    // return.
    return std::move(loaded.value);
}

// Writing a state file

template<class Encode>
bool ChatStateStore::writeStateFile(const QString& threadID, const QString& fileName, const QString& action,
                                    Encode encode)
{
    // The shared path of the writers: check the id and the deletion mark, make the folder, encode,
    // then replace the file. Each way out with false has logged its reason, so callers need not
    // log again. The mark is checked here as well as in enqueue(), because a chat can be deleted
    // after its value was queued.
    const std::optional<QString> folder = chatFolder(threadID, action);
    if (!folder || isDeleted(threadID, action))
        return false;
    if (!ChatStateFiles::ensureFolder(*folder, createThreadDirectoryAction))
        return false;
    const QString path = *folder + QLatin1Char('/') + fileName;
    QByteArray bytes;
    // Encoding finishes before the file is touched, so a value that cannot be encoded leaves the
    // previous file as it was.
    try {
        bytes = encode();
    } catch (const std::exception&) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Failed to encode chat state for saving"),
            {{"action", action}, {"path", path}});
        return false;
    }
    // Checked again right before the write: a folder that went away while encode() ran is made
    // anew.
    if (!ChatStateFiles::ensureFolder(*folder, action))
        return false;
    // replace() gives an error text on failure and nothing on success, so the condition holds only
    // when the write failed.
    if (const std::optional<QString> error = guardFor(path)->replace(bytes, action)) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Failed to write chat state file"),
            {{"action", action}, {"error", *error}, {"path", path}});
        return false;
    }
    return true;
}

// Threads

std::vector<ChatThread> ChatStateStore::loadThreads() const
{
    // Qt takes an empty path for the current directory, so without this check an unconfigured
    // store would list whatever folders lie there.
    if (m_directoryURL.isEmpty())
        return {};
    // Sorted by name: the system's own listing order is arbitrary, and
    // threads made at the same instant keep the listing order.
    const QFileInfoList folders =
        QDir(m_directoryURL).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    std::vector<ChatThread> threads;
    for (const QFileInfo& folder : folders) {
        // The folder name serves as the id. A folder that yields no usable thread is left out, and
        // the others are still loaded.
        if (std::optional<ChatThread> thread = loadThread(folder.fileName()))
            threads.push_back(std::move(*thread));
    }
    // Oldest first, with equal times left in name order: folders a, b and c created at 5, 3 and 5
    // come out as b, a, c. A plain sort would not promise that a stays before c.
    std::stable_sort(threads.begin(), threads.end(),
                     [](const ChatThread& a, const ChatThread& b) { return a.createdAt < b.createdAt; });
    return threads;
}

std::optional<ChatThread> ChatStateStore::loadThread(const QString& id) const
{
    const std::optional<QString> folder = chatFolder(id, loadThreadAction);
    if (!folder)
        return std::nullopt;
    const QString path = *folder + QLatin1Char('/') + DuzudEviConstants::threadFileName;
    // Built once, on the first call. A thread that cannot be used is a warning, and its decoding
    // event includes the byte count and the error.
    static const StateFileRead threadRead{VidivLogLevel::warning, loadThreadAction,
                                          QStringLiteral("Chat state file could not be read"),
                                          QStringLiteral("Chat state file could not be decoded"), true};
    std::optional<ChatThread> thread = readStateFile<ChatThread>(path, threadRead, decodeThread);
    if (thread && !PathComponent::isSafe(thread->id)) {
        // Every later operation builds the chat's folder from this id.
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Chat state file names a chat id that is not a plain folder name"),
            {{"action", loadThreadAction}, {"path", path}, {"thread_id", thread->id}});
        return std::nullopt;
    }
    return thread;
}

// Writes at once on the calling thread and returns whether the file was replaced; it neither uses
// the queue nor waits for it.
bool ChatStateStore::saveThread(const ChatThread& thread)
{
    return writeStateFile(thread.id, DuzudEviConstants::threadFileName, saveThreadAction,
                          [&] { return JsonText::pretty(thread.toJson()); });
}

// The order matters: mark the id, drop what is queued, wait for a write under way, and only then
// remove the folder. Waiting before marking would let a save slip in between and bring the folder
// back. The mark stays for the life of this store, even when removal fails.
bool ChatStateStore::deleteThread(const QString& id)
{
    const std::optional<QString> folder = chatFolder(id, deleteThreadAction);
    if (!folder)
        return false;
    {
        // Marking and dropping happen under one lock. A save that passed its check just before can
        // still be queued afterwards, but the drain's own check then refuses to write it.
        std::scoped_lock lock(m_lock);
        m_deletedThreadIDs.insert(id);
        m_pendingConversationHistories.erase(id);
        m_pendingResumableChatRequests.erase(id);
    }
    // A write already being made finishes before the folder goes.
    waitForPendingWrites();
    // Done after the wait, since a write still running could ask for its guard again and put it
    // back in the map.
    forgetFileGuards(*folder);
    // Nothing to remove counts as success, so deleting the same chat twice returns true both
    // times.
    if (!existsWithoutFollowingLinks(*folder))
        return true;
    // remove_all removes links themselves, never what they point to.
    std::error_code error;
    std::filesystem::remove_all(folder->toStdString(), error);
    if (error) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Failed to delete thread directory"),
            {{"action", deleteThreadAction}, {"error", QString::fromStdString(error.message())}, {"path", *folder}});
        return false;
    }
    return true;
}

// Asks the file alone: a transcript still queued does not show in the date until it is written.
// Refused ids and missing files give nothing and log nothing.
std::optional<Date> ChatStateStore::historyModificationDate(const QString& threadID) const
{
    const std::optional<QString> folder = threadDirectory(threadID);
    if (!folder)
        return std::nullopt;
    const QFileInfo history(*folder + QLatin1Char('/') + DuzudEviConstants::historyFileName);
    if (!history.exists())
        return std::nullopt;
    const QDateTime modified = history.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return Date::fromDateTime(modified);
}

// Transcript

std::vector<ConversationEntry> ChatStateStore::loadConversationHistory(const QString& threadID) const
{
    {
        // The queued value is copied out under the lock, before the file is considered, because
        // the file may still hold an older transcript. A queued empty transcript is a value too
        // and is returned as such.
        std::scoped_lock lock(m_lock);
        if (auto queued = newestQueued(m_pendingConversationHistories, m_writingConversationHistories, threadID))
            return std::move(*queued);
    }
    const std::optional<QString> folder = chatFolder(threadID, loadHistoryAction);
    if (!folder)
        return {};
    // Reached only when no transcript of this chat is waiting or being written.
    removeLeftoverTemporaryFiles(*folder);
    const QString path = *folder + QLatin1Char('/') + DuzudEviConstants::historyFileName;
    static const StateFileRead historyRead{VidivLogLevel::error, loadHistoryAction,
                                           QStringLiteral("Failed to read existing conversation history file"),
                                           QStringLiteral("Existing conversation history file could not be decoded"),
                                           true};
    // A missing or unusable file reads as an empty transcript, so callers cannot tell it from a
    // chat without entries.
    return readStateFile<std::vector<ConversationEntry>>(path, historyRead, decodeHistoryAsWritten)
        .value_or(std::vector<ConversationEntry>());
}

// Returns before anything is written and reports no result; writeConversationHistoryNow() is the
// form that does.
void ChatStateStore::saveConversationHistory(std::vector<ConversationEntry> history, const QString& threadID)
{
    enqueue(m_pendingConversationHistories, std::move(history), threadID, saveHistoryAction);
}

bool ChatStateStore::writeConversationHistoryNow(const std::vector<ConversationEntry>& history,
                                                 const QString& threadID)
{
    // Waiting first keeps the order: an older transcript still in the queue would otherwise be
    // written after this one and replace it.
    waitForPendingWrites();
    return writeConversationHistory(history, threadID);
}

// The step shared by the drain and the immediate write; it does not look at the queued values.
bool ChatStateStore::writeConversationHistory(const std::vector<ConversationEntry>& history, const QString& threadID)
{
    return writeStateFile(threadID, DuzudEviConstants::historyFileName, saveHistoryAction,
                          [&] { return encodeHistory(history); });
}

// Resumable request

std::optional<ResumableChatRequest> ChatStateStore::loadResumableChatRequest(const QString& threadID) const
{
    {
        // The lookup yields two nested optionals: the outer says whether anything is queued, the
        // inner whether that is a request or a deletion.
        std::scoped_lock lock(m_lock);
        // A queued deletion reads as absent without looking at the file.
        if (auto queued = newestQueued(m_pendingResumableChatRequests, m_writingResumableChatRequests, threadID))
            return std::move(*queued);
    }
    const std::optional<QString> folder = chatFolder(threadID, loadRequestAction);
    if (!folder)
        return std::nullopt;
    const QString path = *folder + QLatin1Char('/') + DuzudEviConstants::resumableFileName;
    // One text serves for both failures, so the log tells an unreadable file from an undecodable
    // one only by the error field that the read failure adds.
    static const QString message = QStringLiteral("Existing resumable chat request file could not be read or decoded");
    static const StateFileRead requestRead{VidivLogLevel::warning, loadRequestAction, message, message, false};
    return readStateFile<ResumableChatRequest>(path, requestRead, decodeRequest);
}

// No request means a deletion, queued like any other value so that it keeps its place: save then
// clear leaves the deletion as the newest. Refusals at this point are logged under the save action
// in both cases.
void ChatStateStore::saveResumableChatRequest(std::optional<ResumableChatRequest> request, const QString& threadID)
{
    enqueue(m_pendingResumableChatRequests, std::move(request), threadID, saveRequestAction);
}

bool ChatStateStore::writeResumableChatRequest(const std::optional<ResumableChatRequest>& request,
                                               const QString& threadID)
{
    if (request) {
        return writeStateFile(threadID, DuzudEviConstants::resumableFileName, saveRequestAction,
                              [&] { return encodeRequest(*request); });
    }
    // A deletion goes its own way instead of through writeStateFile(), so it never creates a
    // folder just to remove a file from it.
    const std::optional<QString> folder = chatFolder(threadID, deleteRequestAction);
    if (!folder || isDeleted(threadID, deleteRequestAction))
        return false;
    const QString path = *folder + QLatin1Char('/') + DuzudEviConstants::resumableFileName;
    if (const std::optional<QString> error = guardFor(path)->remove(deleteRequestAction)) {
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Failed to delete chat state file"),
            {{"action", deleteRequestAction}, {"error", *error}, {"path", path}});
        return false;
    }
    return true;
}

// Background writes

template<class Value>
void ChatStateStore::enqueue(Queued<Value>& pending, Value value, const QString& threadID, const QString& action)
{
    // Checked early so that a refused value never enters the map; the drain checks again when it
    // writes.
    if (!chatFolder(threadID, action) || isDeleted(threadID, action))
        return;
    // Built before the lock is taken, which keeps the locked part short. The value is const and
    // shared, so the maps can pass it on without copying the transcript.
    auto queued = std::make_shared<const Value>(std::move(value));
    bool wasScheduled = false;
    {
        std::scoped_lock lock(m_lock);
        // Replaces a value still waiting for the same chat. If A, B and C are saved while the
        // drain is busy with another chat, only C is written.
        pending.insert_or_assign(threadID, std::move(queued));
        // Set together with the insertion, so that the drain either sees this value or has already
        // cleared the flag, in which case a new drain is started.
        wasScheduled = std::exchange(m_isResumableChatPersistScheduled, true);
    }
    // A drain already queued or running will see the new value.
    if (!wasScheduled)
        m_resumableChatPersistenceQueue.async([this] { flushPendingWrites(); });
}

// Looks in the waiting values first, since one there was saved after the one being written.
// In-flight values count as well: they have left the waiting map, but the file may not hold them
// yet. The caller must hold m_lock; the result is a copy, so it stays valid after the lock is
// released.
template<class Value>
std::optional<Value> ChatStateStore::newestQueued(const Queued<Value>& pending, const Queued<Value>& writing,
                                                  const QString& threadID)
{
    if (const auto queued = pending.find(threadID); queued != pending.end())
        return *queued->second;
    if (const auto inFlight = writing.find(threadID); inFlight != writing.end())
        return *inFlight->second;
    return std::nullopt;
}

// Takes one value and writes it. The lock must be held on entry and is held again on return, but
// not during the write, so saves and loads go on meanwhile.
template<class Value, class Write>
bool ChatStateStore::writeOneQueued(Queued<Value>& pending, Queued<Value>& writing, std::unique_lock<std::mutex>& lock,
                                    Write write)
{
    if (pending.empty())
        return false;
    // The move from waiting to in-flight happens within one locked stretch, so no load can find
    // the value in neither map and fall back to an older file.
    auto entry = pending.extract(pending.begin());
    const QString threadID = entry.key();
    const std::shared_ptr<const Value> value = entry.mapped();
    writing.insert_or_assign(threadID, value);
    lock.unlock();
    // The result is not used: a failed write has been logged by then and is not queued again.
    write(*value, threadID);
    lock.lock();
    // Removes only the in-flight value. One saved for the same chat during the write sits in the
    // waiting map and gets its turn in a later round.
    writing.erase(threadID);
    return true;
}

// Runs on the persistence queue until both maps are empty. With requests for chats 1 and 2 and a
// transcript for chat 1 waiting, both requests are written and then the transcript. After each
// write the search starts over, so a request saved during a transcript write goes ahead of the
// next transcript.
void ChatStateStore::flushPendingWrites()
{
    const auto writeRequest = [this](const QueuedRequest& request, const QString& id) {
        writeResumableChatRequest(request, id);
    };
    const auto writeHistory = [this](const std::vector<ConversationEntry>& history, const QString& id) {
        writeConversationHistory(history, id);
    };
    std::unique_lock lock(m_lock);
    for (;;) {
        // Within a drain every queued request goes before any transcript.
        if (writeOneQueued(m_pendingResumableChatRequests, m_writingResumableChatRequests, lock, writeRequest))
            continue;
        if (writeOneQueued(m_pendingConversationHistories, m_writingConversationHistories, lock, writeHistory))
            continue;
        // Cleared under the same lock the saves take: a value queued from now
        // on schedules a new drain.
        m_isResumableChatPersistScheduled = false;
        return;
    }
}

// Blocks the calling thread until the queue has nothing left to run. It must not be called with
// m_lock held, because the drain needs that lock to finish.
void ChatStateStore::waitForPendingWrites()
{
    m_resumableChatPersistenceQueue.waitUntilIdle();
}

// Attachments

std::optional<ChatAttachments> ChatStateStore::attachmentsForWriting(const QString& threadID,
                                                                     const QString& action) const
{
    // Refuses and logs as the state file writers do, so a deleted chat gets no new attachments.
    if (!chatFolder(threadID, action) || isDeleted(threadID, action))
        return std::nullopt;
    // The result can be used without a test: both lookups rest on threadDirectory(), which has
    // just accepted this id.
    return ChatAttachments(*attachmentsDirectory(threadID));
}

// Reading skips the deletion mark and logs no refusal; an id that is not accepted simply gives
// nothing.
std::optional<ChatAttachments> ChatStateStore::attachmentsForReading(const QString& threadID) const
{
    if (const std::optional<QString> folder = attachmentsDirectory(threadID))
        return ChatAttachments(*folder);
    return std::nullopt;
}

// Saves on the calling thread, outside the queue. Nothing comes back when the chat is refused,
// just as when saveImage() itself gives no name.
std::optional<QString> ChatStateStore::saveImageAttachment(const QImage& image, const QString& prefix,
                                                           const QString& threadID)
{
    if (const std::optional<ChatAttachments> attachments = attachmentsForWriting(threadID, saveAttachmentAction))
        return attachments->saveImage(image, prefix);
    return std::nullopt;
}

// Differs from the screenshot form only in the prefix it passes on.
std::optional<QString> ChatStateStore::saveUserImageAttachment(const QImage& image, const QString& threadID)
{
    return saveImageAttachment(image, QStringLiteral("image"), threadID);
}

std::optional<QString> ChatStateStore::saveScreenshotAttachment(const QImage& image, const QString& threadID)
{
    return saveImageAttachment(image, QStringLiteral("screenshot"), threadID);
}

// The caller chooses the name here. False covers a refused chat as well as a failed write, and a
// refused chat never reaches the write.
bool ChatStateStore::writeJPEGAttachment(const QImage& image, const QString& name, const QString& threadID)
{
    const std::optional<ChatAttachments> attachments = attachmentsForWriting(threadID, saveAttachmentAction);
    return attachments && attachments->writeJPEG(image, name);
}

bool ChatStateStore::writeAttachmentData(const QByteArray& bytes, const QString& name, const QString& threadID)
{
    const std::optional<ChatAttachments> attachments = attachmentsForWriting(threadID, saveAttachmentAction);
    return attachments && attachments->writeData(bytes, name);
}

std::optional<QString> ChatStateStore::saveDocumentAttachment(const QString& sourcePath, const QString& threadID)
{
    // Uses its own action, so a refused document can be told from a refused image in the log.
    if (const std::optional<ChatAttachments> attachments = attachmentsForWriting(threadID, saveDocumentAction))
        return attachments->saveDocument(sourcePath);
    return std::nullopt;
}

// Decodes on every call; nothing is kept here, so a caller that shows an image repeatedly has to
// hold on to it.
std::optional<QImage> ChatStateStore::loadImageAttachment(const QString& name, const QString& threadID,
                                                          bool highResolution) const
{
    if (const std::optional<ChatAttachments> attachments = attachmentsForReading(threadID))
        return attachments->loadImage(name, highResolution);
    return std::nullopt;
}

std::optional<QByteArray> ChatStateStore::attachmentData(const QString& name, const QString& threadID) const
{
    if (const std::optional<ChatAttachments> attachments = attachmentsForReading(threadID))
        return attachments->data(name);
    return std::nullopt;
}

QImage ChatStateStore::downscaledImage(const QImage& image, int maxDimension)
{
    return ChatAttachments::downscaledImage(image, maxDimension);
}

} // namespace duzudevi
