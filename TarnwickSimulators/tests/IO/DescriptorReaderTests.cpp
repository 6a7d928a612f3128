/*
 * Runs DescriptorReader on real pipes and checks how a wait can end: end of file, stop, a limit,
 * cancellation or failure. The constructor's flag decides whether the reader closes the
 * descriptor, and so who owns the read end. Several tests also check that the buffer is told that
 * no more data will come.
 */
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/IO/DescriptorReader.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace radureriredad;
using DescriptorReaderOutcome = DescriptorReader::Outcome;

namespace {

// Owns the write end only. The read end is left to the reader when its flag is true, and to the
// test otherwise.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        read = ends[0];
        write = ends[1];
    }
    void closeWrite()
    {
        ::close(write);
        // Keeps the destructor from closing the same number again, when it might already belong to
        // another descriptor.
        write = -1;
    }
    ~Pipe()
    {
        if (write >= 0)
            ::close(write);
    }
};

// F_GETFD changes nothing and fails on a closed number.
bool isOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

} // namespace

TEST(DescriptorReader, ReadsToEndOfFileAndClosesWhenAsked)
{
    Pipe pipe;
    const auto buffer = std::make_shared<AccumulatingBuffer>();
    DescriptorReader reader(pipe.read, true, buffer);
    ASSERT_EQ(::write(pipe.write, "abc", 3), 3);
    // End of file arrives only once the write end is closed; without this the wait would not end.
    pipe.closeWrite();
    EXPECT_EQ(testsupport::runTask(reader.finished(duzudevi::CancellationToken())), DescriptorReaderOutcome::endOfFile());
    EXPECT_EQ(buffer->data(), "abc");
    EXPECT_TRUE(buffer->finishedConsuming().hasHappened());
    EXPECT_FALSE(isOpen(pipe.read));
    // Any number of later waits get the same outcome at once.
    EXPECT_EQ(testsupport::runTask(reader.finished(duzudevi::CancellationToken())), DescriptorReaderOutcome::endOfFile());
}

TEST(DescriptorReader, StopEndsAnOpenPipe)
{
    // The write end stays open throughout, so only stop can end this wait.
    Pipe stopped;
    const auto buffer = std::make_shared<AccumulatingBuffer>();
    DescriptorReader reader(stopped.read, false, buffer);
    reader.stop();
    EXPECT_EQ(testsupport::runTask(reader.finished(duzudevi::CancellationToken())), DescriptorReaderOutcome::stopped());
    EXPECT_TRUE(buffer->finishedConsuming().hasHappened());
    EXPECT_TRUE(isOpen(stopped.read));
    ::close(stopped.read);
}

TEST(DescriptorReader, ALimitEndsASilentPipe)
{
    Pipe silent;
    DescriptorReader limited(silent.read, true, std::make_shared<AccumulatingBuffer>());
    // Running into the limit gives the same outcome as a call to stop.
    EXPECT_EQ(testsupport::runTask(limited.finished(0.05, duzudevi::CancellationToken())), DescriptorReaderOutcome::stopped());
}

TEST(DescriptorReader, CancellingTheWaitStopsTheReader)
{
    Pipe cancelled;
    DescriptorReader waited(cancelled.read, true, std::make_shared<AccumulatingBuffer>());
    duzudevi::CancellationToken token;
    // Cancels a copy of the token, so copies must share their state for the waiting reader to
    // notice.
    QTimer::singleShot(20, [token] { token.cancel(); });
    EXPECT_EQ(testsupport::runTask(waited.finished(token)), DescriptorReaderOutcome::stopped());
}

TEST(DescriptorReader, ABadDescriptorFails)
{
    const auto buffer = std::make_shared<AccumulatingBuffer>();
    DescriptorReader reader(1000000, false, buffer);
    const DescriptorReaderOutcome outcome = testsupport::runTask(reader.finished(duzudevi::CancellationToken()));
    // The failure is reported through the outcome, not thrown, and the buffer still finishes so
    // that nobody waits on it for good.
    EXPECT_EQ(outcome.kind, DescriptorReaderOutcome::Kind::failed);
    EXPECT_TRUE(buffer->finishedConsuming().hasHappened());
}
