/*
 * Runs small real programs through runMediaCommand and checks what they can reach and how they
 * end. A command names its files as pairs of a host path and the path the program sees, apart for
 * reading and writing. The tests then look at the program's output, its ending and the host files
 * themselves. Cancelling and running out of time come out as exceptions, not as results.
 */
#include "Core/DeviceData/Photos/MediaCommand.h"
#include "Core/DeviceData/Photos/MediaCommandError.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

namespace vosk {
namespace {

QString writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Blocks until the command is over and lets its exceptions through to the test; without a token of
// its own, a test gets one that nobody cancels.
MediaCommandResult run(MediaCommand command, duzudevi::CancellationToken cancellation = {})
{
    return testsupport::runTask(runMediaCommand(std::move(command), std::move(cancellation)));
}

class MediaCommandTests : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so no files carry over from one to the next.
    QTemporaryDir folder;
};

TEST_F(MediaCommandTests, ReadsTheBoundFileAndNothingElseOfTheHost)
{
    const QString bound = writeFile(folder.filePath("bound.txt"), "bound contents");
    const QString unbound = writeFile(folder.filePath("unbound.txt"), "unbound contents");

    MediaCommand reading;
    // cat prints the bound file, fails on the host path it cannot see and exits with an error,
    // hence the unclean ending.
    reading.arguments = {QStringLiteral("/bin/cat"), QStringLiteral("/media/source.txt"), unbound};
    reading.reads = {{bound, QStringLiteral("/media/source.txt")}};
    const MediaCommandResult result = run(reading);

    EXPECT_TRUE(result.output.contains("bound contents"));
    // "unbound contents" itself contains "bound contents", so the check above proves its point
    // only together with this one.
    EXPECT_FALSE(result.output.contains("unbound contents"));
    EXPECT_FALSE(result.ending.isCleanExit());
}

TEST_F(MediaCommandTests, WritesOnlyIntoTheFilesBoundForWriting)
{
    const QString output = writeFile(folder.filePath("output.txt"), "");
    const QString source = writeFile(folder.filePath("source.txt"), "original");

    MediaCommand writing;
    // The semicolon lets the second write be tried whatever became of the first. The shell ends
    // with the status of its last command, so the refused write to the source makes the ending
    // unclean.
    writing.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                         QStringLiteral("echo written > /media/output.txt; echo changed > /media/source.txt")};
    writing.reads = {{source, QStringLiteral("/media/source.txt")}};
    writing.writes = {{output, QStringLiteral("/media/output.txt")}};
    const MediaCommandResult result = run(writing);

    EXPECT_EQ(contentsOf(output), "written\n");
    EXPECT_EQ(contentsOf(source), "original");
    EXPECT_FALSE(result.ending.isCleanExit()) << result.output.toStdString();
}

TEST_F(MediaCommandTests, ReachesNoNetwork)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    MediaCommand fetching;
    fetching.arguments = {ffmpegProgram(), QStringLiteral("-nostdin"), QStringLiteral("-i"),
                          QStringLiteral("http://127.0.0.1:%1/video.mp4").arg(server.serverPort()),
                          QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    // Offline the attempt fails at once; a connection would wait for an answer.
    fetching.timeLimit = std::chrono::seconds(30);
    const MediaCommandResult result = run(fetching);

    EXPECT_FALSE(result.ending.isCleanExit());
    // Covers both a connection accepted while the command ran and one still waiting to be
    // accepted; the zero means no further waiting.
    EXPECT_FALSE(server.hasPendingConnections() || server.waitForNewConnection(0));
}

TEST_F(MediaCommandTests, CancellingStopsTheProgramAndEndsTheTask)
{
    MediaCommand sleeping;
    sleeping.arguments = {QStringLiteral("/bin/sleep"), QStringLiteral("600")};
    duzudevi::CancellationToken cancellation;
    // Fires once the event loop turns, so the token is cancelled after run() has been entered, not
    // before. The captured copy must share its state with the token passed below.
    QTimer::singleShot(0, [cancellation] { cancellation.cancel(); });

    EXPECT_THROW(run(sleeping, cancellation), duzudevi::CancelledError);
}

TEST_F(MediaCommandTests, AProgramPastItsTimeLimitIsStopped)
{
    MediaCommand sleeping;
    sleeping.arguments = {QStringLiteral("/bin/sleep"), QStringLiteral("600")};
    sleeping.timeLimit = std::chrono::seconds(1);

    try {
        run(sleeping);
        // Reached only when run() returns normally; an exception of another type would pass the
        // catch and fail the test as well.
        FAIL() << "the command was not stopped";
    } catch (const MediaCommandError& error) {
        EXPECT_EQ(error.message(), "The video tool did not finish within 1 seconds and was stopped.");
    }
}

} // namespace
} // namespace vosk
