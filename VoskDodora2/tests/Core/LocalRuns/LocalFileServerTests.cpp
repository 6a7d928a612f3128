/*
 * Runs a real file server on a temporary site and compares its raw answers, head and body, over
 * loopback sockets. The fixture builds the site and starts the server; get() composes a request
 * and exchange() sends it and reads until the connection closes. fileAnswer() and errorAnswer()
 * spell out the exact bytes expected, so a changed header or header order fails many tests at
 * once. Tests that need an unfinished request, IPv6 or a server without a site open their own
 * socket.
 */
#include "Core/LocalRuns/LocalFileServer.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace vosk {
namespace {

using namespace std::chrono_literals;

// Creates the parent folders first, so a test can name a nested path at once. A failed ASSERT
// leaves only this helper, and the test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The repeating alphabet makes a range that is off by one visible: byte 0 is 'a' and byte 900 is
// 'q', since 900 % 26 is 16.
QByteArray thousandBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}

// A site of plain files, with a secret beside it that no request may reach.
class LocalFileServerTest : public ::testing::Test {
protected:
    // Two links lead out of the site, one to the secret file and one to its parent folder, and
    // must be refused. The third, same.js, points inside and must be served. The server starts
    // last, on a site that is already complete.
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        write(site("index.html"), "<h1>home</h1>");
        write(site("app.js"), "let a = 1;");
        write(site("docs/index.html"), "docs");
        write(site("empty/.keep"), "");
        write(site("blank.txt"), "");
        write(site("thousand.bin"), thousandBytes());
        write(site(".env"), "KEY=1");
        write(site(".git/config"), "[core]");
        write(base.filePath("secret.txt"), "secret");
        QFile::link(base.filePath("secret.txt"), site("leak.txt"));
        QFile::link(base.path(), site("up"));
        QFile::link(site("app.js"), site("same.js"));
        server = testsupport::runTask(LocalFileServer::start(base.filePath("site")));
    }

    QString site(const QString& name) const { return base.filePath(QStringLiteral("site/") + name); }

    // Port 0 stands for the fixture's own server. The loop relies on the server closing the
    // connection after its answer; if it stayed open, the call would last until the wait times
    // out. The final readAll() picks up bytes that arrived together with the close.
    QByteArray exchange(const QByteArray& request, quint16 port = 0) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port ? port : server->port());
        EXPECT_TRUE(socket.waitForConnected(testsupport::hangLimitInMilliseconds));
        socket.write(request);
        QByteArray answer;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(testsupport::hangLimitInMilliseconds))
            answer += socket.readAll();
        return answer + socket.readAll();
    }

    // Each extra header must bring its own line ending, because the blank line that ends the head
    // follows directly.
    QByteArray get(const QByteArray& target, const QByteArray& extraHeaders = {}) const
    {
        return exchange("GET " + target + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(server->port())
                        + "\r\n" + extraHeaders + "\r\n");
    }

    // Declared before the server, so the server is destroyed first and the folder is removed after
    // it.
    QTemporaryDir base;
    std::unique_ptr<LocalFileServer> server;
};

// The headers after Connection stand in alphabetical order, as the server sends them.
// Content-Length counts the body sent, so for a range it is the length of the part and the whole
// size appears in Content-Range.
QByteArray fileAnswer(const QByteArray& status, const QByteArray& type, const QByteArray& body,
                      const QByteArray& range = {})
{
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\nAccept-Ranges: bytes\r\nCache-Control: no-store\r\n"
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
        + (range.isEmpty() ? QByteArray() : "Content-Range: " + range + "\r\n") + "Content-Type: " + type
        + "\r\n\r\n" + body;
}

// Error answers carry neither Accept-Ranges nor Cache-Control, unlike file answers.
QByteArray errorAnswer(const QByteArray& status, const QByteArray& text)
{
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(text.size())
        + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text;
}

TEST_F(LocalFileServerTest, ServesFilesFoldersAndRedirectsWithExactHeads)
{
    EXPECT_EQ(get("/"), fileAnswer("200 OK", "text/html; charset=utf-8", "<h1>home</h1>"));
    // The query and the fragment play no part in finding the file.
    EXPECT_EQ(get("/app.js?v=3#x"), fileAnswer("200 OK", "text/javascript; charset=utf-8", "let a = 1;"));
    EXPECT_EQ(get("/docs/"), fileAnswer("200 OK", "text/html; charset=utf-8", "docs"));
    // A folder asked for without its closing slash is redirected, so that relative links in its
    // index page resolve inside it. The query is not carried over.
    EXPECT_EQ(get("/docs?q=1"), "HTTP/1.1 301 Moved Permanently\r\nConnection: close\r\nContent-Length: 0\r\n"
                                "Location: /docs/\r\n\r\n");
    EXPECT_EQ(get("/blank.txt"), fileAnswer("200 OK", "text/plain; charset=utf-8", ""));
    EXPECT_EQ(get("/same.js"), fileAnswer("200 OK", "text/javascript; charset=utf-8", "let a = 1;"));
    // HEAD must send the same head as GET, with Content-Length still 10. Chopping the 10 bytes of
    // "let a = 1;" leaves just that head.
    EXPECT_EQ(exchange("HEAD /app.js HTTP/1.1\r\n\r\n"),
              fileAnswer("200 OK", "text/javascript; charset=utf-8", "let a = 1;").chopped(10));
}

