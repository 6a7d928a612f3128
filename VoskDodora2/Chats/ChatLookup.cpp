#include "Chats/ChatLookup.h"

#include <mutex>

namespace vosk::ChatLookup {

namespace {

struct Installed {
    std::mutex mutex;
    std::function<void()> stop;
    ProjectFolderLookup projectFolder;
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

std::optional<QString> projectFolder(const QString& chatID)
{
    ProjectFolderLookup lookup;
    {
        std::scoped_lock lock(installed().mutex);
        lookup = installed().projectFolder;
    }
    if (!lookup)
        return std::nullopt;
    return lookup(chatID);
}

void setProjectFolderLookup(ProjectFolderLookup lookup)
{
    std::scoped_lock lock(installed().mutex);
    installed().projectFolder = std::move(lookup);
}

} // namespace vosk::ChatLookup
