// The head a plain request goes to its server with.

#include "Core/WebProxy/HttpHeadReader.h"
#include "Core/WebProxy/ProxyRequest.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// These tests follow a plain request through the proxy: headOf parses the client's text,
// readProxyRequest turns that head into a ProxyRequest, and upstreamRequestHead writes the head
// for the server. That output is parsed by headOf again, so the checks look at fields as a server
// would read them, and output that is no complete head fails too. The last group stops at the
// ProxyRequest and checks whether the client's connection is kept for another request.
HttpHead headOf(QByteArray written)
{
    HttpHeadReader reader(64 * 1024);
    // EXPECT and not ASSERT, because GoogleTest's fatal checks can only stand in functions that
    // return void.
    EXPECT_EQ(reader.take(written), HttpHeadReader::Outcome::complete) << written.constData();
    return reader.head();
}

struct HostCase {
    const char* name;
    QByteArray target;
    // Whole field lines, each with its own CRLF, or nothing; they are pasted between the start
    // line and X-Kept.
    QByteArray clientFields;
    QByteArray expectedHost;
};

class UpstreamHostField : public ::testing::TestWithParam<HostCase> {};

TEST_P(UpstreamHostField, IsTheRequestTargetsAloneWhateverTheClientSent)
{
    const HostCase& example = GetParam();
    const std::variant<ProxyRequest, int> reading
        = readProxyRequest(headOf("GET " + example.target + " HTTP/1.1\r\n" + example.clientFields + "X-Kept: yes\r\n\r\n"));
    // The variant holds an int when the request was not read, and std::get would then throw, so
    // the test stops here first.
    ASSERT_TRUE(std::holds_alternative<ProxyRequest>(reading));

    const HttpHead upstream = headOf(upstreamRequestHead(std::get<ProxyRequest>(reading)));

    // Comparing the whole list also catches a second Host field, not just a wrong value.
    EXPECT_EQ(upstream.values("host"), QList<QByteArray>{example.expectedHost});
    // first() on an empty list is not allowed, so this has to stop the test.
    ASSERT_FALSE(upstream.fields.isEmpty());
    EXPECT_EQ(upstream.fields.first().name, "Host");
    // An unrelated field passes through, which shows that the client's Host is replaced without
    // dropping its other fields.
    EXPECT_EQ(upstream.values("x-kept"), QList<QByteArray>{"yes"});
}

