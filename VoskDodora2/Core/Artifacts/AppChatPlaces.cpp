/*
 * Ties both questions of ChatPlaces to ChatLookup, which is asked anew at each call.
 */
#include "Core/Artifacts/AppChatPlaces.h"

#include "Core/ChatLookup/ChatLookup.h"

namespace vosk {

ChatPlaces appChatPlaces()
{
    return {[](const QString& chatID) { return ChatLookup::chatFolder(chatID); },
            [](const QString& chatID) { return ChatLookup::scope(chatID); }};
}

} // namespace vosk
