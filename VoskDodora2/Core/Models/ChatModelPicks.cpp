/*
 * Keeps a provider and model for each chat in three places: m_picks for the main thread, a locked
 * snapshot for other threads, and JSON text in the user defaults. Construction loads the stored
 * text and fills the snapshot; later changes go through commit, which updates all three before it
 * emits picksChanged. Lookups that find no pick fall back to the global choice from the provider
 * settings. Until an instance is built the snapshot is empty, so snapshotPick gives the global
 * choice.
 */
#include "Core/Models/ChatModelPicks.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Json/JsonText.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"

#include <QSet>

#include <mutex>

namespace vosk {

namespace {

using duzudevi::AIProvider;
using duzudevi::Json;
using duzudevi::ModelChoice;

struct PicksSnapshot {
    std::mutex mutex;
    ChatModelPicks::Picks picks;
};

PicksSnapshot& snapshot()
{
    // A function-local static is built once even when several threads arrive first together.
    static PicksSnapshot shared;
    return shared;
}

void mirror(ChatModelPicks::Picks picks)
{
    // QHash shares its data implicitly, so little work is done while the lock is held.
    std::scoped_lock lock(snapshot().mutex);
    snapshot().picks = std::move(picks);
}

std::optional<ModelChoice> snapshotEntry(const QString& chatID)
{
    std::scoped_lock lock(snapshot().mutex);
    const auto found = snapshot().picks.constFind(chatID);
    if (found == snapshot().picks.constEnd())
        return std::nullopt;
    // The result is copied out before the lock is released; no reference into the shared hash
    // escapes.
    return *found;
}

// An entry whose provider is not a raw name exactly, or that is no pair of
// texts, is left out; an unreadable value gives no picks.
ChatModelPicks::Picks loadedPicks()
{
    const std::optional<QString> stored = duzudevi::UserDefaults::shared()->string(ChatModelPicks::storedKey);
    if (!stored)
        return {};
    const std::optional<Json> object = duzudevi::JsonText::parseObject(stored->toUtf8());
    if (!object)
        return {};
    ChatModelPicks::Picks picks;
    for (const auto& [chatID, entry] : object->items()) {
        if (!entry.is_object())
            return {};
        const auto provider = entry.find("provider");
        const auto model = entry.find("model");
        if (provider == entry.end() || !provider->is_string() || model == entry.end() || !model->is_string())
            return {};
        const std::optional<AIProvider> known =
            duzudevi::enumFromString<AIProvider>(QString::fromStdString(provider->get<std::string>()));
        // A provider name the enum does not know skips this entry alone, and the loop goes on to
        // the next.
        if (known)
            picks.insert(QString::fromStdString(chatID), ModelChoice(*known, QString::fromStdString(model->get<std::string>())));
    }
    return picks;
}

// The keys "provider" and "model" must match those loadedPicks looks up, or stored picks are lost
// at the next start.
QString storedText(const ChatModelPicks::Picks& picks)
{
    Json object = Json::object();
    for (auto pick = picks.cbegin(); pick != picks.cend(); ++pick) {
        object[pick.key().toStdString()] = {{"provider", duzudevi::enumToString(pick->provider).toStdString()},
                                            {"model", pick->model.toStdString()}};
    }
    return QString::fromStdString(object.dump());
}

} // namespace

ChatModelPicks& ChatModelPicks::shared()
{
    // Never deleted, so code that runs during exit can still use it.
    static ChatModelPicks* const instance = new ChatModelPicks;
    return *instance;
}

ChatModelPicks::ChatModelPicks(QObject* parent)
    : QObject(parent)
    , m_picks(loadedPicks())
{
    mirror(m_picks);
}

ModelChoice ChatModelPicks::pick(const QString& chatID) const
{
    const auto found = m_picks.constFind(chatID);
    if (found != m_picks.constEnd())
        return *found;
    return globalChoice();
}

ModelChoice ChatModelPicks::pinnedPick(const QString& chatID)
{
    const ModelChoice choice = pick(chatID);
    // Pinning fixes the choice of the moment: if the global choice is X now and Y later, this chat
    // stays with X. A chat that already has a pick is not written again.
    if (!m_picks.contains(chatID))
        setPick(chatID, choice);
    return choice;
}

void ChatModelPicks::setPick(const QString& chatID, const ModelChoice& choice)
{
    // The change is made on a copy, so that commit can compare it with the current picks.
    Picks changed = m_picks;
    changed.insert(chatID, choice);
    commit(std::move(changed));
}

void ChatModelPicks::removePick(const QString& chatID)
{
    if (!m_picks.contains(chatID))
        return;
    Picks changed = m_picks;
    changed.remove(chatID);
    commit(std::move(changed));
}

void ChatModelPicks::prune()
{
    prune(duzudevi::ChatStore::shared());
}

void ChatModelPicks::prune(duzudevi::ChatStore& chats)
{
    QSet<QString> chatIDs;
    for (const duzudevi::ChatThread& thread : chats.chatThreads())
        chatIDs.insert(thread.id);
    Picks kept;
    for (auto pick = m_picks.cbegin(); pick != m_picks.cend(); ++pick) {
        if (chatIDs.contains(pick.key()))
            kept.insert(pick.key(), *pick);
    }
    // The kept picks are a subset of m_picks, so equal sizes mean nothing was dropped. With three
    // picks and one chat gone, 2 differs from 3 and the rest is committed. An empty thread list
    // drops all the picks.
    if (kept.size() != m_picks.size())
        commit(std::move(kept));
}

void ChatModelPicks::commit(Picks picks)
{
    // Setting the same pick again neither writes the settings nor signals.
    if (picks == m_picks)
        return;
    m_picks = std::move(picks);
    mirror(m_picks);
    duzudevi::UserDefaults::shared()->setValue(storedKey, storedText(m_picks));
    // Emitted last, so that slots find the new picks in the snapshot and the settings as well.
    emit picksChanged();
}

ModelChoice ChatModelPicks::snapshotPick(const std::optional<QString>& chatID)
{
    // The global choice is read outside the lock: it reads the settings file.
    if (chatID) {
        if (std::optional<ModelChoice> pick = snapshotEntry(*chatID))
            return *pick;
    }
    return globalChoice();
}

ModelChoice ChatModelPicks::globalChoice()
{
    namespace AIProviderSettings = duzudevi::AIProviderSettings;
    const AIProvider provider = AIProviderSettings::selectedProvider();
    switch (provider) {
    case AIProvider::openAI:
        return {provider, AIProviderSettings::selectedOpenAIModel()};
    case AIProvider::freeModels:
        return {provider, AIProviderSettings::selectedFreeModel()};
    case AIProvider::premiumModels:
        return {provider, AIProviderSettings::selectedPremiumModel()};
    }
    // Reached only by a value outside the cases above. Without a default label the compiler can
    // warn when a provider is added.
    return {provider, QString()};
}

} // namespace vosk
