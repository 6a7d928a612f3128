/*
 * Turns descriptions of a child's streams into open descriptors. connectOutput returns the child's
 * end together with a finish function that later yields the result; captured or consumed outputs
 * go through a pipe and a DescriptorReader, while files and the null device are written by the
 * child directly. A buffer is shared between the reader that fills it and the finish function that
 * reads it, so finish must wait for the drain. The launch code closes the child's ends after the
 * spawn, or calls abandon when a step fails.
 */
#include "RADurerirEdad/Subprocess/SubprocessStreams.h"

#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Data/CompositeDataConsumer.h"
#include "RADurerirEdad/Data/LineConsumer.h"
#include "RADurerirEdad/IO/DescriptorReader.h"
#include "RADurerirEdad/IO/FileWriterError.h"
#include "RADurerirEdad/Logging/LoggingDataConsumer.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace radureriredad {

// The factories fill just the field their kind needs, in the order kind, consumer, logger,
// lineHandler, path; connectOutput reads no other field for that kind.
SubprocessOutput SubprocessOutput::toConsumer(std::shared_ptr<DataConsumer> consumer)
{
    return {Kind::consumer, std::move(consumer), nullptr, {}, {}};
}

SubprocessOutput SubprocessOutput::toLogger(LoggerPointer logger) { return {Kind::logger, nullptr, std::move(logger), {}, {}}; }

SubprocessOutput SubprocessOutput::toLoggerCapturingErrorMessage(LoggerPointer logger)
{
    return {Kind::loggerCapturingErrorMessage, nullptr, std::move(logger), {}, {}};
}

SubprocessOutput SubprocessOutput::toLines(std::function<void(const QString&)> handler)
{
    return {Kind::lines, nullptr, nullptr, std::move(handler), {}};
}

SubprocessOutput SubprocessOutput::toFile(QString path) { return {Kind::file, nullptr, nullptr, {}, std::move(path)}; }

// Resetting to -1 makes a second call harmless; closing the same number twice could hit an
// unrelated descriptor that has since reused it.
void AttachedOutput::closeChildDescriptor()
{
    if (childDescriptor >= 0)
        ::close(childDescriptor);
    childDescriptor = -1;
}

// Also works on an output that was never connected, where both descriptors are -1 and there is no
// reader.
void AttachedOutput::abandon()
{
    closeChildDescriptor();
    if (parentDescriptor >= 0)
        ::close(parentDescriptor);
    parentDescriptor = -1;
    if (reader)
        reader->stop();
}

// "a\n\n" becomes "a\n", as one line feed goes at most. With replaceInvalid, bad bytes become
// replacement characters; without it, a single bad sequence makes the whole result empty.
QString withoutTrailingLineFeed(QByteArray bytes, bool replaceInvalid)
{
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (replaceInvalid)
        return QString::fromUtf8(bytes);
    return decodeUtf8(bytes).value_or(QString());
}

namespace {

std::pair<int, int> makePipe()
{
    int ends[2];
    // Close-on-exec keeps both ends out of other children. One that inherited the write end would
    // hold the stream open after the intended child has ended.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw SubprocessError::outputUnavailable(QStringLiteral("pipe"), errnoText(errno));
    return {ends[0], ends[1]};
}

// The read end goes to the reader and parentDescriptor stays -1, so abandon stops the reader and
// does not close that end itself.
AttachedOutput readThroughPipe(std::shared_ptr<DataConsumer> consumer, std::function<OutputValue()> finish)
{
    const auto [readEnd, writeEnd] = makePipe();
    AttachedOutput attached;
    attached.childDescriptor = writeEnd;
    attached.reader = std::make_shared<DescriptorReader>(readEnd, true, std::move(consumer));
    attached.finish = std::move(finish);
    return attached;
}

AttachedOutput openedFile(const QString& path, std::function<OutputValue()> finish)
{
    const int descriptor = openForWriting(path);
    // errno must be read before any other call can change it.
    if (descriptor < 0)
        throw SubprocessError::outputUnavailable(path, errnoText(errno));
    AttachedOutput attached;
    attached.childDescriptor = descriptor;
    attached.finish = std::move(finish);
    return attached;
}

std::function<OutputValue()> yieldsNothing()
{
    return [] { return OutputValue(Happened()); };
}

} // namespace

