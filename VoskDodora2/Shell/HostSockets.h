#pragma once

#include <QStringList>
#include <sys/types.h>

namespace vosk::ShellSessions {

// The Unix sockets bound to a path in the app's network namespace, the
// host's: each the server of some process outside the sandbox (a terminal
// multiplexer, an SSH master connection, a container engine, a listener in a
// folder of /tmp). Existing sockets only, canonical, each once, and only
// those whose path `user` can look up (the others it cannot reach, nor can
// bubblewrap, running as that user, mount over them); sockets with an
// abstract name are left out (they live in a network namespace, not in the
// file system).
QStringList hostSocketPaths(uid_t user);

// Whether `user` may look the path up: search permission on every folder
// on the way.
bool userReachesPath(const QString& path, uid_t user);

} // namespace vosk::ShellSessions
