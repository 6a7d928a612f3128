/*
 * Calls openat2 directly, where the kernel itself refuses links during the lookup, leaving no gap
 * between a check and the open.
 */
#include "Foundation/OpenWithoutLinks.h"

#include <cerrno>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace duzudevi {

int openWithoutLinks(int base, const char* path, int flags, LinkFreeReach reach)
{
    // glibc 2.36 has no wrapper for openat2.
    open_how how {};
    // Unlike openat, openat2 fails with EINVAL on flags it does not know.
    how.flags = unsigned(flags);
    how.resolve = RESOLVE_NO_SYMLINKS;
    if (reach == LinkFreeReach::beneathBase)
        how.resolve |= RESOLVE_BENEATH;
    int descriptor;
    do
        descriptor = int(::syscall(SYS_openat2, base, path, &how, sizeof how));
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

} // namespace duzudevi
