#include "AppShell/CoreDumps.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace vosk::CoreDumps {

void turnOffUnlessAllowed()
{
    // Read with getenv: this runs before Qt is set up.
    const char* allowed = std::getenv(allowVariable);
    if (allowed != nullptr && std::strcmp(allowed, "1") == 0)
        return;
    rlimit core {};
    if (::getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &core);
    }
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace vosk::CoreDumps
