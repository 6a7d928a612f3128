#pragma once

#include <sys/types.h>
#include <vector>

namespace vosk {

// The processes of a group, read from /proc; at most `limit` of them.
std::vector<pid_t> processGroupMembers(pid_t group, std::size_t limit);

} // namespace vosk
