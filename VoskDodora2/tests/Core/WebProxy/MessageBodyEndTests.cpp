// Where a relayed body ends, however its bytes are split on the way.

#include "Core/WebProxy/MessageBodyEnd.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

struct ChunkedCase {
    const char* name;
    QByteArray body;
    bool isWellFormed;
};

// Consumes the stream in two pieces split at the offset, then whatever follows.
MessageBodyEnd consumedInTwo(const QByteArray& stream, qsizetype split, qsizetype& consumed)
{
    MessageBodyEnd end = MessageBodyEnd::chunked();
    consumed = end.consume(QByteArrayView(stream).first(split));
    if (consumed == split)
        consumed += end.consume(QByteArrayView(stream).sliced(split));
    return end;
}

class ChunkedBodyEnd : public ::testing::TestWithParam<ChunkedCase> {};

TEST_P(ChunkedBodyEnd, EndsAfterTheLastChunkWhereverTheBytesAreSplit)
{
    const QByteArray stream = GetParam().body + "NEXT";
    for (qsizetype split = 0; split <= stream.size(); ++split) {
        qsizetype consumed = 0;
        const MessageBodyEnd end = consumedInTwo(stream, split, consumed);
        if (GetParam().isWellFormed) {
            EXPECT_TRUE(end.isComplete()) << "split at " << split;
            EXPECT_EQ(consumed, GetParam().body.size()) << "split at " << split;
        } else {
            EXPECT_TRUE(end.isMalformed()) << "split at " << split;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ChunkedBodyEnd,
    ::testing::Values(ChunkedCase{"TwoChunks", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", true},
                      ChunkedCase{"Extensions", "5;name=value\r\nhello\r\n0;last\r\n\r\n", true},
                      ChunkedCase{"Trailer", "5\r\nhello\r\n0\r\nX-Sum: 5\r\nX-More: 1\r\n\r\n", true},
                      ChunkedCase{"UpperCaseHex", "A\r\n0123456789\r\n0\r\n\r\n", true},
                      ChunkedCase{"BareLineFeeds", "5\nhello\n0\n\n", true},
                      ChunkedCase{"SizeThatIsNoNumber", "zz\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"DataLongerThanItsSize", "3\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"SizeBeyondSixtyFourBits", "10000000000000000\r\n", false},
                      ChunkedCase{"EndlessSizeLine", "5;" + QByteArray(20 * 1024, 'x') + "\r\n", false}),
    [](const ::testing::TestParamInfo<ChunkedCase>& info) { return std::string(info.param.name); });

HttpHead headWith(QList<HttpHeadField> fields)
{
    return HttpHead{"HTTP/1.1 200 OK", std::move(fields)};
}

TEST(MessageBodyEnd, ALengthEndsTheBodyThere)
{
    MessageBodyEnd end = MessageBodyEnd::ofLength(10);
    EXPECT_EQ(end.consume("0123"), 4);
    EXPECT_FALSE(end.isComplete());
    EXPECT_EQ(end.consume("456789NEXT"), 6);
    EXPECT_TRUE(end.isComplete());
}

TEST(MessageBodyEnd, ReadsTheFramingOfAResponseFromItsHead)
{
    EXPECT_TRUE(MessageBodyEnd::ofResponse("HEAD", 200, headWith({{"Content-Length", "5"}}))->isComplete());
    EXPECT_TRUE(MessageBodyEnd::ofResponse("GET", 204, headWith({}))->isComplete());
    EXPECT_TRUE(MessageBodyEnd::ofResponse("GET", 304, headWith({{"Content-Length", "5"}}))->isComplete());

    MessageBodyEnd agreeing = *MessageBodyEnd::ofResponse("GET", 200, headWith({{"Content-Length", "3, 3"}}));
    EXPECT_EQ(agreeing.consume("abcdef"), 3);

    EXPECT_FALSE(MessageBodyEnd::ofResponse("GET", 200, headWith({{"Content-Length", "3"}, {"Content-Length", "4"}})));
    EXPECT_FALSE(MessageBodyEnd::ofResponse("GET", 200, headWith({{"Content-Length", "-1"}})));

    MessageBodyEnd chunked =
        *MessageBodyEnd::ofResponse("GET", 200, headWith({{"Transfer-Encoding", "gzip, Chunked"}, {"Content-Length", "1"}}));
    EXPECT_EQ(chunked.consume("0\r\n\r\nNEXT"), 5);
    EXPECT_TRUE(chunked.isComplete());

    MessageBodyEnd untilClose = *MessageBodyEnd::ofResponse("GET", 200, headWith({{"Transfer-Encoding", "gzip"}}));
    EXPECT_EQ(untilClose.consume("0\r\n\r\nmore"), 9);
    EXPECT_FALSE(untilClose.isComplete());
}

} // namespace
