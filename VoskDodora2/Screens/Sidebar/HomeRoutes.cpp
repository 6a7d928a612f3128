/*
 * Reads the id of the chat on top of the path.
 */
#include "Screens/Sidebar/HomeRoutes.h"

namespace vosk {

std::optional<QString> lastChatID(const ThreadsPath& path)
{
    if (path.empty())
        return std::nullopt;
    return path.back().id;
}

} // namespace vosk
