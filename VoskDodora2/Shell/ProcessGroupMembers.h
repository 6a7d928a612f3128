#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace vosk::ShellSessions {

// The live processes of a process group, read from /proc, at most `limit`.
std::vector<pid_t> processGroupMembers(pid_t group, std::size_t limit);

// The first step of stopping a sandboxed command: SIGTERM to every member
// of its group except the leader, bubblewrap's monitor, whose death would
// take the whole sandbox down at once (--die-with-parent) before any
// handler ran. The caller sends SIGKILL to the group 2 seconds later.
void terminateSandboxedGroup(pid_t group);

} // namespace vosk::ShellSessions
