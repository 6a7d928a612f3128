#pragma once

#include <QString>
#include <QStringList>

// What every agent command's sandbox (Core/Shell) may be given to write,
// as far as the rules are the same for every command: the shell's sandbox
// takes them from here, and the app's own folders that must stay out of a
// command's reach (PrivateCopyFolder) keep out of what they let it write.
namespace vosk::SandboxReach {

// "/tmp", then $TMPDIR when set (unresolved): bound writable for every
// command, unless never writable (below).
QStringList temporaryRoots();

// True for a canonical folder that the sandbox never binds writable,
// whatever asks for it: "/", the home folder ($HOME, as QDir::homePath
// gives it, canonical; none when it is not there) or a folder holding it.
bool isNeverWritable(const QString& canonicalFolder);

} // namespace vosk::SandboxReach
