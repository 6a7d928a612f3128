/*
 * Runs real shell scripts, and a fake xcrun, through the command runner and checks the status and
 * text that come back. The runner has two output modes: one keeps the head and tail of both
 * streams, the other keeps all of standard output and leaves standard error out. A time limit and
 * a callback for output as it arrives are optional. The scripts need a Unix system with bash, and
 * the child process check reads /proc.
 */
#include "Core/Xcode/XcodeCommand.h"

#include "Core/Shell/ShellOutput.h"
#include "XcodeFakeTools.h"

#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace vosk::xcode_command_tests {
namespace {

using XcodeCommand::Result;

// The argument list includes the program's own name as its first entry, hence "bash" before "-c".
// The environment holds nothing but PATH, which the scripts need to find tools such as head and
// sleep.
Result bashRun(const QString& script, bool wholeOutput = false,
               std::optional<std::chrono::milliseconds> limit = std::nullopt, XcodeCommand::OutputCallback onOutput = {})
{
    return testsupport::runTask(XcodeCommand::runProgram(QStringLiteral("/bin/bash"),
                                                         {QStringLiteral("bash"), QStringLiteral("-c"), script},
                                                         {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}},
                                                         wholeOutput, limit, std::move(onOutput)));
}

TEST(XcodeCommand, aLongOutputKeepsItsHeadAndTailAndWholeOutputKeepsEverything)
{
    // The script prints 40000 characters. Keeping 15000 at each end leaves out 10000, the number
    // the marker must carry.
    const QString script = QStringLiteral("head -c 20000 /dev/zero | tr '\\0' a; head -c 20000 /dev/zero | tr '\\0' b");
    const Result kept = bashRun(script);
    EXPECT_EQ(kept.status, 0);
    EXPECT_TRUE(kept.output.startsWith(QString(15000, u'a') + ShellOutput::marker(10000)));
    EXPECT_TRUE(kept.output.endsWith(ShellOutput::marker(10000) + QString(15000, u'b')));

    const Result whole = bashRun(script, true);
    EXPECT_EQ(whole.output, QString(20000, u'a') + QString(20000, u'b'));
}

TEST(XcodeCommand, theStatusIsTheExitCodeOr128PlusTheSignalOrMinusOne)
{
    EXPECT_EQ(bashRun(QStringLiteral("exit 3")).status, 3);
    // `$$` is the shell's own process id, so bash dies by signal 9 and the status is 137.
    EXPECT_EQ(bashRun(QStringLiteral("kill -KILL $$")).status, 128 + 9);
    // A program that cannot be started gives no exit code; the result is -1 with the reason in the
    // output, not an exception.
    const Result missing = testsupport::runTask(
        XcodeCommand::runProgram(QStringLiteral("/nonexistent/xcrun"), {QStringLiteral("xcrun")}, {}, false, std::nullopt));
    EXPECT_EQ(missing.status, -1);
    EXPECT_TRUE(missing.output.startsWith(QStringLiteral("/nonexistent/xcrun could not be started: "))) << missing.output.toStdString();
}

TEST(XcodeCommand, theTimeLimitEndsTheToolWithEverythingItStarted)
{
    testsupport::TemporaryFolder folder;
    const QString pidFile = folder.filePath(QStringLiteral("child.pid"));
    // `$!` is the id of the background sleep, and `wait` keeps bash alive until the limit of 300
    // ms ends it with signal 15, giving 143.
    const Result ended =
        bashRun(QStringLiteral("sleep 300 & echo $! > '") + pidFile + QStringLiteral("'; wait"), false, std::chrono::milliseconds(300));
    EXPECT_EQ(ended.status, 128 + 15);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString child = QStringLiteral("/proc/") + QString::fromUtf8(file.readAll().trimmed());
    // The child may vanish a little after the tool's result arrives, so its /proc entry is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QDir(child).exists(); }, testsupport::hangLimitInMilliseconds))
        << "the tool's own child is ended with it";
}

TEST(XcodeCommand, aCharacterSplitAcrossChunksIsWholeOnlyInTheWholeOutput)
{
    // The tool writes the second byte only once the first has been read, so
    // the two always arrive apart.
    testsupport::TemporaryFolder folder;
    const QString readMark = folder.filePath(QStringLiteral("first-read"));
    std::mutex mutex;
    QStringList chunks;
    // "é" is the two bytes C3 A9 in UTF-8. Each chunk is decoded alone, so each half becomes
    // U+FFFD, while the whole output is decoded from the joined bytes.
    const Result whole = bashRun(QStringLiteral("printf '\\xc3'; while [ ! -e '") + readMark
                                     + QStringLiteral("' ]; do sleep 0.02; done; printf '\\xa9'"),
                                 true, std::nullopt, [&](const QString& text) {
                                     // The lock guards `chunks` in case the callback runs on
                                     // another thread than the test.
                                     std::scoped_lock lock(mutex);
                                     chunks.append(text);
                                     // Opening for writing creates the file, which ends the
                                     // script's loop and lets the second byte out. Without it the
                                     // script would wait forever, as no time limit is set.
                                     QFile(readMark).open(QIODevice::WriteOnly);
                                 });
    EXPECT_EQ(whole.output, QStringLiteral("é"));
    std::scoped_lock lock(mutex);
    EXPECT_EQ(chunks, (QStringList{QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")}));
}

TEST(XcodeCommand, xcrunGetsTheDeveloperFolderAndWholeOutputDropsTheToolsWarnings)
{
    tests::XcodeFakeTools fake;
    // The reply has text on both streams, so the two runs below differ only in what each mode
    // keeps.
    fake.tools.reply({"xcodebuild", "-list", "-json"}, {0, "{\"project\": {}}\n", "note: a warning\n", 0});
    const Result listed = testsupport::runTask(
        XcodeCommand::run({QStringLiteral("xcodebuild"), QStringLiteral("-list"), QStringLiteral("-json")},
                          QStringLiteral("/X/Xcode.app/Contents/Developer"), true, std::chrono::seconds(120)));
    EXPECT_EQ(listed, (Result{0, QStringLiteral("{\"project\": {}}\n")}));
    const Result both = testsupport::runTask(
        XcodeCommand::run({QStringLiteral("xcodebuild"), QStringLiteral("-list"), QStringLiteral("-json")},
                          QStringLiteral("/X/Xcode.app/Contents/Developer"), false, std::nullopt));
    EXPECT_TRUE(both.output.contains(QStringLiteral("note: a warning"))) << "head and tail keep standard error too";
    EXPECT_EQ(fake.tools.xcrunCalls(), (QList<QStringList>{{"xcodebuild", "-list", "-json"}, {"xcodebuild", "-list", "-json"}}));
}

} // namespace
} // namespace vosk::xcode_command_tests
