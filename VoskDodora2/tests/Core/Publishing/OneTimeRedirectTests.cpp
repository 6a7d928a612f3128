#include "Core/Publishing/OneTimeRedirect.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vosk::testing {
namespace {

// The kernel's lines of /proc/net/tcp whose local port is this one.
QByteArray socketsListedAt(int port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return "(unreadable)\n";
    const QByteArray localPort = ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper() + ' ';
    QByteArray listed;
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.contains(localPort))
            listed += line.trimmed() + '\n';
    return listed.isEmpty() ? QByteArray("(none)\n") : listed;
}

// The names of this process's threads: a descriptor closed under the
// redirect can only have been closed by one of them.
QByteArray threadNames()
{
    QByteArray names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            names += comm.readAll().trimmed() + ' ';
    }
    return names;
}

QByteArray howItEnded(const QProcess& client)
{
    if (client.exitStatus() == QProcess::CrashExit)
        return "was killed";
    return "exited " + QByteArray::number(client.exitCode());
}

// Whether every connection at the port has had all its bytes read by the
// process that accepted it (the listener's own line counts waiting accepts).
bool everythingSentWasReadAt(int port)
{
    const QByteArray localPort = ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        constexpr char listening[] = "0A";
        if (fields.size() > 4 && fields[1].endsWith(localPort) && fields[3] != listening
            && !fields[4].endsWith(":00000000"))
            return false;
    }
    return true;
}

// How the client sends the request's head: in one write, as a browser does,
// or line by line, each line read by the redirect before the next is sent.
enum class Sending { oneWrite, lineByLine };

QString clientScript(const QUrl& address, Sending sending)
{
    const QString connect = QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1").arg(address.port());
    const QString head = QStringLiteral("GET %1 HTTP/1.1\\r\\nHost: x\\r\\n\\r\\n").arg(address.path());
    // The printf of coreutils writes its whole output at once, bash's own writes it line by line.
    if (sending == Sending::oneWrite)
        return connect + QStringLiteral(" && env printf '%1' >&3 && head -n 1 <&3").arg(head);
    return connect + QStringLiteral(" && for line in 'GET %1 HTTP/1.1\\r\\n' 'Host: x\\r\\n' '\\r\\n'; do "
                                    "printf \"$line\" >&3 && echo sent && read -r || exit; done && head -n 1 <&3")
                         .arg(address.path());
}

// Lets a client that sends line by line send each next line once the
// redirect has read the one before; the rest of its output is the answer.
QByteArray paceAndCollect(QProcess& client, int port)
{
    QByteArray output;
    while (client.state() != QProcess::NotRunning) {
        if (!testsupport::waitUntil([&] { return client.canReadLine() || client.state() == QProcess::NotRunning; }))
            return "(the client hung)";
        while (client.canReadLine()) {
            const QByteArray line = client.readLine();
            if (line != "sent\n") {
                output += line;
                continue;
            }
            if (!testsupport::waitUntil([&] { return everythingSentWasReadAt(port); }))
                return "(the redirect left a line unread)";
            client.write("\n");
        }
    }
    return output + client.readAllStandardOutput();
}

// Sends a request for the address by the user given (setpriv) or by this
// process's, and checks the status line it gets. A mismatch shows how the
// client ended and what it said, what the kernel lists at the port (whether
// anything still listens there), and the threads that could have closed the
// redirect's descriptors.
void expectStatusLine(const QUrl& address, Sending sending, const std::string& expected, const QStringList& asUser = {})
{
    const QString script = clientScript(address, sending);
    QProcess client;
    client.start(asUser.isEmpty() ? QStringLiteral("/bin/bash") : QStringLiteral("setpriv"),
                 asUser.isEmpty() ? QStringList{QStringLiteral("-c"), script}
                                  : asUser + QStringList{QStringLiteral("/bin/bash"), QStringLiteral("-c"), script});
    // The redirect answers on this thread: its events run while the client waits.
    const QByteArray output = paceAndCollect(client, address.port());
    EXPECT_EQ(output.trimmed().toStdString(), expected)
        << "for " << qPrintable(address.path()) << ": the client " << howItEnded(client).constData() << ", saying \""
        << client.readAllStandardError().trimmed().constData() << "\"\n[sockets at the port]\n"
        << socketsListedAt(address.port()).constData() << "[threads] " << threadNames().constData();
}

// The status line a dual-stack client gets: an IPv6 socket of this process
// that reaches 127.0.0.1 through its IPv4-mapped address, as a browser's does.
std::string dualStackStatusLine(const QUrl& address)
{
    const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (client < 0)
        return "(no IPv6 socket)";
    sockaddr_in6 peer{};
    peer.sin6_family = AF_INET6;
    peer.sin6_port = htons(quint16(address.port()));
    ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &peer.sin6_addr);
    ::connect(client, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    const auto isReady = [client](short events) {
        pollfd ready{client, events, 0};
        return ::poll(&ready, 1, 0) == 1;
    };
    QByteArray answer;
    // The redirect answers on this thread: its events run while the client waits.
    if (testsupport::waitUntil([&] { return isReady(POLLOUT); })) {
        const QByteArray request = "GET " + address.path().toUtf8() + " HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        testsupport::waitUntil([&] {
            char bytes[512];
            const ssize_t got = isReady(POLLIN) ? ::recv(client, bytes, sizeof bytes, 0) : -1;
            if (got > 0)
                answer.append(bytes, got);
            return answer.contains("\r\n") || got == 0;
        });
    }
    ::close(client);
    return answer.left(answer.indexOf("\r\n")).toStdString();
}

} // namespace

// The person's own browser on a dual-stack socket is this user's client too.
TEST(OneTimeRedirect, ADualStackClientOfThisUserIsSentOn)
{
    OneTimeRedirect* redirect = OneTimeRedirect::start(QUrl(QStringLiteral("https://preview.example/signed")));
    ASSERT_NE(redirect, nullptr);
    EXPECT_EQ(dualStackStatusLine(redirect->address()), "HTTP/1.1 302 Found");
}

// A program of another user who read the address off a command line gets
// nothing; this user's first request is sent on, and the address is gone.
// The answer comes after the whole head, however it was sent, and no close
// cuts it.
TEST(OneTimeRedirect, OnlyThisUsersFirstRequestIsSentOn)
{
    for (const Sending sending : {Sending::oneWrite, Sending::lineByLine}) {
        SCOPED_TRACE(sending == Sending::oneWrite ? "in one write" : "line by line");
        const QUrl signedLink(QStringLiteral("https://preview.example/__tarnwick/preview-signin?token=secret"));
        OneTimeRedirect* redirect = OneTimeRedirect::start(signedLink);
        ASSERT_NE(redirect, nullptr);
        const QUrl address = redirect->address();
        EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
        EXPECT_FALSE(address.toString().contains(QStringLiteral("secret")));

        if (::geteuid() == 0) {
            expectStatusLine(address, sending, "HTTP/1.1 404 Not Found",
                             {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups")});
        }
        QUrl guessed = address;
        guessed.setPath(QStringLiteral("/0123456789abcdef0123456789abcdef"));
        expectStatusLine(guessed, sending, "HTTP/1.1 404 Not Found");
        expectStatusLine(address, sending, "HTTP/1.1 302 Found");
        // Closed once used.
        expectStatusLine(address, sending, "");
    }
}

} // namespace vosk::testing
