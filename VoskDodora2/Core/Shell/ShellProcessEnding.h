#pragma once

namespace vosk {

// How a process's leader ended. `unreadable` is a failed wait: its exit
// status could not be read, which never counts as a clean exit.
struct ShellProcessEnding {
    enum class Kind { exited, signaled, unreadable };

    Kind kind = Kind::unreadable;
    // The exit status or the signal number; 0 when unreadable.
    int number = 0;

    static ShellProcessEnding exited(int code) { return {Kind::exited, code}; }
    static ShellProcessEnding signaled(int signal) { return {Kind::signaled, signal}; }
    static ShellProcessEnding unreadable() { return {Kind::unreadable, 0}; }

    bool isCleanExit() const { return kind == Kind::exited && number == 0; }

    bool operator==(const ShellProcessEnding&) const = default;
};

} // namespace vosk
