/*
 * These tests run the crash report reader in LocalIOSRuns on reports they write themselves. The
 * first passes report text straight to crashSummary. The fixture tests point HOME at a temporary
 * folder and give each file a chosen modification time, since a report counts by its name and by
 * its age against the launch. The last test also replaces the clock, so six seconds of waiting
 * pass without real delay.
 */
#include "Core/LocalRuns/IOSCrashReports.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace vosk::ios_crash_reports_tests {
namespace {

const QByteArray header = R"({"app_name":"Garden","bug_type":"309"})";

// A body written field by field: an exception without a signal, five
// information lines in two lists, and a crashed thread of 30 frames whose
// last frame names an image past the end of the list.
QByteArray crashBody()
{
    // The frames sit in the second thread, the one faultingThread 1 selects, while thread 0 is
    // empty. Frame 1 carries image index 7 although usedImages has a single entry, which gives the
    // "?" in the expected "  ? frame1".
    QByteArray frames;
    for (int frame = 0; frame < 30; ++frame) {
        frames += frame ? "," : "";
        frames += R"({"imageIndex":)" + QByteArray(frame == 1 ? "7" : "0") + R"(,"symbol":"frame)" + QByteArray::number(frame) + R"("})";
    }
    return R"({"exception":{"type":"EXC_CRASH"},)"
           R"("asi":{"libsystem_c.dylib":["abort() called","line 2"],"UIKitCore":["line 3","line 4","line 5"]},)"
           R"("faultingThread":1,"threads":[{"frames":[]},{"frames":[)" + frames + R"(]}],)"
           R"("usedImages":[{"name":"Garden"}]})";
}

TEST(IOSCrashReports, theSummaryHasTheExceptionFourInformationLinesAndTwelveFrames)
{
    const std::optional<QString> summary = LocalIOSRuns::crashSummary(QString::fromUtf8(header + '\n' + crashBody()));
    ASSERT_TRUE(summary);
    const QStringList lines = summary->split(u'\n');
    // One exception line, four information lines and twelve frames make 17, so the frames start at
    // index 5. The fifth information line and frames 12 to 29 must be dropped.
    ASSERT_EQ(lines.size(), 1 + 4 + 12);
    EXPECT_EQ(lines[0], "Crash: EXC_CRASH (?)");
    EXPECT_EQ(lines.mid(1, 4), (QStringList{"abort() called", "line 2", "line 3", "line 4"}));
    EXPECT_EQ(lines[5], "  Garden frame0");
    EXPECT_EQ(lines[6], "  ? frame1") << "an image index past the end";
    EXPECT_EQ(lines.last(), "  Garden frame11");
    // In turn: no line feed to part the header from a body, a body that is an array, and an object
    // whose "threads" is a number and which has no exception.
    for (const QByteArray& useless : {QByteArray("no line feed"), header + "\n[1]", header + "\n{\"threads\": 3}"})
        EXPECT_EQ(LocalIOSRuns::crashSummary(QString::fromUtf8(useless)), std::nullopt) << useless.toStdString();
}

// Returns void because ASSERT_TRUE and ASSERT_EQ need it. A failed one leaves only this function,
// so the calling test goes on.
void writeReport(const QString& path, const QByteArray& text, qint64 modifiedSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const char byte : text)
        file.write(&byte, 1);
    // Closing flushes QFile's buffer. It comes before utimensat because a later write would set
    // the modification time back to the present.
    file.close();
    const struct timespec times[2] = {{modifiedSeconds, 0}, {modifiedSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0);
}

// Member order matters: HOME takes its value from folder, so folder is built first and removed
// last. The reports member creates the directory, which opening a file in it would not do.
class IOSCrashReportsTest : public ::testing::Test {
protected:
    QString reportPath(const QString& name) const { return folder.filePath(QStringLiteral("Library/Logs/DiagnosticReports/") + name); }

