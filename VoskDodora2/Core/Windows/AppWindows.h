#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace duzudevi {
class ChatModel;
}

// The windows' shared bookkeeping: the small per-window state that outlives
// relaunches ("windows.state", keyed by scene id) and the chat a window's
// new-chat action opens. Main thread.
namespace vosk::AppWindows {

// Windows whose entries are kept; the least recently changed go first.
inline constexpr int maximumStoredWindows = 40;

// The value stored under the key in the window's entry; none when the store,
// the entry or the key is absent, or the store is not of the right shape.
std::optional<QString> storedChat(const QString& key, const QString& sceneID);

// Stores (or, for none, removes) one key of the window's entry, stamps the
// entry's "usedAt" and keeps the 40 most recently changed entries. Nothing is
// written when the value is already the stored one.
void saveState(const std::optional<QString>& value, const QString& key, const QString& sceneID);

// The chat a new-chat action in the window opens for the project (none: the
// chats outside projects): an untouched "Chat" that no other window shows,
// else a new one. Never another window's blank chat.
std::shared_ptr<duzudevi::ChatModel> chatForWindow(const std::optional<QString>& projectID,
                                                   const std::optional<QString>& sceneID);

} // namespace vosk::AppWindows
