/*
 * Runs the current gtest test a second time in a bubblewrap sandbox and carries the copy's result
 * over to the outer test. A caller first asks whether bwrap works with these arguments, then runs
 * the copy. The result is read from both the exit code and gtest's printed summary, since the code
 * alone does not tell a pass from a skip.
 */
#include "BubblewrappedTestCopy.h"

#include "ScopedHangGuard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

QString BubblewrappedTestCopy::unavailableReason() const
{
    if (QStandardPaths::findExecutable(QStringLiteral("bwrap")).isEmpty())
        return QStringLiteral("bwrap is not installed (scripts/setup installs it)");
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    // Starts a trivial program with the real arguments, so a refused namespace or mount shows up
    // here with bwrap's own message.
    probe.start(QStringLiteral("bwrap"), bubblewrapArguments + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(hangLimitInMilliseconds) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("bwrap cannot start a process %1: ").arg(where) + QString::fromUtf8(probe.readAll()).trimmed();
    return {};
}

void BubblewrappedTestCopy::run() const
{
    // Null outside a running test, so run() must be called from a test body. The assertions below
    // return from run() alone; the caller goes on.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string place = where.toStdString();
    QProcess copy;
    copy.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the copy to do the test's work itself instead of starting yet another copy.
    environment.insert(insideVariable, QStringLiteral("1"));
    copy.setProcessEnvironment(environment);
    copy.start(QStringLiteral("bwrap"),
               bubblewrapArguments
                   + QStringList{QCoreApplication::applicationFilePath(),
                                 QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                                            QString::fromLatin1(test->name()))});
    const bool finished = copy.waitForStarted() && copy.waitForFinished(int(wait.count()));
    if (!finished) {
        // Waits again after the kill so that the process has ended and its last output can be
        // read.
        copy.kill();
        copy.waitForFinished();
    }
    const QString output = QString::fromUtf8(copy.readAll());
    std::fputs(qPrintable(output), stdout);
    ASSERT_TRUE(finished) << "the test " << place << " did not end";
    // Looked at before the summary: a skipped test exits with 0 but is not counted as passed.
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << "skipped " << place << " (its reason is above)";
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(copy.exitCode(), 0) << "the test failed " << place << " (above)";
    // A filter that matches nothing also exits with 0, so the count of one is checked.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << "the copy " << place << " ran no test";
}

} // namespace testsupport
