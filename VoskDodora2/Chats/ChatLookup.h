#pragma once

#include <functional>

// What the rest of the app may ask of the chats it does not own.
namespace vosk::ChatLookup {

// Stops the running work of every chat (main thread). What that means is
// installed by the chat store when it starts; before that no chat runs, so
// there is nothing to stop.
void stopAllWork();
void setStopAllWork(std::function<void()> stop);

} // namespace vosk::ChatLookup
