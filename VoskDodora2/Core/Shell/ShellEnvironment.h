#pragma once

#include "Core/Shell/ShellProcess.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The environment every command gets: what the user's login shell sets up,
// read once per application run, or a fixed fallback when the shell cannot
// deliver; adjusted so commands never page, never ask for git credentials
// and always find the system tool folders.
namespace vosk::ShellEnvironment {

struct Loaded {
    ShellProcess::Environment environment;
    // Whether the environment came from the login shell.
    bool isTheShells = false;

    bool operator==(const Loaded&) const = default;
};

// The one capture of this application run, started by the first caller.
QCoro::Task<Loaded> current();

// The user's login shell from the user database when it is an executable
// file, else "/bin/bash".
QString loginShell();
ShellProcess::Environment fallback();
ShellProcess::Environment forCommands(ShellProcess::Environment environment);

// NUL-separated "NAME=value" entries; none without a "PATH".
std::optional<ShellProcess::Environment> parse(const QByteArray& dump);
// What the shell runs: the dump written to the file at `path`.
QString dumpCommand(const QString& path);

// Runs `shell` (login and interactive, then login only; each attempt stopped
// after `attemptTime`) and blocks until it is done. The dump is written in a
// private folder (0700) made under `temporaryFolder`, into a file created
// 0600, and removed after.
Loaded capture(const QString& shell, const ShellProcess::Environment& fallbackEnvironment,
               const QString& temporaryFolder, std::chrono::milliseconds attemptTime);

} // namespace vosk::ShellEnvironment
