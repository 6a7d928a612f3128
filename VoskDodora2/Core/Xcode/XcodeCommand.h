#pragma once

#include "Core/Shell/ShellProcess.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// How every Xcode tool is run: through xcrun with DEVELOPER_DIR naming the
// Xcode in use, with its whole standard output kept (for the JSON readers)
// or its first and last 15,000 characters, and a time limit that ends the
// tool and everything it started.
namespace vosk::XcodeCommand {

struct Result {
    // The exit code, 128 plus the signal number, or -1 when the tool could
    // not be started (the output then says why).
    int status = -1;
    QString output;

    bool operator==(const Result&) const = default;
};

// Every byte a tool wrote, shared by its output handler and its waiter.
class WholeOutput {
public:
    void append(QByteArrayView chunk);
    // Decoded once, so a character split between chunks stays whole.
    QString text() const;

private:
    mutable std::mutex m_mutex;
    QByteArray m_data;
};

using OutputCallback = std::function<void(const QString& text)>;
// Told of the started process at once, on the caller's thread (a build
// keeps it where Stop finds it).
using StartCallback = std::function<void(const std::shared_ptr<ShellProcess>& process)>;

// `arguments` go to xcrun unchanged ("simctl", "list", ...). With
// `wholeOutput` the tool's standard error is thrown away. `onOutput` gets
// each chunk alone as text while the tool runs, on the reading thread.
QCoro::Task<Result> run(QStringList arguments, QString developerDirectory, bool wholeOutput,
                        std::optional<std::chrono::milliseconds> timeLimit, OutputCallback onOutput = {},
                        StartCallback onStarted = {});

// The same on a program of its own and the given environment (the argument
// list starts with the program's name); the status is read as above.
QCoro::Task<Result> runProgram(QString program, QStringList arguments, ShellProcess::Environment environment,
                               bool wholeOutput, std::optional<std::chrono::milliseconds> timeLimit,
                               OutputCallback onOutput = {}, ShellSpawnOptions options = {},
                               StartCallback onStarted = {});

// A tool run while looking for Xcode: the login shell's environment as it
// is, no time limit; its head-and-tail output only when it exited with 0.
QCoro::Task<std::optional<QString>> plainOutput(QString program, QStringList arguments,
                                                ShellProcess::Environment environment);

// The status of an ending: the exit code, or 128 plus the signal number.
int statusOf(const ShellProcessEnding& ending);

} // namespace vosk::XcodeCommand
