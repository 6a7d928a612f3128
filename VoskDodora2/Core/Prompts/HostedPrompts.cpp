/*
 * Serves prompt texts from the backend, with the built-in texts behind them. The constructor takes
 * the cached set; start and each change of sign-in call refresh, whose answer is written to the
 * cache and then applied, at once when no chat runs and otherwise as a pending set that is
 * promoted when the last chat ends. m_updates is the object's own state. publishCurrent copies its
 * current set into a snapshot behind a mutex, and the text lookups read that copy, so they never
 * touch m_updates.
 */
#include "Core/Prompts/HostedPrompts.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAPI.h"
#include "Core/Backend/VoskAuth.h"
#include "Configuration/Vidiv.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonText.h"
#include "Core/Prompts/PromptBlocks.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <mutex>

namespace vosk {

namespace {

// Holds the published copy of the current set. The mutex must be held for every read or write of
// it.
struct PromptSetSnapshot {
    std::mutex mutex;
    std::optional<HostedPromptSet> current;
};

PromptSetSnapshot& snapshotState()
{
    static PromptSetSnapshot shared;
    return shared;
}

// The backend's answer: a stamp and block texts.
struct Answer {
    QString stamp;
    std::map<QString, QString> blocks;

    static Answer fromJson(const duzudevi::JsonObjectReader& object)
    {
        return {object.get<QString>("stamp"), HostedPromptSet::blocksOf(object)};
    }
};

void logWarning(const QString& message, const QString& action, const std::exception& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
}

std::optional<HostedPromptSet> readCache(const std::optional<QString>& appVersion)
{
    const std::optional<QString> path = HostedPrompts::cacheFilePath();
    if (!appVersion || !path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        HostedPromptSet cached = duzudevi::decodeJson<HostedPromptSet>(duzudevi::JsonText::parse(file.readAll()));
        // Only an exact match serves: a set cached by 1.2 is ignored once the app is 1.3, and the
        // built-in texts are used until a fetch brings a new set.
        if (cached.appVersion == *appVersion)
            return cached;
    } catch (const std::exception&) {
        // A damaged cache is as good as none: the next fetch replaces it.
    }
    return std::nullopt;
}

} // namespace

HostedPrompts& HostedPrompts::shared()
{
    // Never deleted, so no destructor runs at exit while other statics are being torn down.
    static HostedPrompts* prompts = new HostedPrompts;
    return *prompts;
}

HostedPrompts::HostedPrompts(QObject* parent)
    : QObject(parent)
{
    // The cached set is in use before any request is made. Until this constructor has run the
    // snapshot is empty and currentText gives the built-in texts.
    m_updates.current = readCache(VoskAPI::appVersion());
    publishCurrent();
}

void HostedPrompts::start()
{
    // Connected once, so a second call of start does not double the refreshes at each sign-in
    // change.
    if (!m_authObserver)
        m_authObserver = connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this,
                                 &HostedPrompts::refresh);
    refresh();
}

void HostedPrompts::refresh()
{
    const std::optional<QString> version = VoskAPI::appVersion();
    // A call while a fetch is under way is dropped, not queued. The flag is set before the task is
    // launched and cleared at the end of fetch.
    if (!VoskAuth::currentAccount() || m_isFetching || !version)
        return;
    m_isFetching = true;
    m_lastAsked = QDateTime::currentDateTimeUtc();
    // A pending set is newer than the current one, so its stamp is the one to ask with; otherwise
    // the set already waiting would be asked for again.
    const std::optional<HostedPromptSet>& newest = m_updates.pending ? m_updates.pending : m_updates.current;
    std::optional<QString> entityTag;
    // The double quotes belong to an HTTP entity tag: the stamp a1 becomes "a1" with its quotes.
    if (newest)
        entityTag = u'"' + newest->stamp + u'"';
    duzudevi::launchTask(this, QStringLiteral("hosted_prompts_refresh"),
                         [this, entityTag, version] { return fetch(entityTag, *version); });
}

// The parameters are taken by value, so they live in the coroutine's own frame across the wait.
QCoro::Task<> HostedPrompts::fetch(std::optional<QString> entityTag, QString appVersion)
{
    const QPointer<HostedPrompts> self(this);
    std::optional<QByteArray> body;
    try {
        body = co_await VoskAPI::conditionalGet(QStringLiteral("auth/prompts"), entityTag);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Prompt blocks could not be read"), QStringLiteral("hosted_prompts_refresh"), error);
    }
    // The object can be destroyed during the wait, so no member may be touched before this check.
    if (!self)
        co_return;
    if (body)
        takeAnswer(*body, appVersion);
    // Failed requests and unreadable answers get here as well, because both are caught and logged;
    // a flag left set would block every later refresh.
    m_isFetching = false;
}

