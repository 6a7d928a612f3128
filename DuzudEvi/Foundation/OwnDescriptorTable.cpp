/*
 * Unshares before closing; in the reverse order the other threads would lose their descriptors.
 */
#include "Foundation/OwnDescriptorTable.h"

#include <climits>
#include <sched.h>
#include <unistd.h>

namespace duzudevi {

bool takeOwnDescriptorTable()
{
    if (::unshare(CLONE_FILES) != 0)
        return false;
    ::close_range(STDERR_FILENO + 1, UINT_MAX, 0);
    return true;
}

} // namespace duzudevi
