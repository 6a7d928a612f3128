#include "Storage/ChatStore.h"

#include "Configuration/DuzudEviConstants.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"

#include <QThread>
#include <QUuid>

#include <algorithm>
#include <compare>
#include <mutex>

namespace duzudevi {

namespace {

std::mutex sharedLock;

std::unique_ptr<ChatStore>& sharedSlot()
{
    static std::unique_ptr<ChatStore> slot;
    return slot;
}

QString newThreadID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

template<class Predicate>
std::vector<ChatThread> threadsWhere(const std::vector<ChatThread>& threads, Predicate predicate)
{
    std::vector<ChatThread> matching;
    std::copy_if(threads.begin(), threads.end(), std::back_inserter(matching), predicate);
    return matching;
}

bool isAgentRunOf(const ChatThread& thread, const QString& parentID)
{
    return thread.kind == ChatThread::Kind::agentRun && thread.parent && thread.parent->threadID == parentID;
}

} // namespace

ChatStore::ChatStore(StoreFactory makeStore, QObject* parent)
    : QObject(parent)
    , m_makeStore(std::move(makeStore))
{
}

ChatStore::~ChatStore() = default;

ChatStore& ChatStore::shared()
{
    std::scoped_lock lock(sharedLock);
    std::unique_ptr<ChatStore>& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ChatStore>(&ChatStateStore::current);
    return *slot;
}

void ChatStore::setSharedForTesting(std::unique_ptr<ChatStore> store)
{
    std::scoped_lock lock(sharedLock);
    sharedSlot() = std::move(store);
}

void ChatStore::resetSharedForTesting()
{
    setSharedForTesting(nullptr);
}

void ChatStore::loadIfNeeded()
{
    Q_ASSERT(QThread::currentThread() == QObject::thread());
    if (m_hasLoaded)
        return;
    m_hasLoaded = true;
    const std::shared_ptr<ChatStateStore> store = m_makeStore();
    m_threads = store->loadThreads();
    m_hadHistoryAtLoad.reserve(qsizetype(m_threads.size()));
    m_contentSources.reserve(m_threads.size());
    for (ChatThread& thread : m_threads) {
        m_projectIDs.share(thread);
        const bool hadHistory = store->historyModificationDate(thread.id).has_value();
        m_hadHistoryAtLoad[thread.id] = hadHistory;
        m_contentSources.push_back({hadHistory, nullptr});
    }
    emit threadsChanged();
}

std::optional<ChatThread> ChatStore::thread(const QString& id)
{
    loadIfNeeded();
    const auto found = std::find_if(m_threads.begin(), m_threads.end(),
                                    [&](const ChatThread& thread) { return thread.id == id; });
    if (found == m_threads.end())
        return std::nullopt;
    return *found;
}

std::shared_ptr<ChatModel> ChatStore::model(const QString& threadID, HistoryRead historyRead)
{
    if (const auto kept = m_models.find(threadID); kept != m_models.end())
        return kept->second;
    const std::optional<ChatThread> found = thread(threadID);
    if (!found)
        return nullptr;
    return makeModel(*found, historyRead);
}

std::shared_ptr<ChatModel> ChatStore::makeModel(const ChatThread& thread, HistoryRead historyRead)
{
    auto model = std::make_shared<ChatModel>(thread, m_makeStore(), this, historyRead);
    m_models[thread.id] = model;
    for (size_t index = 0; index < m_threads.size(); ++index) {
        if (m_threads[index].id == thread.id)
            m_contentSources[index].model = model.get();
    }
    return model;
}

std::vector<ChatThread> ChatStore::chatThreads()
{
    loadIfNeeded();
    return threadsWhere(m_threads, [](const ChatThread& thread) { return thread.kind == ChatThread::Kind::chat; });
}

std::vector<ChatThread> ChatStore::threadsInProject(const std::optional<QString>& projectID)
{
    loadIfNeeded();
    return threadsWhere(m_threads, [&](const ChatThread& thread) {
        return thread.kind == ChatThread::Kind::chat && thread.projectID == projectID;
    });
}

std::vector<ChatThread> ChatStore::agentRunThreads(const QString& parentID)
{
    loadIfNeeded();
    return threadsWhere(m_threads, [&](const ChatThread& thread) { return isAgentRunOf(thread, parentID); });
}

std::optional<ChatThread> ChatStore::agentRunThread(const QString& parentID, const QString& toolUseID)
{
    loadIfNeeded();
    const auto found = std::find_if(m_threads.begin(), m_threads.end(), [&](const ChatThread& thread) {
        return isAgentRunOf(thread, parentID) && thread.parent->toolUseId == toolUseID;
    });
    if (found == m_threads.end())
        return std::nullopt;
    return *found;
}

bool ChatStore::hasContent(const QString& threadID)
{
    // A model still reading has changed nothing yet: the disk answers without waiting for it.
    if (const auto kept = m_models.find(threadID); kept != m_models.end() && !kept->second->isReadingHistory())
        return kept->second->hasConversationHistory();
    if (const auto learnt = m_hadHistoryAtLoad.constFind(threadID); learnt != m_hadHistoryAtLoad.cend())
        return *learnt;
    return m_makeStore()->historyModificationDate(threadID).has_value();
}

bool ChatStore::hasContentAt(size_t index) const
{
    // As hasContent: a model still reading has changed nothing yet.
    const ContentSource& source = m_contentSources[index];
    if (source.model && !source.model->isReadingHistory())
        return source.model->hasConversationHistory();
    return source.hadHistoryAtLoad;
}

// The chats with content that match, newest update first; chats updated at
// the same moment keep the list's order. Sorts the matches' dates and places
// rather than the threads, and copies no thread.
template<class Predicate>
std::vector<ListedChat> ChatStore::newestChatsWithContentWhere(Predicate predicate) const
{
    struct Place {
        Date updatedAt;
        size_t index;
    };
    // Read in the list's order, so that the records are read one after another.
    std::vector<ListedChat> matches;
    std::vector<Place> places;
    matches.reserve(m_threads.size());
    places.reserve(m_threads.size());
    for (size_t index = 0; index < m_threads.size(); ++index) {
        const ChatThread& thread = m_threads[index];
        if (thread.kind == ChatThread::Kind::chat && predicate(thread) && hasContentAt(index)) {
            places.push_back({thread.updatedAt, matches.size()});
            matches.push_back(ListedChat::of(thread));
        }
    }
    // The list's order settles ties, which leaves no two places equal: an
    // unstable sort gives the stable order, and costs less than a merge.
    // Dates compare in IEEE total order, so even a damaged one keeps the
    // ordering strict, which the unstable sort needs to stay in bounds.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        const std::strong_ordering newer =
            std::strong_order(b.updatedAt.secondsSinceReference(), a.updatedAt.secondsSinceReference());
        return newer != 0 ? newer < 0 : a.index < b.index;
    });
    std::vector<ListedChat> newest;
    newest.reserve(places.size());
    for (const Place& place : places)
        newest.push_back(matches[place.index]);
    return newest;
}

