#pragma once

#include "Storage/AgentScope.h"

#include <QString>

#include <functional>
#include <optional>

namespace vosk {

// Where a chat's files lie, as the chat lookup answers for a chat id: the
// chat's own folder in the chats folder (a sub-agent run's chat shares its
// parent's; none when the chats folder cannot be had) and what its tools reach.
struct ChatPlaces {
    std::function<std::optional<QString>(const QString& chatID)> chatFolder;
    std::function<duzudevi::AgentScope(const QString& chatID)> scope;
};

} // namespace vosk
