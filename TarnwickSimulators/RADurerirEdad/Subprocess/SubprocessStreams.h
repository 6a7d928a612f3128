#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Data/DataConsumer.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Subprocess/InputSource.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <variant>

namespace radureriredad {

// Where a child's standard input comes from.
struct SubprocessInput {
    enum class Kind { data, source, closed, nullDevice };

    Kind kind = Kind::closed;
    QByteArray bytes;
    std::shared_ptr<InputSource> source;

    static SubprocessInput data(QByteArray bytes) { return {Kind::data, std::move(bytes), nullptr}; }
    static SubprocessInput fromSource(std::shared_ptr<InputSource> source) { return {Kind::source, {}, std::move(source)}; }
    static SubprocessInput closed() { return {Kind::closed, {}, nullptr}; }
    static SubprocessInput nullDevice() { return {Kind::nullDevice, {}, nullptr}; }
};

// What an output yields once the process has ended: nothing, the bytes, the
// text, a file's path (text too) or, for a pipe, its read end.
using OutputValue = std::variant<Happened, QByteArray, QString, int>;

// Where a child's standard output or error goes.
struct SubprocessOutput {
    enum class Kind { consumer, logger, loggerCapturingErrorMessage, lines, file, closed, nullDevice, data, string, pipe };

    Kind kind = Kind::nullDevice;
    std::shared_ptr<DataConsumer> consumer;
    LoggerPointer logger;
    std::function<void(const QString&)> lineHandler;
    QString path;

    static SubprocessOutput toConsumer(std::shared_ptr<DataConsumer> consumer);
    static SubprocessOutput toLogger(LoggerPointer logger);
    // Logs the stream and keeps its last errorMessageLength bytes for an error's text.
    static SubprocessOutput toLoggerCapturingErrorMessage(LoggerPointer logger);
    // Each line as text, on a serial queue of its own.
    static SubprocessOutput toLines(std::function<void(const QString&)> handler);
    static SubprocessOutput toFile(QString path);
    static SubprocessOutput closed() { return {Kind::closed, nullptr, nullptr, {}, {}}; }
    static SubprocessOutput nullDevice() { return {Kind::nullDevice, nullptr, nullptr, {}, {}}; }
    static SubprocessOutput data() { return {Kind::data, nullptr, nullptr, {}, {}}; }
    static SubprocessOutput string() { return {Kind::string, nullptr, nullptr, {}, {}}; }
    static SubprocessOutput pipe() { return {Kind::pipe, nullptr, nullptr, {}, {}}; }

    static constexpr qint64 errorMessageLength = 200;
};

class DescriptorReader;

// One output connected for a launch.
struct AttachedOutput {
    // What the child gets as its descriptor 1 or 2; -1 when not open.
    int childDescriptor = -1;
    std::shared_ptr<DescriptorReader> reader;
    // The read end a `pipe` output keeps for the caller; -1 otherwise.
    int parentDescriptor = -1;
    // Called after the exit was announced (for `pipe`, right after the launch).
    std::function<OutputValue()> finish;

    // Undoes a connection when the launch fails: descriptors closed, reader stopped.
    void abandon();
    void closeChildDescriptor();
};

// Throws SubprocessError (outputUnavailable).
AttachedOutput connectOutput(const SubprocessOutput& output);
// A connected standard input: the child's descriptor 0 (-1 for `closed`)
// and the source that feeds it, kept until the process has ended so its
// writer can go on after the launch.
struct ConnectedInput {
    int childDescriptor = -1;
    std::shared_ptr<InputSource> source;
};

// Throws SubprocessError (inputUnavailable).
ConnectedInput connectInput(const SubprocessInput& input);

// The text form of a captured stream: one trailing line feed dropped.
QString withoutTrailingLineFeed(QByteArray bytes, bool replaceInvalid);

} // namespace radureriredad
