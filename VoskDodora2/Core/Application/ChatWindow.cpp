/*
 * Writes a window's chat to a map and reads it back under the same key.
 */
#include "Core/Application/ChatWindow.h"

namespace vosk {
namespace {
const QString chatIDKey = QStringLiteral("chatID");
}

QVariantMap ChatWindow::encoded() const
{
    return {{chatIDKey, chatID}};
}

std::optional<ChatWindow> ChatWindow::decoded(const QVariantMap& map)
{
    const QVariant chatID = map.value(chatIDKey);
    // A missing key gives an invalid variant and fails here, as a number does.
    if (chatID.typeId() != QMetaType::QString)
        return std::nullopt;
    return ChatWindow{chatID.toString()};
}

} // namespace vosk
