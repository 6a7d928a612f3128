#include "Core/Publishing/OneTimeRedirect.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdio>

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

// The status line a request for the address gets, sent the way a browser
// would; by the user given (setpriv), or by this process's.
QByteArray statusLineFor(const QUrl& address, const QStringList& asUser = {})
{
    const QString script = QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && printf 'GET %2 HTTP/1.1\\r\\nHost: x\\r\\n\\r\\n' >&3 "
                                          "&& head -n 1 <&3")
                               .arg(address.port())
                               .arg(address.path());
    QProcess client;
    client.start(asUser.isEmpty() ? QStringLiteral("/bin/bash") : QStringLiteral("setpriv"),
                 asUser.isEmpty() ? QStringList{QStringLiteral("-c"), script}
                                  : asUser + QStringList{QStringLiteral("/bin/bash"), QStringLiteral("-c"), script});
    // The redirect answers on this thread: its events run while the client waits.
    EXPECT_TRUE(testsupport::waitUntil([&] { return client.state() == QProcess::NotRunning; }));
    // Why a request got no answer (a refused connection) shows beside a
    // failure, with what the kernel lists at the port: whether anything
    // still listens there, and the socket's inode, to find its holder.
    if (const QByteArray errors = client.readAllStandardError(); !errors.isEmpty()) {
        std::fprintf(stderr, "[client of %s] %s", qPrintable(address.path()), errors.constData());
        std::fprintf(stderr, "[sockets at the port]\n%s", socketsListedAt(address.port()).constData());
    }
    return client.readAllStandardOutput().trimmed();
}

} // namespace

// A program of another user who read the address off a command line gets
// nothing; this user's first request is sent on, and the address is gone.
TEST(OneTimeRedirect, OnlyThisUsersFirstRequestIsSentOn)
{
    const QUrl signedLink(QStringLiteral("https://preview.example/__tarnwick/preview-signin?token=secret"));
    OneTimeRedirect* redirect = OneTimeRedirect::start(signedLink);
    ASSERT_NE(redirect, nullptr);
    const QUrl address = redirect->address();
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(address.toString().contains(QStringLiteral("secret")));

    if (::geteuid() == 0) {
        EXPECT_EQ(statusLineFor(address, {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                          QStringLiteral("--clear-groups")}),
                  "HTTP/1.1 404 Not Found");
    }
    QUrl guessed = address;
    guessed.setPath(QStringLiteral("/0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(statusLineFor(guessed), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(statusLineFor(address), "HTTP/1.1 302 Found");
    EXPECT_EQ(statusLineFor(address), "") << "closed once used";
}

} // namespace vosk::testing
