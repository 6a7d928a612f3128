// Where a relayed body ends, however its bytes are split on the way.

#include "Core/WebProxy/MessageBodyEnd.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// These tests check that MessageBodyEnd finds the last byte of a body and leaves the bytes of the
// next message alone. consume returns how many of the offered bytes belong to the body, and the
// object carries its state from one call to the next. Chunked bodies are tried at every split into
// two pieces, lengths with a body in two parts, and ofRequest with heads whose fields choose the
// framing or contradict each other.
struct ChunkedCase {
    const char* name;
    QByteArray body;
    // For a body that is not well formed only the malformed verdict is checked, not how many bytes
    // were consumed before it.
    bool isWellFormed;
};

// Consumes the stream in two pieces split at the offset, then whatever follows.
MessageBodyEnd consumedInTwo(const QByteArray& stream, qsizetype split, qsizetype& consumed)
{
    MessageBodyEnd end = MessageBodyEnd::chunked();
    consumed = end.consume(QByteArrayView(stream).first(split));
    // A first piece that was not used up means the end, or an error, lies inside it, so the rest
    // is not offered. When the body ends exactly at the split, the second call gets "NEXT" and has
    // to return 0 for the total to come out right.
    if (consumed == split)
        consumed += end.consume(QByteArrayView(stream).sliced(split));
    return end;
}

class ChunkedBodyEnd : public ::testing::TestWithParam<ChunkedCase> {};

TEST_P(ChunkedBodyEnd, EndsAfterTheLastChunkWhereverTheBytesAreSplit)
{
    const QByteArray stream = GetParam().body + "NEXT";
    // Both bounds are included, so one of the two pieces is empty at either extreme. TwoChunks has
    // 26 bytes and makes a stream of 30, which gives 31 splits, each of which must consume 26.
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

// Chunk framing is held to a stricter rule than heads: bare line feeds, which HttpHeadReader
// accepts, are malformed here. In DataLongerThanItsSize the size 3 covers "hel", and "lo" stands
// where the line end has to be. The size with seventeen digits is 2^64, one more than 64 bits
// hold. EndlessSizeLine has a valid extension name and is refused for its length alone.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ChunkedBodyEnd,
    ::testing::Values(ChunkedCase{"TwoChunks", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", true},
                      ChunkedCase{"Extensions", "5;name=value\r\nhello\r\n0;last\r\n\r\n", true},
                      ChunkedCase{"Trailer", "5\r\nhello\r\n0\r\nX-Sum: 5\r\nX-More: 1\r\n\r\n", true},
                      ChunkedCase{"UpperCaseHex", "A\r\n0123456789\r\n0\r\n\r\n", true},
                      ChunkedCase{"ZeroPaddedSize", "0000000000000005\r\nhello\r\n00\r\n\r\n", true},
                      ChunkedCase{"ExtensionsWithBlanksAndQuotes",
                                  "5 ; a = \"x;\\\"y\" ;b\t=\tc\r\nhello\r\n0\r\n\r\n", true},
                      ChunkedCase{"BareLineFeeds", "5\nhello\n0\n\n", false},
                      ChunkedCase{"BlanksAroundTheSize", " 5 \r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"BareCarriageReturnAfterTheSize", "5\r\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"ControlByteAfterTheSize", "5\v\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"ExtensionWithoutAName", "5;\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"UnclosedQuote", "5;a=\"x\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"BareLineFeedInTheTrailer", "5\r\nhello\r\n0\r\nX-Sum: 5\n\r\n", false},
                      ChunkedCase{"NulInTheTrailer", QByteArray("5\r\nhello\r\n0\r\nX-Sum: 5\0\r\n\r\n", 26), false},
                      ChunkedCase{"TrailerLineThatIsNoField", "5\r\nhello\r\n0\r\nno field\r\n\r\n", false},
                      ChunkedCase{"SizeThatIsNoNumber", "zz\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"DataLongerThanItsSize", "3\r\nhello\r\n0\r\n\r\n", false},
                      ChunkedCase{"SizeBeyondSixtyFourBits", "10000000000000000\r\n", false},
                      ChunkedCase{"EndlessSizeLine", "5;" + QByteArray(20 * 1024, 'x') + "\r\n", false}),
    [](const ::testing::TestParamInfo<ChunkedCase>& info) { return std::string(info.param.name); });

TEST(MessageBodyEnd, ALengthEndsTheBodyThere)
{
    MessageBodyEnd end = MessageBodyEnd::ofLength(10);
    EXPECT_EQ(end.consume("0123"), 4);
    EXPECT_FALSE(end.isComplete());
    // Four of the ten bytes are already counted, so only six of these ten belong to the body.
    EXPECT_EQ(end.consume("456789NEXT"), 6);
    EXPECT_TRUE(end.isComplete());
}

TEST(MessageBodyEnd, ReadsTheFramingOfARequestFromItsHead)
{
    const auto requestWith = [](QList<HttpHeadField> fields) { return HttpHead{"POST / HTTP/1.1", std::move(fields)}; };
    // A request with neither framing field has no body, so its end is reached before any byte is
    // consumed.
    EXPECT_TRUE(MessageBodyEnd::ofRequest(requestWith({}))->isComplete());
    // A list of equal lengths counts as that one length.
    EXPECT_EQ(MessageBodyEnd::ofRequest(requestWith({{"Content-Length", "3, 3"}}))->consume("abcdef"), 3);
    EXPECT_EQ(MessageBodyEnd::ofRequest(requestWith({{"Transfer-Encoding", "Chunked"}}))->consume("0\r\n\r\nNEXT"), 5);

    // From here on no framing is returned at all, since readers could disagree about where the
    // body ends. Requests are judged more strictly than answers: ResponseFraming accepts "gzip,
    // chunked", and chunked beside a length, while both are refused here.
    EXPECT_FALSE(MessageBodyEnd::ofRequest(requestWith({{"Content-Length", "3"}, {"Content-Length", "4"}})));
    EXPECT_FALSE(MessageBodyEnd::ofRequest(requestWith({{"Content-Length", "\v3"}})));
    EXPECT_FALSE(MessageBodyEnd::ofRequest(requestWith({{"Transfer-Encoding", "gzip, chunked"}})));
    EXPECT_FALSE(MessageBodyEnd::ofRequest(requestWith({{"Transfer-Encoding", "\vchunked"}})));
    EXPECT_FALSE(MessageBodyEnd::ofRequest(requestWith({{"Transfer-Encoding", "chunked"}, {"Content-Length", "5"}})));
}

} // namespace
