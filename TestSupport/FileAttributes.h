#pragma once

#include <QString>
#include <sys/types.h>

namespace testsupport {

// The permission bits of the item itself (a link is not followed); 0 when it cannot be read.
mode_t permissionBits(const QString& path);

} // namespace testsupport