// The expected host comes from the target even where the client's field differs: "Host: a.test"
// with a target on port 8080 becomes "a.test:8080". Port 80 is left out for http, letters become
// lower case and IPv6 addresses keep their brackets. Naming Host in Connection must not remove the
// field.
INSTANTIATE_TEST_SUITE_P(
    Requests, UpstreamHostField,
    ::testing::Values(HostCase{"None", "http://a.test/x", "", "a.test"},
                      HostCase{"TheSame", "http://a.test/x", "Host: a.test\r\n", "a.test"},
                      HostCase{"AnotherSite", "http://a.test/x", "Host: intranet.test\r\n", "a.test"},
                      HostCase{"Two", "http://a.test/x", "Host: a.test\r\nhost: intranet.test\r\n", "a.test"},
                      HostCase{"Empty", "http://a.test/x", "Host:\r\n", "a.test"},
                      HostCase{"NamedByConnection", "http://a.test/x", "Connection: host\r\nHost: a.test\r\n", "a.test"},
                      HostCase{"NamedByConnectionAlone", "http://a.test/x", "Connection: keep-alive, Host\r\n", "a.test"},
                      HostCase{"OwnPortWritten", "http://a.test:80/x", "Host: a.test:80\r\n", "a.test"},
                      HostCase{"AnotherPort", "http://a.test:8080/x", "Host: a.test\r\n", "a.test:8080"},
                      HostCase{"UpperCase", "http://A.Test:8080/", "Host: A.Test:8080\r\n", "a.test:8080"},
                      HostCase{"IPv6", "http://[::1]:8080/", "Host: [::1]:8080\r\n", "[::1]:8080"},
                      HostCase{"IPv6OwnPort", "http://[2001:db8::1]/", "", "[2001:db8::1]"}),
    [](const ::testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

TEST(UpstreamFraming, KeepsTheBodysFramingFieldsThatConnectionNames)
{
    // Dropped, the server would find another end of the body than the proxy does.
    const QList<std::pair<QByteArray, QByteArray>> framings{{"Content-Length", "5"}, {"Transfer-Encoding", "chunked"}};
    for (const auto& [name, value] : framings) {
        // Connection names both X-Hop and the framing field, the latter in lower case. X-Hop has
        // to disappear as a field for this hop only, while the framing field stays with its value
        // unchanged.
        const std::variant<ProxyRequest, int> reading = readProxyRequest(headOf(
            "POST http://a.test/ HTTP/1.1\r\nConnection: x-hop, " + name.toLower() + "\r\nX-Hop: 1\r\n" + name + ": " + value
            + "\r\n\r\n"));
        ASSERT_TRUE(std::holds_alternative<ProxyRequest>(reading));

        const HttpHead upstream = headOf(upstreamRequestHead(std::get<ProxyRequest>(reading)));

        EXPECT_EQ(upstream.values(name), QList<QByteArray>{value});
        EXPECT_FALSE(upstream.has("x-hop"));
    }
}

// Read as chunked, the body goes on as chunked, written anew: a server that
// read the coding list as written could end the body elsewhere.
TEST(UpstreamFraming, WritesAChunkedBodysCodingAnew)
{
    // Empty list elements and blanks around the commas do not count, nor does letter case. The
    // last entry carries a line end, so it makes two Transfer-Encoding fields, which must come out
    // as one.
    for (const QByteArray& codings : {QByteArray("chunked,"), QByteArray(", Chunked"), QByteArray("chunked ,  "),
                                      QByteArray("CHUNKED\r\nTransfer-Encoding: ,")}) {
        // The checks in the loop do not name the coding themselves; the trace adds it to a
        // failure.
        SCOPED_TRACE(codings.toStdString());
        const std::variant<ProxyRequest, int> reading
            = readProxyRequest(headOf("POST http://a.test/ HTTP/1.1\r\nTransfer-Encoding: " + codings + "\r\n\r\n"));
        ASSERT_TRUE(std::holds_alternative<ProxyRequest>(reading));

        const HttpHead upstream = headOf(upstreamRequestHead(std::get<ProxyRequest>(reading)));

        EXPECT_EQ(upstream.values("transfer-encoding"), QList<QByteArray>{"chunked"});
    }
}

struct KeepingCase {
    const char* name;
    QByteArray head;
    bool expectedKept;
};

class ClientConnection : public ::testing::TestWithParam<KeepingCase> {};

TEST_P(ClientConnection, IsKeptForAnotherRequestUnlessEitherHopIsToClose)
{
    const std::variant<ProxyRequest, int> reading = readProxyRequest(headOf(GetParam().head));
    ASSERT_TRUE(std::holds_alternative<ProxyRequest>(reading));

    // A single flag answers for both hops, so a close asked for in either Connection or
    // Proxy-Connection clears it.
    EXPECT_EQ(std::get<ProxyRequest>(reading).keepsConnection, GetParam().expectedKept);
}

// In "Keep-Alive, CLOSE" the close wins, in any letter case. An HTTP/1.0 request is not kept even
// when it asks for it. After CONNECT the connection carries the tunnel's bytes, so no further
// request can follow on it.
INSTANTIATE_TEST_SUITE_P(
    Requests, ClientConnection,
    ::testing::Values(KeepingCase{"Plain", "GET http://a.test/ HTTP/1.1\r\nProxy-Connection: keep-alive\r\n\r\n", true},
                      KeepingCase{"Close", "GET http://a.test/ HTTP/1.1\r\nConnection: Keep-Alive, CLOSE\r\n\r\n", false},
                      KeepingCase{"ProxyClose", "GET http://a.test/ HTTP/1.1\r\nProxy-Connection: close\r\n\r\n", false},
                      KeepingCase{"OlderVersion", "GET http://a.test/ HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
                      KeepingCase{"Tunnel", "CONNECT a.test:443 HTTP/1.1\r\n\r\n", false}),
    [](const ::testing::TestParamInfo<KeepingCase>& info) { return std::string(info.param.name); });

} // namespace
