/*
 * Writes a whole buffer to an already open descriptor by looping over write(2), which may accept
 * fewer bytes than asked.
 */
#include "Storage/DescriptorWrite.h"

#include "Storage/FileSystemError.h"

#include <cerrno>
#include <unistd.h>

namespace duzudevi {

void writeAllBytes(int descriptor, const char* bytes, ssize_t count, const QString& path)
{
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw FileSystemError(QStringLiteral("write"), {path}, errno);
        // With 10 bytes to go and 4 accepted, the next round starts 4 further on and asks for 6.
        bytes += written;
        count -= written;
    }
}

} // namespace duzudevi
