#pragma once

#include "Core/Artifacts/ChatPlaces.h"

namespace vosk {

// Where the app's chats lie, as the chat lookup finds them.
ChatPlaces appChatPlaces();

} // namespace vosk