namespace {

std::vector<ChatThread> copiesOf(const std::vector<ListedChat>& listed)
{
    std::vector<ChatThread> copies;
    copies.reserve(listed.size());
    for (const ListedChat& chat : listed)
        copies.push_back(*chat.thread);
    return copies;
}

} // namespace

std::vector<ChatThread> ChatStore::threadsWithContent(const std::optional<QString>& projectID)
{
    loadIfNeeded();
    return copiesOf(
        newestChatsWithContentWhere([&](const ChatThread& thread) { return thread.projectID == projectID; }));
}

std::vector<ChatThread> ChatStore::threadsWithContent()
{
    return copiesOf(listedChatsWithContent());
}

std::vector<ListedChat> ChatStore::listedChatsWithContent()
{
    loadIfNeeded();
    return newestChatsWithContentWhere([](const ChatThread&) { return true; });
}

void ChatStore::addThread(ChatThread thread)
{
    m_projectIDs.share(thread);
    m_makeStore()->saveThread(thread);
    m_hadHistoryAtLoad[thread.id] = false;
    m_threads.push_back(std::move(thread));
    m_contentSources.push_back({});
    emit threadsChanged();
}

std::shared_ptr<ChatModel> ChatStore::createThread(const std::optional<QString>& projectID, const QString& title)
{
    loadIfNeeded();
    const ChatThread thread =
        ChatThread::make(newThreadID(), title, Date::now(), std::nullopt, ChatThread::Kind::chat, std::nullopt, projectID);
    addThread(thread);
    return makeModel(thread);
}

