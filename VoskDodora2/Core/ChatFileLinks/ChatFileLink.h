#pragma once

#include "Core/Artifacts/ChatPlaces.h"
#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Core/ChatFileLinks/ChatFileLinkFailure.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace duzudevi {
class ChatStore;
} // namespace duzudevi

// Links to files that the agent writes into its answers:
// "tarnwick://file?path=<path in the agent's notation>". A tapped link is
// checked against the chat's folders and opens as a file or an artifact.
namespace vosk::ChatFileLink {

struct Services {
    duzudevi::ChatStore* chats;
    ChatPlaces places;
};

// The path a valid link carries, percent escapes decoded and untrimmed;
// none for anything that is not exactly such a link.
std::optional<QString> path(const QUrl& url);
// Whether the link is the app's own to handle, without further checks.
bool isAppLink(const QUrl& url);

// Where the link opens for the chat. Main thread; the file system is read on
// a pool thread. Throws Failure, or duzudevi::FileSystemError when the kind
// of an existing item cannot be read.
QCoro::Task<ChatFileDestination> destination(QUrl url, QString chatID, Services services);

} // namespace vosk::ChatFileLink
