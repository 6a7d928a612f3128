/*
 * Keeps chat-specific model choices in one process-wide hash behind a mutex, in memory only. A
 * lookup tries the chat's entry first and falls back to the global choice, while storing an empty
 * optional removes the entry.
 */
#include "Models/ChatModelPicks.h"

#include "ChatGPTAuth/AIProviderSettings.h"

#include <QHash>

#include <mutex>

namespace vosk::ChatModelPicks {

namespace {

struct Picks {
    std::mutex mutex;
    QHash<QString, duzudevi::ModelChoice> byChat;
};

Picks& picks()
{
    static Picks shared;
    return shared;
}

std::optional<duzudevi::ModelChoice> ownPick(const QString& chatID)
{
    Picks& state = picks();
    std::scoped_lock lock(state.mutex);
    const auto found = state.byChat.constFind(chatID);
    if (found == state.byChat.constEnd())
        return std::nullopt;
    // The value is copied out before the lock is released, so a later setPick cannot change or
    // invalidate it.
    return *found;
}

} // namespace

duzudevi::ModelChoice snapshotPick(const QString& chatID)
{
    // The global choice is read outside the lock: it reads the settings file.
    if (std::optional<duzudevi::ModelChoice> pick = ownPick(chatID))
        return *pick;
    return duzudevi::AIProviderSettings::currentChoice();
}

void setPick(const QString& chatID, std::optional<duzudevi::ModelChoice> pick)
{
    Picks& state = picks();
    std::scoped_lock lock(state.mutex);
    if (pick)
        state.byChat.insert(chatID, *pick);
    else
        state.byChat.remove(chatID);
}

} // namespace vosk::ChatModelPicks
