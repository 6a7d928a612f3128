// Where a server's answer ends for the proxy, and the framing its client is told.

#include "Core/WebProxy/ResponseFraming.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// These tests check the two results of ResponseFraming: bodyEnd, by which the proxy finds the end
// of an answer's body, and fieldsForClient, the header fields that tell the client the same end.
// Both come from one reading of the request method, the status and the server's head.
// Contradictory or doubtful framing gives no ResponseFraming at all.
HttpHead answerHeadWith(QList<HttpHeadField> fields, const QByteArray& startLine = "HTTP/1.1 200 OK")
{
    return HttpHead{startLine, std::move(fields)};
}

ResponseFraming responseFramingOf(QList<HttpHeadField> fields, int status = 200)
{
    // The result is dereferenced unchecked, so this helper is only for fields whose framing is
    // accepted. The start line stays "200 OK" whatever the status, so it is the status argument
    // that decides.
    return *ResponseFraming::of("GET", status, answerHeadWith(std::move(fields)));
}

// Flattens fields to "name: value" so that one comparison covers names, letter case, values and
// order.
QList<QByteArray> writtenFieldsOf(const QList<HttpHeadField>& fields)
{
    QList<QByteArray> names;
    for (const HttpHeadField& field : fields)
        names.append(field.name + ": " + field.value);
    return names;
}

TEST(ResponseFraming, ReadsTheEndOfAnAnswersBodyFromItsHead)
{
    // An answer to HEAD has no body, although its length tells of five bytes.
    EXPECT_TRUE(ResponseFraming::of("HEAD", 200, answerHeadWith({{"Content-Length", "5"}}))->bodyEnd.isComplete());
    EXPECT_TRUE(responseFramingOf({}, 204).bodyEnd.isComplete());
    EXPECT_TRUE(responseFramingOf({{"Content-Length", "5"}}, 304).bodyEnd.isComplete());

    MessageBodyEnd agreeing = responseFramingOf({{"Content-Length", "3, 3"}}).bodyEnd;
    EXPECT_EQ(agreeing.consume("abcdef"), 3);

    EXPECT_FALSE(ResponseFraming::of("GET", 200, answerHeadWith({{"Content-Length", "3"}, {"Content-Length", "4"}})));
    EXPECT_FALSE(ResponseFraming::of("GET", 200, answerHeadWith({{"Content-Length", "-1"}})));

    // Chunked as the last coding wins over the length: five bytes are consumed, not one.
    MessageBodyEnd chunked = responseFramingOf({{"Transfer-Encoding", "gzip, Chunked"}, {"Content-Length", "1"}}).bodyEnd;
    EXPECT_EQ(chunked.consume("0\r\n\r\nNEXT"), 5);
    EXPECT_TRUE(chunked.isComplete());

    // With a coding other than chunked last, only the close ends the body. All nine bytes belong
    // to it, even those that look like a last chunk, and it is never complete by itself.
    MessageBodyEnd untilClose = responseFramingOf({{"Transfer-Encoding", "gzip"}}).bodyEnd;
    EXPECT_EQ(untilClose.consume("0\r\n\r\nmore"), 9);
    EXPECT_FALSE(untilClose.isComplete());
    EXPECT_TRUE(responseFramingOf({}).bodyEnd.endsAtClose());
}

TEST(ResponseFraming, RefusesCodingsThatReadersTellApartDifferently)
{
    // Unlike plain "gzip", these are not read until the close but refused.
    for (const QByteArray& codings : {QByteArray("gzip,\vchunked"), QByteArray("chunked\f"), QByteArray("chunked;q=1")})
        EXPECT_FALSE(ResponseFraming::of("GET", 200, answerHeadWith({{"Transfer-Encoding", codings}}))) << codings.constData();
}

struct ClientFramingCase {
    const char* name;
    int status;
    // Given apart from the status because the HTTP version in it also decides the framing.
    QByteArray startLine;
    QList<HttpHeadField> serverFields;
    QList<QByteArray> clientFields;
};

class ResponseFramingForClient : public ::testing::TestWithParam<ClientFramingCase> {};

TEST_P(ResponseFramingForClient, TellsTheClientTheEndThatTheProxyReads)
{
    const ClientFramingCase& given = GetParam();
    const ResponseFraming framing = *ResponseFraming::of("GET", given.status, answerHeadWith(given.serverFields, given.startLine));

    EXPECT_EQ(writtenFieldsOf(framing.fieldsForClient(given.serverFields)), given.clientFields);
}

// "5, 5" is told as a single 5. Two coding fields are joined into "gzip, chunked" and the length
// beside them is dropped. A 205 gets a length of 0 in place of both fields. An HTTP/1.0 answer
// with codings loses both, which leaves the close as its end, and a 304 keeps its length although
// no body follows.
INSTANTIATE_TEST_SUITE_P(
    Heads, ResponseFramingForClient,
    ::testing::Values(
        ClientFramingCase{"OneLengthForAList", 200, "HTTP/1.1 200 OK", {{"A", "1"}, {"Content-Length", "5, 5"}},
                          {"A: 1", "Content-Length: 5"}},
        ClientFramingCase{"ChunksOverALength", 200, "HTTP/1.1 200 OK",
                          {{"Content-Length", "3"}, {"Transfer-Encoding", "gzip"}, {"transfer-encoding", "CHUNKED"}},
                          {"Transfer-Encoding: gzip, chunked"}},
        ClientFramingCase{"ResetContentHasNone", 205, "HTTP/1.1 205 Reset Content",
                          {{"Content-Length", "5"}, {"Transfer-Encoding", "chunked"}}, {"Content-Length: 0"}},
        ClientFramingCase{"OlderVersionEndsAtTheClose", 200, "HTTP/1.0 200 OK",
                          {{"Content-Length", "3"}, {"Transfer-Encoding", "chunked"}}, {}},
        ClientFramingCase{"NotModifiedAsItCame", 304, "HTTP/1.1 304 Not Modified", {{"Content-Length", "5"}},
                          {"Content-Length: 5"}}),
    [](const ::testing::TestParamInfo<ClientFramingCase>& info) { return std::string(info.param.name); });

} // namespace
