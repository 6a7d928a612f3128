/*
 * Takes a file's stamp from its open descriptor, so a path replaced meanwhile cannot change which
 * file is described.
 */
#include "Core/ProjectFiles/ProjectFileStamp.h"

#include <sys/stat.h>

namespace vosk {

namespace {

constexpr qint64 nanosecondsPerSecond = 1'000'000'000;

} // namespace

ProjectFileStamp ProjectFileStamp::of(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    // Two seconds and five nanoseconds become 2,000,000,005.
    return {qint64(status.st_size), qint64(status.st_mtim.tv_sec) * nanosecondsPerSecond + status.st_mtim.tv_nsec,
            quint64(status.st_ino), quint64(status.st_dev)};
}

} // namespace vosk
