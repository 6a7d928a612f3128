/*
 * Checks FileBackedOutput and the file writers against real files, fifos and pipes. A fifo output
 * hands out a path for some writer to open, passes the bytes to a consumer, and ends the consumer
 * in finish. The writers go the other way, from consumeData to a file or descriptor, with
 * consumeEndOfFile as the last call. The tests make blocking system calls on their own thread, so
 * draining and queued writing have to go on elsewhere.
 */
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/IO/FileBackedOutput.h"
#include "RADurerirEdad/IO/FileWriter.h"
#include "RADurerirEdad/IO/FileWriterError.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace radureriredad;
using duzudevi::CancellationToken;

namespace {

// Counts chunks and their largest size as they come.
class ChunkCounter : public AccumulatingBuffer {
public:
    void consumeData(const QByteArray& chunk) override
    {
        // Atomic because chunks may arrive on another thread than the one that reads the result.
        // Load and store are separate steps, so this relies on chunks coming one at a time.
        largest = std::max(largest.load(), chunk.size());
        AccumulatingBuffer::consumeData(chunk);
    }
    std::atomic<qsizetype> largest = 0;
};

} // namespace

TEST(FileBackedOutput, FilesAndTheNullDeviceHaveNothingToFinish)
{
    const auto first = FileBackedOutput::nullDevice();
    const auto second = FileBackedOutput::nullDevice();
    // Each call makes its own object, although both name the same path.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->path(), "/dev/null");
    testsupport::runTask(first->finish(CancellationToken()));
    // Finishing must not delete the path here, unlike for a fifo.
    EXPECT_TRUE(QFile::exists("/dev/null"));
}

TEST(FileBackedOutput, AFifoDrainsAWritersBytesThenEnds)
{
    const auto consumer = std::make_shared<ChunkCounter>();
    const auto output = FileBackedOutput::fifo(consumer);
    // Qt reports the User flags for the current user beside the Owner flags, so this means read
    // and write for the owner alone.
    EXPECT_TRUE(QFileInfo(output->path()).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser));
    // Opening a fifo for writing blocks until it has a reader, so the output must open its end
    // without waiting for finish.
    const int writer = ::open(output->path().toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const QByteArray bytes(100000, 'q');
    // 100000 bytes exceed the 65536 that a Linux pipe holds by default, so this returns only if
    // the fifo is drained meanwhile.
    ASSERT_EQ(::write(writer, bytes.constData(), bytes.size()), bytes.size());
    ::close(writer);
    testsupport::runTask(output->finish(CancellationToken()));
    EXPECT_EQ(consumer->data(), bytes);
    EXPECT_LE(consumer->largest, 65536);
    EXPECT_TRUE(consumer->finishedConsuming().hasHappened());
    // The fifo is gone after finish, while the output object still lives.
    EXPECT_FALSE(QFile::exists(output->path()));
}

TEST(FileBackedOutput, AFifoNobodyOpenedEndsAtOnceAndACancelledFinishReturns)
{
    const auto consumer = std::make_shared<AccumulatingBuffer>();
    const auto unused = FileBackedOutput::fifo(consumer);
    // No writer ever opens this fifo, so finish must not wait for one.
    testsupport::runTask(unused->finish(CancellationToken()), std::chrono::seconds(3));
    EXPECT_TRUE(consumer->finishedConsuming().hasHappened());

    const auto held = std::make_shared<AccumulatingBuffer>();
    const auto output = FileBackedOutput::fifo(held);
    // Stays open past finish, so no end of file comes and only the cancellation can end the wait.
    const int writer = ::open(output->path().toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    CancellationToken token;
    QTimer::singleShot(20, [token] { token.cancel(); });
    testsupport::runTask(output->finish(token), std::chrono::seconds(3));
    // The consumer may be told of the end shortly after finish returns, hence the polling.
    ASSERT_TRUE(testsupport::waitUntil([&] { return held->finishedConsuming().hasHappened(); }));
    // Whether this write succeeds does not matter; its bytes must not reach a consumer that has
    // already finished.
    [[maybe_unused]] const ssize_t written = ::write(writer, "late", 4);
    ::close(writer);
    EXPECT_EQ(held->data(), "");
}

TEST(FileWriter, PathWritersTruncateAndReportOpenFailures)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("existing");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Longer than the new content on purpose: without truncation the file would read abc3456789.
    existing.write("0123456789");
    existing.close();
    const auto writer = SynchronousFileWriter::forFilePath(path);
    writer->consumeData("abc");
    writer->consumeEndOfFile();
    QFile result(path);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "abc");

    const auto later = AsynchronousFileWriter::forFilePath(folder.filePath("async"));
    later->consumeData("queued");
    later->consumeEndOfFile();
    // The queued chunk may not be in the file until this wait is over, so reading back must come
    // after it.
    testsupport::runTask(later->awaitFinishedConsuming(CancellationToken()));
    QFile asynchronous(folder.filePath("async"));
    ASSERT_TRUE(asynchronous.open(QIODevice::ReadOnly));
    EXPECT_EQ(asynchronous.readAll(), "queued");

    try {
        // The parent folder does not exist, so the open fails with ENOENT, and the factory itself
        // throws.
        SynchronousFileWriter::forFilePath(folder.filePath("missing/file"));
        FAIL();
    } catch (const FileWriterError& error) {
        EXPECT_EQ(error.message(), "A file handle for path " + folder.filePath("missing/file") + " could not be opened: "
                                       + QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
}

TEST(FileWriter, TheAsynchronousWriterFinishesAfterEveryEarlierChunk)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // True hands the write end to the writer, whose closing it ends the read loop below.
    AsynchronousFileWriter writer(ends[1], true);
    // Queues 100000 bytes before anything is read, more than the pipe holds by default, so
    // consumeData must not block on the pipe.
    for (int index = 0; index < 100; ++index)
        writer.consumeData(QByteArray(1000, 'a' + index % 26));
    writer.consumeEndOfFile();
    QByteArray received;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0)
        received.append(buffer, count);
    ::close(ends[0]);
    testsupport::runTask(writer.awaitFinishedConsuming(CancellationToken()));
    EXPECT_EQ(received.size(), 100000);
    // Offset 99000 starts chunk 99, and 99 % 26 is 21, which makes the letter v. A chunk out of
    // order or lost would shift it.
    EXPECT_EQ(received.mid(99000, 1), "v");
}

TEST(FileWriter, AWriteToAClosedReaderIsNoSignal)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    SynchronousFileWriter writer(ends[1], true);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process.
    // Reaching SUCCEED is the check, and it also shows that neither call throws.
    writer.consumeData("nobody reads this");
    writer.consumeEndOfFile();
    SUCCEED();
}