std::shared_ptr<ChatModel> ChatStore::openBlankChat(const std::optional<QString>& projectID)
{
    for (const ChatThread& candidate : threadsInProject(projectID)) {
        if (candidate.title != DuzudEviConstants::defaultChatTitle || hasContent(candidate.id))
            continue;
        if (std::shared_ptr<ChatModel> blank = model(candidate.id))
            return blank;
        return createThread(projectID, DuzudEviConstants::defaultChatTitle);
    }
    return createThread(projectID, DuzudEviConstants::defaultChatTitle);
}

ChatThread ChatStore::createAgentRunThread(const ChatThread::Parent& parent, const QString& title)
{
    loadIfNeeded();
    const std::optional<ChatThread> parentThread = thread(parent.threadID);
    const std::optional<QString> projectID = parentThread ? parentThread->projectID : std::nullopt;
    const ChatThread thread = ChatThread::make(newThreadID(), title, Date::now(), std::nullopt,
                                               ChatThread::Kind::agentRun, parent, projectID);
    addThread(thread);
    return thread;
}

void ChatStore::renameThread(const QString& id, const QString& title)
{
    updateThread(id, Date::now(), [&](ChatThread& thread) { thread.title = title; });
}

void ChatStore::updateThread(const QString& id, std::optional<Date> touch,
                             const std::function<void(ChatThread&)>& change)
{
    loadIfNeeded();
    const auto found = std::find_if(m_threads.begin(), m_threads.end(),
                                    [&](const ChatThread& thread) { return thread.id == id; });
    if (found == m_threads.end())
        return;
    ChatThread updated = *found;
    change(updated);
    m_projectIDs.share(updated);
    if (touch)
        updated.updatedAt = *touch;
    *found = updated;
    emit threadsChanged();
    m_makeStore()->saveThread(updated);
    if (const auto kept = m_models.find(id); kept != m_models.end())
        kept->second->setThread(updated);
    if (touch && updated.projectID && m_onProjectActivity)
        m_onProjectActivity(*updated.projectID, *touch);
}

void ChatStore::moveThread(const QString& id, const QString& projectID)
{
    const std::optional<ChatThread> moving = thread(id);
    if (moving && moving->projectID == projectID)
        return;
    const auto intoProject = [&](ChatThread& thread) { thread.projectID = projectID; };
    updateThread(id, std::nullopt, intoProject);
    for (const ChatThread& run : agentRunThreads(id))
        updateThread(run.id, std::nullopt, intoProject);
    if (m_onProjectActivity)
        m_onProjectActivity(projectID, Date::now());
}

void ChatStore::deleteThread(const QString& id)
{
    loadIfNeeded();
    for (const ChatThread& run : agentRunThreads(id)) {
        m_makeStore()->deleteThread(run.id);
        m_models.erase(run.id);
        m_hadHistoryAtLoad.remove(run.id);
    }
    eraseThreadsWhere([&](const ChatThread& thread) { return isAgentRunOf(thread, id); });
    m_makeStore()->deleteThread(id);
    m_models.erase(id);
    m_hadHistoryAtLoad.remove(id);
    eraseThreadsWhere([&](const ChatThread& thread) { return thread.id == id; });
    emit threadsChanged();
}

void ChatStore::eraseThreadsWhere(const std::function<bool(const ChatThread&)>& doomed)
{
    // Each record keeps its content source beside it.
    size_t kept = 0;
    for (size_t index = 0; index < m_threads.size(); ++index) {
        if (doomed(m_threads[index]))
            continue;
        if (kept != index) {
            m_threads[kept] = std::move(m_threads[index]);
            m_contentSources[kept] = m_contentSources[index];
        }
        ++kept;
    }
    m_threads.erase(m_threads.begin() + std::ptrdiff_t(kept), m_threads.end());
    m_contentSources.erase(m_contentSources.begin() + std::ptrdiff_t(kept), m_contentSources.end());
}

void ChatStore::deleteThreadsInProject(const QString& projectID)
{
    for (const ChatThread& chat : chatThreads()) {
        if (chat.projectID == projectID)
            deleteThread(chat.id);
    }
}

} // namespace duzudevi
