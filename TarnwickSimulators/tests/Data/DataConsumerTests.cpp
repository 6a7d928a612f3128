/*
 * Feeds byte chunks to the data consumers and checks what they keep, split or pass on.
 * AccumulatingBuffer retains what it receives, ConsumableBuffer gives bytes back from the front,
 * LineConsumer calls a function per line, and CompositeDataConsumer forwards to several consumers.
 * Data goes in through consumeData, and consumeEndOfFile then marks the consumer as finished.
 */
#include "RADurerirEdad/Data/AccumulatingBuffer.h"
#include "RADurerirEdad/Data/CompositeDataConsumer.h"
#include "RADurerirEdad/Data/ConsumableBuffer.h"
#include "RADurerirEdad/Data/LineConsumer.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace radureriredad;

TEST(AccumulatingBuffer, KeepsTheNewestBytesAndStopsAtEndOfFile)
{
    AccumulatingBuffer bounded(4);
    bounded.consumeData("abc");
    bounded.consumeData("def");
    // The limit is 4 bytes: "abc" and "def" make six, and the oldest two are dropped.
    EXPECT_EQ(bounded.data(), "cdef");
    EXPECT_EQ(bounded.description(), "Accumulating Buffer 4 Bytes");
    bounded.consumeEndOfFile();
    // Data after the end is ignored, and a repeated end of file changes nothing.
    bounded.consumeData("g");
    bounded.consumeEndOfFile();
    EXPECT_EQ(bounded.data(), "cdef");
    EXPECT_TRUE(bounded.finishedConsuming().hasHappened());
}

TEST(AccumulatingBuffer, SplitsLinesAtEveryNewlineCharacter)
{
    AccumulatingBuffer lines;
    lines.consumeData("one\ntwo\n");
    // A final newline yields one more, empty line. Carriage return and newline each split by
    // themselves, so "\r\n" leaves an empty line in between.
    EXPECT_EQ(lines.lines(), QStringList({"one", "two", ""}));
    AccumulatingBuffer crlf;
    crlf.consumeData("a\r\nb");
    EXPECT_EQ(crlf.lines(), QStringList({"a", "", "b"}));
    AccumulatingBuffer empty;
    EXPECT_EQ(empty.lines(), QStringList({""}));
    AccumulatingBuffer bad;
    bad.consumeData("\xff");
    // Bytes that are not valid UTF-8 give no lines at all, unlike an empty buffer, which gives one
    // empty line.
    EXPECT_TRUE(bad.lines().isEmpty());
}

TEST(ConsumableBuffer, TakesLinesLengthsAndSeparatorsFromTheFront)
{
    ConsumableBuffer buffer;
    buffer.consumeData("ab\ncd");
    EXPECT_EQ(buffer.consumeLineString(), QString("ab"));
    // Without a newline nothing is taken, and asking for three bytes when two are left takes
    // nothing either, so "cd" is still there for the last request.
    EXPECT_EQ(buffer.consumeLineString(), std::nullopt);
    EXPECT_EQ(buffer.consumeLength(3), std::nullopt);
    EXPECT_EQ(buffer.consumeLength(2), QByteArray("cd"));
    EXPECT_EQ(buffer.consumeCurrentData(), QByteArray());
    EXPECT_EQ(buffer.consumeLength(0), QByteArray());

    buffer.consumeData("x--y--");
    // The separator is removed along with the part before it, but not returned.
    EXPECT_EQ(buffer.consumeUntil("--"), QByteArray("x"));
    EXPECT_EQ(buffer.data(), "y--");
    EXPECT_EQ(buffer.description(), "Consumable Buffer 3 Bytes");

    buffer.consumeCurrentData();
    buffer.consumeData("\xff\nok\r\n");
    // The undecodable line is used up even though no text comes back, so the next call already
    // gets "ok\r"; just the newline is stripped.
    EXPECT_EQ(buffer.consumeLineString(), std::nullopt);
    EXPECT_EQ(buffer.consumeLineData(), QByteArray("ok\r"));
}

TEST(LineConsumer, DeliversLinesAcrossChunksAndTheLastUnterminatedOne)
{
    std::mutex mutex;
    QStringList lines;
    const auto queue = LineConsumer::privateQueue();
    // Lines are delivered through a queue, so the list is guarded by a mutex and the test awaits
    // the finish before reading it.
    const auto consumer = LineConsumer::forText(queue, [&](const QString& line) {
        std::scoped_lock lock(mutex);
        lines.append(line);
    });
    consumer->consumeData("a");
    consumer->consumeData("b\n\nc");
    // Completes the "c" left over from the chunk before. The joined line is not valid UTF-8 and is
    // delivered as a placeholder text.
    consumer->consumeData("\xff\n");
    consumer->consumeEndOfFile();
    testsupport::runTask(consumer->awaitFinishedConsuming(duzudevi::CancellationToken()));
    std::scoped_lock lock(mutex);
    EXPECT_EQ(lines, QStringList({"ab", "", "non-utf8"}));
}

TEST(LineConsumer, SynchronousDeliveryAndNoExtraLineAfterATerminator)
{
    QList<QByteArray> lines;
    // With no queue the function runs inside consumeData itself, so the result can be checked
    // without locking or waiting.
    LineConsumer consumer(nullptr, [&](const QByteArray& line) { lines.append(line); });
    consumer.consumeData("x\n");
    consumer.consumeEndOfFile();
    consumer.consumeData("late\n");
    EXPECT_EQ(lines, QList<QByteArray>({"x"}));
    EXPECT_TRUE(consumer.finishedConsuming().hasHappened());
}

TEST(CompositeDataConsumer, FeedsEveryConsumerInOrderThenEnds)
{
    const auto first = std::make_shared<AccumulatingBuffer>();
    const auto second = std::make_shared<AccumulatingBuffer>();
    CompositeDataConsumer composite({first, second});
    composite.consumeData("1");
    composite.consumeData("2");
    composite.consumeEndOfFile();
    EXPECT_EQ(first->data(), "12");
    EXPECT_EQ(second->data(), "12");
    EXPECT_TRUE(first->finishedConsuming().hasHappened());
    EXPECT_TRUE(composite.finishedConsuming().hasHappened());
    EXPECT_EQ(composite.description(), "Composite Consumer [Accumulating Buffer 2 Bytes, Accumulating Buffer 2 Bytes]");
}
