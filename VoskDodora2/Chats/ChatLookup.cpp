#include "Chats/ChatLookup.h"

#include <mutex>

namespace vosk::ChatLookup {

namespace {

struct Installed {
    std::mutex mutex;
    std::function<void()> stop;
};

Installed& installed()
{
    static Installed shared;
    return shared;
}

} // namespace

void stopAllWork()
{
    std::function<void()> stop;
    {
        std::scoped_lock lock(installed().mutex);
        stop = installed().stop;
    }
    if (stop)
        stop();
}

void setStopAllWork(std::function<void()> stop)
{
    std::scoped_lock lock(installed().mutex);
    installed().stop = std::move(stop);
}

} // namespace vosk::ChatLookup