AttachedOutput connectOutput(const SubprocessOutput& output)
{
    using Kind = SubprocessOutput::Kind;
    switch (output.kind) {
    case Kind::consumer:
        return readThroughPipe(output.consumer, yieldsNothing());
    case Kind::logger:
        return readThroughPipe(std::make_shared<LoggingDataConsumer>(output.logger), yieldsNothing());
    case Kind::loggerCapturingErrorMessage: {
        // The closure below shares this buffer and keeps it alive after the reader is gone. It
        // replaces invalid bytes because keeping only the last 200 can cut a UTF-8 character in
        // half, which strict decoding would turn into an empty message.
        auto buffer = std::make_shared<AccumulatingBuffer>(SubprocessOutput::errorMessageLength);
        std::vector<std::shared_ptr<DataConsumer>> both{buffer, std::make_shared<LoggingDataConsumer>(output.logger)};
        return readThroughPipe(std::make_shared<CompositeDataConsumer>(std::move(both)),
                               [buffer] { return OutputValue(withoutTrailingLineFeed(buffer->data(), true)); });
    }
    case Kind::lines: {
        auto lines = LineConsumer::forText(LineConsumer::privateQueue(), output.lineHandler);
        return readThroughPipe(std::move(lines), yieldsNothing());
    }
    case Kind::data: {
        auto buffer = std::make_shared<AccumulatingBuffer>();
        return readThroughPipe(buffer, [buffer] { return OutputValue(buffer->data()); });
    }
    case Kind::string: {
        auto buffer = std::make_shared<AccumulatingBuffer>();
        return readThroughPipe(buffer, [buffer] { return OutputValue(withoutTrailingLineFeed(buffer->data(), false)); });
    }
    case Kind::file:
        // Yields the path; the file is not read back.
        return openedFile(output.path, [path = output.path] { return OutputValue(path); });
    case Kind::nullDevice:
        return openedFile(QStringLiteral("/dev/null"), yieldsNothing());
    // The child's descriptor stays -1, which tells the launcher to leave the stream closed.
    case Kind::closed: {
        AttachedOutput attached;
        attached.finish = yieldsNothing();
        return attached;
    }
    // No reader empties this pipe, so the caller has to read it or the child blocks once it is
    // full. finish returns the same descriptor number on each call, without duplicating it, and
    // whoever takes it has to close it.
    case Kind::pipe: {
        const std::pair<int, int> ends = makePipe();
        const int readEnd = ends.first;
        AttachedOutput attached;
        attached.childDescriptor = ends.second;
        attached.parentDescriptor = readEnd;
        attached.finish = [readEnd] { return OutputValue(readEnd); };
        return attached;
    }
    }
    // Reached only if kind holds a value outside the enumeration.
    throw SubprocessError::outputUnavailable(QStringLiteral("pipe"), QStringLiteral("unknown output"));
}

ConnectedInput connectInput(const SubprocessInput& input)
{
    switch (input.kind) {
    case SubprocessInput::Kind::closed:
        return {};
    case SubprocessInput::Kind::nullDevice: {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw SubprocessError::inputUnavailable(errnoText(errno));
        return {descriptor, nullptr};
    }
    // The bytes and their end are handed to the source before it is connected. The source travels
    // with the descriptor, because the launch keeps it until the process has ended.
    case SubprocessInput::Kind::data: {
        auto source = std::make_shared<InputSource>();
        source->write(input.bytes);
        source->finish();
        const int descriptor = source->connect();
        return {descriptor, std::move(source)};
    }
    // The description must hold a source here; the pointer is used unchecked. The caller's source
    // is shared, so it can go on writing after the launch.
    case SubprocessInput::Kind::source:
        return {input.source->connect(), input.source};
    }
    return {};
}

} // namespace radureriredad
