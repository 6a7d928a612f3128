#pragma once

#include <sys/types.h>
#include <vector>

namespace vosk {

// The processes of a group, read from /proc; at most `limit` of them.
std::vector<pid_t> processGroupMembers(pid_t group, std::size_t limit);

// How many members of a run's process group are read at most.
constexpr std::size_t processGroupMemberLimit = 512;

} // namespace vosk
