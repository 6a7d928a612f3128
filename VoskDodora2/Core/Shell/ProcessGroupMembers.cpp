#include "Core/Shell/ProcessGroupMembers.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace vosk {

namespace {

// One system call per process: reading each /proc/<pid>/stat costs a file
// open and read, which on a busy machine is many times slower.
std::optional<pid_t> groupOf(const char* pidText)
{
    const pid_t group = getpgid(static_cast<pid_t>(std::atoi(pidText)));
    return group >= 0 ? std::optional<pid_t>(group) : std::nullopt;
}

bool isNumber(const char* name)
{
    if (*name == '\0')
        return false;
    for (const char* character = name; *character != '\0'; ++character) {
        if (*character < '0' || *character > '9')
            return false;
    }
    return true;
}

} // namespace

std::vector<pid_t> processGroupMembers(pid_t group, std::size_t limit)
{
    std::vector<pid_t> members;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc || group <= 0)
        return members;
    while (members.size() < limit) {
        const dirent* entry = readdir(proc.get());
        if (!entry)
            break;
        if (!isNumber(entry->d_name))
            continue;
        if (groupOf(entry->d_name) == group)
            members.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    return members;
}

} // namespace vosk