void HostedPrompts::takeAnswer(const QByteArray& body, const QString& appVersion)
{
    Answer answer;
    try {
        answer = duzudevi::decodeJson<Answer>(duzudevi::JsonText::parse(body));
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Prompt blocks could not be read"), QStringLiteral("hosted_prompts_refresh"), error);
        return;
    }
    // The answer names no app version, so the one that made the request is added; readCache
    // compares it at the next launch.
    HostedPromptSet set{answer.stamp, appVersion, std::move(answer.blocks)};
    // Stored even when apply will only hold the set as pending, so the next launch can start with
    // it. A failed write is logged and the set still serves this run.
    store(set);
    apply(std::move(set));
}

void HostedPrompts::store(const HostedPromptSet& set)
{
    const std::optional<QString> path = cacheFilePath();
    try {
        if (!path)
            throw duzudevi::UserFacingError(QStringLiteral("The app has no folder of its own."), QStringLiteral("no_app_folder"));
        if (!QDir().mkpath(duzudevi::Paths::parent(*path)))
            throw duzudevi::UserFacingError(QStringLiteral("The app's folder could not be made."), QStringLiteral("no_app_folder"));
        if (const std::optional<QString> failure = duzudevi::StateFile::writeAtomically(
                *path, QByteArray::fromStdString(set.toJson().dump())))
            throw duzudevi::UserFacingError(*failure, QStringLiteral("write_failed"));
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Prompt blocks could not be kept"), QStringLiteral("hosted_prompts_store"), error);
    }
}

void HostedPrompts::apply(HostedPromptSet set)
{
    // While a chat runs the current set is left unchanged; a further answer replaces the one that
    // waits.
    if (!RunningChats::shared().runningChatIDs().isEmpty()) {
        m_updates.pending = std::move(set);
    } else {
        m_updates.current = std::move(set);
        // An older waiting set must go, or promoteWhenIdle would later put it over this newer one.
        m_updates.pending.reset();
    }
    publishCurrent();
    // One connection serves however many sets arrive while chats run.
    if (m_updates.pending && !m_turnsObserver)
        m_turnsObserver = connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this,
                                  [this](const QSet<QString>& running) {
                                      // The signal also comes when one of several chats ends, so
                                      // only an empty set of ids promotes.
                                      if (running.isEmpty())
                                          promoteWhenIdle();
                                  });
}

void HostedPrompts::promoteWhenIdle()
{
    // Nothing may be waiting any more, since apply clears the pending set when it finds no chat
    // running.
    if (m_updates.pending) {
        m_updates.current = std::move(m_updates.pending);
        // A moved-from optional still counts as filled, so without the reset an emptied set would
        // look like one that waits.
        m_updates.pending.reset();
    }
    publishCurrent();
    disconnect(m_turnsObserver);
    // Cleared so that the next pending set connects again.
    m_turnsObserver = {};
}

void HostedPrompts::publishCurrent() const
{
    PromptSetSnapshot& snapshot = snapshotState();
    const std::scoped_lock lock(snapshot.mutex);
    snapshot.current = m_updates.current;
}

// The choice is made block by block: a hosted set that lacks a block leaves that block to the
// built-in text. A hosted text that is empty is still used.
QString HostedPrompts::text(PromptBlock block, const std::map<QString, QString>* hostedBlocks)
{
    if (hostedBlocks) {
        const auto hosted = hostedBlocks->find(duzudevi::enumToString(block));
        if (hosted != hostedBlocks->end())
            return hosted->second;
    }
    return PromptBlocks::builtInText(block);
}

QString HostedPrompts::currentText(PromptBlock block)
{
    // The local copy keeps the blocks alive while text reads them through a pointer.
    const std::optional<HostedPromptSet> current = snapshot();
    return text(block, current ? &current->blocks : nullptr);
}

// Gives a copy made under the lock, so a caller that needs several blocks can take them all from
// one set even if a newer one is published meanwhile.
std::optional<HostedPromptSet> HostedPrompts::snapshot()
{
    PromptSetSnapshot& snapshot = snapshotState();
    const std::scoped_lock lock(snapshot.mutex);
    return snapshot.current;
}

duzudevi::Json HostedPrompts::promptSource(const PromptSource& source)
{
    if (source.stamp)
        return {{"prompt_source", "server"}, {"prompt_stamp", source.stamp->toStdString()}};
    return {{"prompt_source", "built_in"}};
}

std::optional<QString> HostedPrompts::cacheFilePath()
{
    const std::optional<QString> folder = duzudevi::Vidiv::appDirectory();
    if (!folder)
        return std::nullopt;
    return duzudevi::Paths::appending(*folder, cacheFileName);
}

} // namespace vosk
