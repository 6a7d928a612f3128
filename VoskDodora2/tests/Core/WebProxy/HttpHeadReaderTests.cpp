// Reading a message head that comes in pieces, up to its limit.

#include "Core/WebProxy/HttpHeadReader.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

using HeadOutcome = HttpHeadReader::Outcome;

// These tests feed raw bytes to HttpHeadReader::take and check both its outcome and what it leaves
// in the caller's buffer. A complete head is cut off the front of the buffer and kept in the
// reader, so the bytes after it stay for whoever reads next. The cases cover arrival in pieces,
// several heads in a row, the size limit, trimming of values and the refusal of malformed heads.
TEST(HttpHeadReader, FindsTheEndOfAHeadThatComesAByteAtATime)
{
    const QByteArray head = "GET http://a.test/ HTTP/1.1\r\nHost: a.test\r\nX-Empty:\r\nX-Padded: \t value \t\r\n\r\n";
    const QByteArray stream = head + "body";
    HttpHeadReader reader(1024);
    QByteArray buffer;
    for (qsizetype index = 0; index < head.size() - 1; ++index) {
        buffer += stream[index];
        ASSERT_EQ(reader.take(buffer), HeadOutcome::incomplete) << index;
    }
    // The last piece is the final line feed together with "body", so the head's end and the first
    // bytes after it arrive in one take.
    buffer += stream.sliced(head.size() - 1);

    ASSERT_EQ(reader.take(buffer), HeadOutcome::complete);
    EXPECT_EQ(buffer, "body");
    EXPECT_EQ(reader.head().startLine, "GET http://a.test/ HTTP/1.1");
    EXPECT_EQ(reader.head().values("HOST"), QList<QByteArray>{"a.test"});
    // A field without a value is still listed, as one empty value, which differs from the empty
    // list of a field that is absent.
    EXPECT_EQ(reader.head().values("x-empty"), QList<QByteArray>{""});
    EXPECT_EQ(reader.head().values("x-padded"), QList<QByteArray>{"value"});
}

TEST(HttpHeadReader, ReadsHeadsWithBareLineFeedsOneAfterAnother)
{
    HttpHeadReader reader(1024);
    QByteArray buffer = "HTTP/1.1 100 Continue\n\nHTTP/1.1 200 OK\nA: 1\n\nrest";

    ASSERT_EQ(reader.take(buffer), HeadOutcome::complete);
    EXPECT_EQ(reader.head().startLine, "HTTP/1.1 100 Continue");
    // The first take left the second head at the front of the buffer, and the same reader replaces
    // its stored head with it.
    ASSERT_EQ(reader.take(buffer), HeadOutcome::complete);
    EXPECT_EQ(reader.head().startLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(buffer, "rest");
}

TEST(HttpHeadReader, TakesAHeadUpToItsLimitAndNoLonger)
{
    // The head is 16 + 3 + 100 + 4 = 123 bytes, so a limit of 123 takes it and a limit of 122 does
    // not.
    const QByteArray head = "GET / HTTP/1.1\r\nX: " + QByteArray(100, 'x') + "\r\n\r\n";
    QByteArray exactly = head;
    EXPECT_EQ(HttpHeadReader(head.size()).take(exactly), HeadOutcome::complete);

    HttpHeadReader reader(head.size() - 1);
    QByteArray overLimit;
    // With a limit of 122 and an empty buffer, room gives 123: one byte past the limit, which is
    // what lets take tell a head that is too long from one that is still coming.
    overLimit += head.first(reader.room(overLimit));
    EXPECT_EQ(overLimit.size(), head.size());
    EXPECT_EQ(reader.take(overLimit), HeadOutcome::tooLarge);

    // Without any line end the start line itself passes the limit, which has an outcome of its
    // own.
    QByteArray endlessLine(head.size(), 'a');
    EXPECT_EQ(HttpHeadReader(head.size() - 1).take(endlessLine), HeadOutcome::startLineTooLong);
}

TEST(HttpHeadReader, TakesOnlySpacesAndTabsForTheBlanksAroundAValue)
{
    // Another control byte stays, for the reader of that field to refuse:
    // taken for a blank here, it would frame a body one way in the proxy
    // and another in its client.
    QByteArray buffer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: \vchunked\f\r\nContent-Length: \t 5 \r\n\r\n";
    HttpHeadReader reader(1024);

    ASSERT_EQ(reader.take(buffer), HeadOutcome::complete);
    EXPECT_EQ(reader.head().values("transfer-encoding"), QList<QByteArray>{"\vchunked\f"});
    EXPECT_EQ(reader.head().values("content-length"), QList<QByteArray>{"5"});
}

struct MalformedCase {
    const char* name;
    // A QByteArray can hold a NUL inside the head; built from a plain literal it would stop there,
    // so that case passes its length.
    QByteArray head;
};

class MalformedHead : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedHead, IsRefused)
{
    // take changes the buffer it is given, while the parameter is const, hence the copy.
    QByteArray buffer = GetParam().head;
    EXPECT_EQ(HttpHeadReader(1024).take(buffer), HeadOutcome::malformed);
}

// Each head here does reach its blank line, so the reader has to answer malformed and not
// incomplete. The names become test names, which GoogleTest wants unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Heads, MalformedHead,
    ::testing::Values(MalformedCase{"BlankBeforeTheColon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n"},
                      MalformedCase{"FoldedLine", "GET / HTTP/1.1\r\nA: 1\r\n 2\r\n\r\n"},
                      MalformedCase{"NoColon", "GET / HTTP/1.1\r\nJustText\r\n\r\n"},
                      MalformedCase{"NulByte", QByteArray("GET / HTTP/1.1\r\nA: 1\0 2\r\n\r\n", 28)},
                      MalformedCase{"BareCarriageReturn", "GET / HTTP/1.1\r\nA: 1\r2\r\n\r\n"},
                      MalformedCase{"EmptyStartLine", "\r\n\r\n"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

} // namespace
