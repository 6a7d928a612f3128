/*
 * Checks what turning core dumps off does to a process by doing it in a child, so that the test
 * program keeps its own limits. The child is this same program, run with a filter for one test; it
 * prints its state on a line with a known prefix, which the parent compares with the state it
 * expects.
 */
#include "AppShell/CoreDumps.h"

#include "ScopedHangGuard.h"
#include "Support/CoreDumpsAllowed.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

const char* childVariable = "TARNWICK_TEST_CORE_DUMPS_CHILD";

// What the child reports: "dumpable <0|1> core <soft limit> of <hard limit>".
QString stateOf(const rlimit& core, int dumpable)
{
    // Parent and child both build their text here, so the two compare as strings. A soft limit of
    // 0 under a hard limit of 4096, with the flag off, gives "dumpable 0 core 0 of 4096".
    return QStringLiteral("dumpable %1 core %2 of %3").arg(dumpable).arg(qulonglong(core.rlim_cur)).arg(qulonglong(core.rlim_max));
}

// Runs only as the child of the test below: turns core dumps off as the
// program's start does, then reports what is left.
TEST(CoreDumpsChild, ReportsTheStateAfterTurningThemOff)
{
    if (!qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP() << "runs only as the child of CoreDumps.AreOffUnlessThePersonAllowsThem";
    vosk::CoreDumps::turnOffUnlessAllowed();
    rlimit core {};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    std::printf("core-dumps: %s\n", qPrintable(stateOf(core, ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0))));
    std::fflush(stdout);
}

QString childReport(const std::optional<QString>& allowed)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    vosk::tests::keepTheSanitizersCoreLimit(environment);
    // Removed first, so that nullopt means unset even when the test program itself was started
    // with the variable.
    environment.remove(QString::fromLatin1(vosk::CoreDumps::allowVariable));
    if (allowed)
        environment.insert(QString::fromLatin1(vosk::CoreDumps::allowVariable), *allowed);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CoreDumpsChild.ReportsTheStateAfterTurningThemOff")});
    EXPECT_TRUE(child.waitForFinished(testsupport::hangLimitInMilliseconds));
    // gtest prints to the same stream, so the line is found by its prefix, whose 12 characters are
    // cut off. Without such a line the result is empty and equals no expected state.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("core-dumps: "))
            return QString::fromUtf8(line.mid(12));
    }
    return {};
}

} // namespace

TEST(CoreDumps, AreOffUnlessThePersonAllowsThem)
{
    const std::optional<rlimit> own = vosk::tests::coreDumpsAllowedForChildren();
    if (!own)
        GTEST_SKIP() << "this machine allows no core dump at all";
    const int ownDumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    // The hard limit stays as it was; the soft limit drops to 0 and the dumpable flag is cleared.
    const QString off = stateOf({0, own->rlim_max}, 0);
    const QString asBefore = stateOf(*own, ownDumpable);

    EXPECT_EQ(childReport(std::nullopt).toStdString(), off.toStdString());
    EXPECT_EQ(childReport(QStringLiteral("0")).toStdString(), off.toStdString());
    EXPECT_EQ(childReport(QStringLiteral("yes")).toStdString(), off.toStdString()) << "only 1 turns them on";
    EXPECT_EQ(childReport(QStringLiteral("1")).toStdString(), asBefore.toStdString());
}