// A Location that starts with two slashes names another host to a browser, and browsers read a
// backslash there like a slash. The redirect must therefore begin with exactly one slash and
// encode the backslash.
TEST_F(LocalFileServerTest, RedirectsAFolderOnlyToItsOwnPathOnThisServer)
{
    write(site("example.com/index.html"), "a folder named like a host");
    write(site("\\example.com/index.html"), "a folder named with a backslash");
    write(site("a b/index.html"), "spaced");
    // For "///example.com?to=elsewhere" the leading slashes shrink to one, the query is dropped
    // and a closing slash is added, giving "/example.com/". A raw and an encoded backslash lead to
    // the same encoded target.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"//example.com", "/example.com/"},
        {"///example.com?to=elsewhere", "/example.com/"},
        {"//docs", "/docs/"},
        {"/\\example.com", "/%5Cexample.com/"},
        {"/%5Cexample.com", "/%5Cexample.com/"},
        {"/a%20b", "/a%20b/"},
    };
    for (const auto& [target, location] : cases) {
        EXPECT_EQ(get(target), "HTTP/1.1 301 Moved Permanently\r\nConnection: close\r\nContent-Length: 0\r\nLocation: "
                                   + location + "\r\n\r\n")
            << target.constData();
    }
    EXPECT_EQ(get("//example.com/"), fileAnswer("200 OK", "text/html; charset=utf-8", "a folder named like a host"));
}

TEST_F(LocalFileServerTest, ServesOneByteRangeAndIgnoresOthers)
{
    const QByteArray bytes = thousandBytes();
    EXPECT_EQ(get("/thousand.bin", "Range: bytes=0-99\r\n"),
              fileAnswer("206 Partial Content", "application/octet-stream", bytes.left(100), "bytes 0-99/1000"));
    // The lowercase header name must work as well, since header names have no case.
    EXPECT_EQ(get("/thousand.bin", "range: bytes=-100\r\n"),
              fileAnswer("206 Partial Content", "application/octet-stream", bytes.mid(900), "bytes 900-999/1000"));
    // A range that cannot be used, be it a list or one on an empty file, leads to a full 200
    // answer and not to an error.
    EXPECT_EQ(get("/thousand.bin", "Range: bytes=0-1,5-9\r\n"), fileAnswer("200 OK", "application/octet-stream", bytes));
    EXPECT_EQ(get("/blank.txt", "Range: bytes=0-9\r\n"), fileAnswer("200 OK", "text/plain; charset=utf-8", ""));
}

TEST_F(LocalFileServerTest, RefusesWhatItDoesNotServe)
{
    // Each refusal gives the same 404 whether the file is absent, hidden, outside the site or
    // badly encoded, so the answer does not tell which. The text repeats the target as it was
    // sent, with its escapes undecoded.
    const std::pair<QByteArray, QByteArray> notFound[] = {
        {"/missing.html", "Not found: /missing.html"},
        {"/empty/", "Not found: /empty/"},
        {"/.env", "Not found: /.env"},
        {"/.git/config", "Not found: /.git/config"},
        {"/docs/../../secret.txt", "Not found: /docs/../../secret.txt"},
        {"/%2e%2e/secret.txt", "Not found: /%2e%2e/secret.txt"},
        {"/docs%2F..%2F..%2Fsecret.txt", "Not found: /docs%2F..%2F..%2Fsecret.txt"},
        {"/app.js%00.png", "Not found: /app.js%00.png"},
        {"/%zz", "Not found: /%zz"},
        {"/leak.txt", "Not found: /leak.txt"},
        {"/up/secret.txt", "Not found: /up/secret.txt"},
    };
    for (const auto& [target, text] : notFound)
        EXPECT_EQ(get(target), errorAnswer("404 Not Found", text)) << target.constData();
    EXPECT_EQ(exchange("POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"),
              errorAnswer("405 Method Not Allowed", "Only GET and HEAD are served."));
    // A request line without a target is malformed, which is answered apart from a method that is
    // not served.
    EXPECT_EQ(exchange("GET\r\n\r\n"), errorAnswer("400 Bad Request", "Bad request"));
}