    testsupport::TemporaryFolder folder;
    testsupport::ScopedEnvironmentVariable home{"HOME", folder.path().toUtf8()};
    const qint64 launched = 1'700'000'000;
    const QDateTime launchedAt = QDateTime::fromSecsSinceEpoch(launched);
    const QString reports = folder.makeFolder(QStringLiteral("Library/Logs/DiagnosticReports"));
};

TEST_F(IOSCrashReportsTest, theNewestReportOfTheAppSinceItsLaunchIsFound)
{
    EXPECT_EQ(LocalIOSRuns::findCrashReport(QStringLiteral("Garden"), launchedAt), std::nullopt);
    writeReport(reportPath("Garden-before.ips"), header + "\n{\"exception\":{\"type\":\"OLD\",\"signal\":\"SIGABRT\"}}", launched - 5);
    writeReport(reportPath("GardenKit-other.ips"), header + "\n{\"exception\":{\"type\":\"KIT\",\"signal\":\"SIGABRT\"}}", launched + 9);
    writeReport(reportPath("Garden-first.ips"), header + "\n{\"exception\":{\"type\":\"FIRST\",\"signal\":\"SIGSEGV\"}}", launched + 1);
    writeReport(reportPath("Garden-newer.ips"), header + "\n{\"exception\":{\"type\":\"NEWER\",\"signal\":\"SIGTRAP\"}}", launched + 2);
    writeReport(reportPath("Garden-newest.txt"), "not a report", launched + 3);
    // Only "first" (+1) and "newer" (+2) qualify. The others are too old (-5), belong to GardenKit
    // despite being the latest (+9), or do not end in .ips (+3).
    EXPECT_EQ(LocalIOSRuns::findCrashReport(QStringLiteral("Garden"), launchedAt), QStringLiteral("Crash: NEWER (SIGTRAP)"));
    // With neither an exception nor a frame there is nothing to summarise, so the answer gives the
    // path instead.
    writeReport(reportPath("Garden-bare.ips"), header + "\n{\"threads\": []}", launched + 4);
    EXPECT_EQ(LocalIOSRuns::findCrashReport(QStringLiteral("Garden"), launchedAt),
              QStringLiteral("Crashed; its report is at ") + reportPath("Garden-bare.ips") + u'.');
}

// A clock that moves by each pause, and a report that appears at a set time.
struct ScriptedWait {
    std::chrono::nanoseconds now{std::chrono::hours(1)};
    std::chrono::nanoseconds reportAt{};
    QString path;
    qint64 modified = 0;
    int looks = 0;
};

QCoro::Task<> pause(ScriptedWait* wait, std::chrono::milliseconds duration)
{
    wait->now += duration;
    ++wait->looks;
    // The existence check keeps it to a single write, at the first pause that reaches reportAt.
    if (wait->now >= wait->reportAt && !QFile::exists(wait->path))
        writeReport(wait->path, header + "\n{\"exception\":{\"type\":\"LATE\",\"signal\":\"SIGABRT\"}}", wait->modified);
    co_return;
}

TEST_F(IOSCrashReportsTest, theWaitSeesAReportWithinSixSecondsAndNoLater)
{
    for (const auto& [after, found] : {std::pair{std::chrono::seconds(2), true}, std::pair{std::chrono::seconds(7), false}}) {
        ScriptedWait wait;
        wait.reportAt = wait.now + after;
        wait.path = reportPath(QStringLiteral("Garden-%1.ips").arg(after.count()));
        wait.modified = launched + after.count();
        const LocalIOSRuns::CrashReportClock clock{[&wait] { return wait.now; },
                                                   [&wait](std::chrono::milliseconds duration) { return pause(&wait, duration); }};
        const std::optional<QString> report =
            testsupport::runTask(LocalIOSRuns::waitForCrashReport(QStringLiteral("Garden"), launchedAt, clock));
        EXPECT_EQ(report.has_value(), found) << after.count();
        // A report due after 2 s is there at the fourth half-second pause. One due after 7 s is
        // never written, as the wait gives up after 12 pauses, at 6 s.
        EXPECT_EQ(wait.looks, found ? 4 : 12) << "a look every half second";
        // A report left from the first round would still be newer than the launch and would be
        // found in the second.
        QFile::remove(wait.path);
    }
}

} // namespace
} // namespace vosk::ios_crash_reports_tests
