// A library the tests of runs preload: as it loads, it appends the mount
// namespace and the program it loaded into to the file that
// TARNWICK_PRELOAD_PROBE_RECORD names, so a test sees where a preload ran.
// Plain system calls only: it loads into programs of every kind.

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// The link's target, or "?" when it cannot be read.
void appendLink(char* line, size_t size, const char* link)
{
    const size_t used = strlen(line);
    const ssize_t count = readlink(link, line + used, size - used - 1);
    if (count <= 0) {
        strncat(line, "?", size - used - 1);
        return;
    }
    line[used + size_t(count)] = '\0';
}

__attribute__((constructor)) void recordWhereItLoaded()
{
    const char* record = getenv("TARNWICK_PRELOAD_PROBE_RECORD");
    if (record == nullptr)
        return;
    char line[8192] = {};
    appendLink(line, sizeof line - 2, "/proc/self/ns/mnt");
    strcat(line, " ");
    appendLink(line, sizeof line - 2, "/proc/self/exe");
    strcat(line, "\n");
    const int file = open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    (void)!write(file, line, strlen(line));
    close(file);
}

} // namespace