TEST_F(LocalFileServerTest, ServesOnlyRequestsForThisComputersOwnNames)
{
    const QByteArray port = QByteArray::number(server->port());
    for (const QByteArray& host : {"localhost:" + port, "127.0.0.1:" + port, "[::1]:" + port, QByteArray("LOCALHOST")})
        EXPECT_TRUE(exchange("GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n").startsWith("HTTP/1.1 200 OK")) << host.constData();
    for (const QByteArray& host : {"rebound.example:" + port, QByteArray("localhost:1"), QByteArray("127.0.0.1.nip.io")})
        EXPECT_EQ(exchange("GET / HTTP/1.1\r\nHost: " + host + "\r\n\r\n"),
                  errorAnswer("403 Forbidden", "Only requests for localhost are served."))
            << host.constData();
}

TEST_F(LocalFileServerTest, DropsAHeadThatNeverEnds)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server->port());
    ASSERT_TRUE(socket.waitForConnected(testsupport::hangLimitInMilliseconds));
    // The head has no closing blank line and keeps the server waiting for more. Once it has grown
    // too long, the connection must end without any answer.
    socket.write("GET / HTTP/1.1\r\nX-Long: " + QByteArray(70000, 'x'));
    EXPECT_TRUE(socket.waitForDisconnected(testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(socket.readAll(), QByteArray());
}

TEST_F(LocalFileServerTest, StreamsALargeFileWhole)
{
    // The 17 extra bytes keep the size off a round block boundary. The content repeats after 251
    // bytes, a prime, so a block lost, doubled or swapped while streaming changes the comparison.
    QByteArray large(5 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 % 251);
    write(site("model.glb"), large);
    EXPECT_EQ(get("/model.glb"), fileAnswer("200 OK", "model/gltf-binary", large));
    EXPECT_EQ(get("/model.glb", "Range: bytes=300000-\r\n"),
              fileAnswer("206 Partial Content", "model/gltf-binary", large.mid(300000),
                         "bytes 300000-" + QByteArray::number(large.size() - 1) + "/" + QByteArray::number(large.size())));
}

TEST_F(LocalFileServerTest, AStalledClientHoldsUpNoOther)
{
    QTcpSocket stalled;
    stalled.connectToHost(QStringLiteral("127.0.0.1"), server->port());
    ASSERT_TRUE(stalled.waitForConnected(testsupport::hangLimitInMilliseconds));
    // The head breaks off inside the Host line, and the socket stays open until the test ends.
    // Flushing hands the bytes to the system before the second request starts.
    stalled.write("GET / HTTP/1.1\r\nHost: loc");
    stalled.flush();
    EXPECT_EQ(get("/app.js"), fileAnswer("200 OK", "text/javascript; charset=utf-8", "let a = 1;"));
}

TEST_F(LocalFileServerTest, TwoServersListenOnTwoPortsAndAStoppedOneTakesNoMore)
{
    // The second server has the docs folder as its root, so its "/" gives the page that the first
    // one serves under "/docs/".
    auto second = testsupport::runTask(LocalFileServer::start(base.filePath("site/docs")));
    EXPECT_NE(second->port(), server->port());
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\n\r\n", second->port()), fileAnswer("200 OK", "text/html; charset=utf-8", "docs"));
    second->stop();
    QTcpSocket refused;
    refused.connectToHost(QStringLiteral("127.0.0.1"), second->port());
    // A bounded wait, since it checks that no connection comes.
    EXPECT_FALSE(refused.waitForConnected(5000));
}

// Uses its own socket because exchange() connects to the IPv4 address.
TEST_F(LocalFileServerTest, AnswersOnIPv6LoopbackToo)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("::1"), server->port());
    if (!socket.waitForConnected(testsupport::hangLimitInMilliseconds))
        GTEST_SKIP() << "this computer has no IPv6 loopback";
    socket.write("GET /app.js HTTP/1.1\r\nHost: [::1]\r\n\r\n");
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(testsupport::hangLimitInMilliseconds))
        answer += socket.readAll();
    EXPECT_EQ(answer + socket.readAll(), fileAnswer("200 OK", "text/javascript; charset=utf-8", "let a = 1;"));
}

// A missing folder is no start failure: start() still yields a listening server, and the problem
// shows in each answer.
TEST(LocalFileServer, AFolderThatCannotBeServedStillStartsAndAnswersNotFound)
{
    auto server = testsupport::runTask(LocalFileServer::start(QStringLiteral("/nonexistent-folder-of-tests")));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server->port());
    ASSERT_TRUE(socket.waitForConnected(testsupport::hangLimitInMilliseconds));
    socket.write("GET / HTTP/1.1\r\n\r\n");
    QByteArray answer;
    // Reads until the server closes the connection, as the fixture's exchange() does; this test
    // has no fixture.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(testsupport::hangLimitInMilliseconds))
        answer += socket.readAll();
    EXPECT_TRUE((answer + socket.readAll()).startsWith("HTTP/1.1 404 Not Found")) << answer.constData();
}

} // namespace
} // namespace vosk
