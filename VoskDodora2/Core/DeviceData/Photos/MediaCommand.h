#pragma once

#include "Core/Shell/ShellProcessEnding.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace vosk {

// A file of the host seen inside the media sandbox under another path.
struct MediaFileBind {
    QString hostPath;
    QString sandboxPath;

    bool operator==(const MediaFileBind&) const = default;
};

// One run of ffmpeg or ffprobe. Media files come from anywhere and are parsed
// by large decoders, so the program runs in bubblewrap: no network, no
// session services, the system's programs and libraries read-only, the files
// it reads bound read-only and the files it writes (made beforehand) bound
// writable, nothing else of the host.
struct MediaCommand {
    // The whole argument vector, the program's absolute path first.
    QStringList arguments;
    std::vector<MediaFileBind> reads;
    std::vector<MediaFileBind> writes;
    // Guards against a program that hangs; the group is then stopped.
    std::chrono::seconds timeLimit = std::chrono::minutes(2);
};

// How the program ended, with everything it wrote to its standard output and error.
struct MediaCommandResult {
    ShellProcessEnding ending;
    QString output;
};

// Runs the command to its end. Throws MediaCommandError when it cannot be
// confined, did not start or ran out of time, and duzudevi::CancelledError
// when the token was cancelled (the program and everything it started are
// then stopped, and the task ends once they have).
QCoro::Task<MediaCommandResult> runMediaCommand(MediaCommand command, duzudevi::CancellationToken cancellation);
// The same for a worker thread without an event loop: blocks until the end.
MediaCommandResult runMediaCommandBlocking(const MediaCommand& command);

// The absolute paths of the system's ffmpeg and ffprobe; empty when not installed.
QString ffmpegProgram();
QString ffprobeProgram();

} // namespace vosk
