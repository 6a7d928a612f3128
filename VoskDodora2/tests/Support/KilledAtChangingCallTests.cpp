/*
 * Checks the kill driver against small shell and Python children whose file-changing calls can be
 * counted by hand. Each child prints "ready", which starts the count, then writes short files into
 * a temporary folder. The tests compare the driver's report with what is on disk afterwards, so a
 * count that is off by one shows up as a missing, empty or filled file. The last test starts no
 * child and checks only how kill points are chosen.
 */
#include "Support/KilledAtChangingCall.h"

#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A shell that says it is ready, then writes two files: it opens "one",
// writes it, opens "two", writes it, four changing calls in all. Its setup
// and its line to the pipe are not counted.
QStringList twoWrites(const QString& folder)
{
    // "sh" fills $0, so the folder arrives as $1. The echoes are the shell's own, so their writes
    // count as the child's.
    return {QStringLiteral("-c"), QStringLiteral("cd \"$1\" && echo ready && echo first > one && echo second > two"),
            QStringLiteral("sh"), folder};
}

// A Python program whose second thread writes "one" while the first waits
// for it, then writes "two" itself: four changing calls, the thread's first.
QStringList threadWrites(const QString& folder)
{
    // The flush matters: standard output is a pipe here, and a buffered "ready" would come out
    // only at exit, after the writes to be counted. The join fixes the order, so calls 1 and 2 are
    // always the thread's.
    return {QStringLiteral("-B"), QStringLiteral("-c"),
            QStringLiteral("import os, sys, threading\n"
                           "os.chdir(sys.argv[1])\n"
                           "def write(name, text):\n"
                           "    with open(name, 'w') as file:\n"
                           "        file.write(text)\n"
                           "thread = threading.Thread(target=write, args=('one', 'first\\n'))\n"
                           "print('ready', flush=True)\n"
                           "thread.start()\n"
                           "thread.join()\n"
                           "write('two', 'second\\n')\n"),
            folder};
}

// A shell that says it is ready, has a subshell write "one" and cp copy it
// to "two", then writes "three" itself: only its own two calls count.
QStringList startedProgramsWrite(const QString& folder)
{
    // The parentheses make the first echo run in a process of its own; without them its open and
    // write would count too, giving four.
    return {QStringLiteral("-c"),
            QStringLiteral("cd \"$1\" && echo ready && (echo first > one) && /bin/cp one two && echo third > three"),
            QStringLiteral("sh"), folder};
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A missing file reads as "(missing)", so that it differs from one that was opened but not yet
// written, which reads as empty.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(KilledAtChangingCall, AWholeRunCountsTheCallsThatChangeFilesAfterTheChildSaysItIsReady)
{
    testsupport::TemporaryFolder folder;
    const tests::ChangingCallRun run = tests::runKilledAtChangingCall(QStringLiteral("/bin/sh"), twoWrites(folder.path()), 0);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.changingCalls, 4);
    EXPECT_EQ(run.output, "ready\n");
    EXPECT_EQ(contentsOf(folder.filePath("two")), "second\n");
}

TEST(KilledAtChangingCall, AKilledChildStopsJustBeforeTheCallItIsKilledAt)
{
    struct Case {
        int killAt;
        QStringList files;
        QByteArray one;
    };
    // Call 1 opens "one", 2 writes it, 3 opens "two", 4 writes it. A kill at 2 therefore leaves
    // "one" created but empty, and a kill at 3 leaves it filled with no "two" yet.
    const Case cases[] = {
        {1, {}, "(missing)"},
        {2, {"one"}, ""},
        {3, {"one"}, "first\n"},
        {4, {"one", "two"}, "first\n"},
    };
    for (const Case& kill : cases) {
        SCOPED_TRACE(kill.killAt);
        testsupport::TemporaryFolder folder;
        const tests::ChangingCallRun run
            = tests::runKilledAtChangingCall(QStringLiteral("/bin/sh"), twoWrites(folder.path()), kill.killAt);
        EXPECT_TRUE(run.killed);
        EXPECT_EQ(run.changingCalls, kill.killAt - 1);
        EXPECT_EQ(namesIn(folder.path()), kill.files);
        EXPECT_EQ(contentsOf(folder.filePath("one")), kill.one);
        if (kill.files.size() == 2)
            EXPECT_EQ(contentsOf(folder.filePath("two")), "");
    }
    // Five is past the fourth and last call, so the child ends by itself.
    testsupport::TemporaryFolder folder;
    EXPECT_FALSE(tests::runKilledAtChangingCall(QStringLiteral("/bin/sh"), twoWrites(folder.path()), 5).killed);
}

TEST(KilledAtChangingCall, TheChildsThreadsCountAndTheProgramsItStartsRunUncounted)
{
    struct Case {
        const char* what;
        QString program;
        // A function, not a finished list, because each case's folder exists only once the loop
        // reaches it.
        QStringList (*arguments)(const QString& folder);
        int killAt;
        int changingCalls;
        QByteArray one;
        QByteArray two;
        QByteArray three;
    };
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString shell = QStringLiteral("/bin/sh");
    const Case cases[] = {
        {"a thread's calls", python, threadWrites, 0, 4, "first\n", "second\n", "(missing)"},
        {"a kill in a thread", python, threadWrites, 2, 1, "", "(missing)", "(missing)"},
        {"started programs", shell, startedProgramsWrite, 0, 2, "first\n", "first\n", "third\n"},
        {"a kill after started programs", shell, startedProgramsWrite, 1, 0, "first\n", "first\n", "(missing)"},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.what);
        testsupport::TemporaryFolder folder;
        const tests::ChangingCallRun result = tests::runKilledAtChangingCall(run.program, run.arguments(folder.path()), run.killAt);
        EXPECT_EQ(result.killed, run.killAt != 0);
        // Holds for the killed cases too: the driver reports exit code 0 for them.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.changingCalls, run.changingCalls);
        EXPECT_EQ(result.output, "ready\n");
        EXPECT_EQ(contentsOf(folder.filePath("one")), run.one);
        EXPECT_EQ(contentsOf(folder.filePath("two")), run.two);
        EXPECT_EQ(contentsOf(folder.filePath("three")), run.three);
    }
}

TEST(KilledAtChangingCall, KillPointsAreEveryCallOfAShortRunAndADrawnFewOfALongOne)
{
    EXPECT_EQ(tests::killPoints(3, 40), (std::vector<int>{1, 2, 3}));
    const std::vector<int> drawn = tests::killPoints(500, 40);
    EXPECT_EQ(drawn.size(), 40U);
    EXPECT_EQ(drawn.front(), 1);
    EXPECT_EQ(drawn.back(), 500);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    // The draw has a fixed seed, so a failing kill point comes up again in the next run.
    EXPECT_EQ(drawn, tests::killPoints(500, 40));
}

} // namespace
} // namespace vosk::testing
