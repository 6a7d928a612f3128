/*
 * Builds a ChatPlaces from two lambdas without captures that pass the chat ID on to ChatLookup at
 * each call.
 */
#include "Artifacts/AppChatPlaces.h"

#include "ChatLookup/ChatLookup.h"

namespace vosk {

ChatPlaces appChatPlaces()
{
    return {[](const QString& chatID) { return ChatLookup::chatFolder(chatID); },
            [](const QString& chatID) { return ChatLookup::scope(chatID); }};
}

} // namespace vosk
