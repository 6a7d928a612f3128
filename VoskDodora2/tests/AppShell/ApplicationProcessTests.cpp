/*
 * Starts the real application as a child process and judges it from outside: by its exit code,
 * what it prints, the files in a temporary folder and the name it takes on a private session bus.
 * The fixture builds the child's environment, and tests change single variables in it to take away
 * the bus or the display or to allow core dumps. A read empties the pipe, so a test that searches
 * or counts lines keeps what it has read so far. Steps that depend on a running copy come after a
 * wait for a printed line or for the bus name.
 */
#include "AppShell/CoreDumps.h"
#include "AppShell/GraphicalSession.h"
#include "Core/DeepLinks/OpenURLChannel.h"
#include "AppShell/SessionBus.h"
#include "TestLocations.h"

#include "RunTask.h"
#include "TemporaryFolder.h"
#include "Support/ApplicationProcessEnvironment.h"
#include "Support/CoreDumpsAllowed.h"
#include "Support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/resource.h>

using testsupport::waitUntil;
using vosk::OpenURLChannel;
namespace GraphicalSession = vosk::GraphicalSession;
namespace SessionBus = vosk::SessionBus;
using vosk::testing::applicationProcessEnvironment;
using vosk::testing::PrivateSessionBus;

namespace {

// The application itself, started as the desktop would start it, with its
// data in a temporary folder and the test's own session bus.
class ApplicationProcessTest : public ::testing::Test {
protected:
    // Skipping here leaves out the test body, but TearDown still runs, then with two processes
    // that were never started.
    void SetUp() override
    {
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
    }

    // Runs after a failed assertion too, so a test may return early and leave its processes
    // running. They get SIGTERM and up to ten seconds to end, before the fixture removes the
    // folders they write to.
    void TearDown() override
    {
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(10000);
            }
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = applicationProcessEnvironment(data.path(), config.path(), bus.address());
        // Set after the helper has made its environment, so this value holds whatever the helper
        // chose. The offscreen platform needs no display server.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    // Returns void because ASSERT_TRUE can stand only in a function that does. A started process
    // has been executed, but its launch may not have got anywhere yet; callers that need more wait
    // for a line or for the bus name.
    void start(QProcess& process, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TARNWICK_APP_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    void start(QProcess& process, const QStringList& arguments) { start(process, arguments, environment()); }

    // Without a session bus, nor a display through which libdbus could start one of its own.
    QProcessEnvironment withoutBus() const
    {
        // The variables are taken out after environment() has put the private bus's address in.
        // Two copies started with this share their folders but cannot find each other over a bus.
        QProcessEnvironment without = environment();
        without.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        without.remove(QStringLiteral("DISPLAY"));
        return without;
    }

    // Starts the first copy without a bus and waits until its launch has run,
    // its recovery of killed work among it (analytics starts after that);
    // what it printed by then.
    QString startFirstWithoutBus()
    {
        start(first, {}, withoutBus());
        QString output;
        // The text is gathered across polls because the awaited words may arrive in two pieces. A
        // function with a result cannot hold a fatal assertion, so after a timeout the caller
        // still gets what was printed. Standard error is left unread for the caller.
        EXPECT_TRUE(waitUntil(
            [&] {
                output += QString::fromUtf8(first.readAllStandardOutput());
                return output.contains(QStringLiteral("Analytics: start skipped"));
            },
            std::chrono::seconds(60)))
            << output.toStdString();
        return output;
    }

    // Members are destroyed in reverse order, so the processes go first, then the folders, and the
    // bus last.
    PrivateSessionBus bus;
    testsupport::TemporaryFolder data;
    testsupport::TemporaryFolder config;
    QProcess first;
    QProcess second;
};

} // namespace

TEST_F(ApplicationProcessTest, AFolderThatCannotBeMadeEndsTheProcessWithTheReasonOnStandardError)
{
    // The app folder is a regular file, so no sub-folder can be made in it.
    data.writeFile(QStringLiteral("Tarnwick"), "not a folder");
    start(first, {});
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_NE(first.exitCode(), 0);
    const QString errors = QString::fromUtf8(first.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Failed to create UserProjects directory: ") + data.filePath(QStringLiteral("Tarnwick/UserProjects"))))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Failed to initialize app directories"))) << errors.toStdString();
    // The errors must not mention the other folder: the process stops at the first one it cannot
    // make.
    EXPECT_FALSE(errors.contains(QStringLiteral("ZRMeta")));
}

TEST_F(ApplicationProcessTest, ALinkGivenToASecondStartReachesTheRunningApplication)
{
    start(first, {});
    QDBusConnection observer = bus.connect(QStringLiteral("observer"));
    // The second start can hand its link over once the first owns the application's name, so a
    // third connection watches for it. Started earlier, the second could find no running copy and
    // become one itself.
    ASSERT_TRUE(waitUntil([&] { return observer.interface()->isServiceRegistered(OpenURLChannel::applicationID).value(); },
                          std::chrono::seconds(60)));
    // Waiting for a whole line keeps readLine from returning half of one. The line stays in output
    // and later reads are added to it, so the counts below cover all that the first copy printed
    // up to the link.
    ASSERT_TRUE(waitUntil([&] { return first.canReadLine(); }, std::chrono::seconds(60)));
    QString output = QString::fromUtf8(first.readLine());
    EXPECT_TRUE(output.startsWith(QStringLiteral("Crash reporting: start skipped"))) << output.toStdString();

    start(second, {QStringLiteral("tarnwick://project/ABC?action=run")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << "the second start hands over and ends";
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty()) << "it ran no launch of its own";

    // The awaited text ends the log line checked next, so once it has arrived the beginning of
    // that line has too.
    ASSERT_TRUE(waitUntil(
        [&] {
            output += QString::fromUtf8(first.readAllStandardOutput());
            return output.contains(QStringLiteral("project_id=ABC"));
        }))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[WARN] Project link cannot be followed | action=follow_project_link link_action=run project_id=ABC")))
        << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("Crash reporting: start skipped")), 1) << "the skip line is printed once";
    EXPECT_EQ(output.count(QStringLiteral("Analytics: start skipped")), 1)
        << "a build without the analytics service's settings leaves it off, and says so once";
    for (const char* folder : {"UserProjects", "ZRMeta", "ZRChats"})
        EXPECT_TRUE(data.exists(QStringLiteral("Tarnwick/") + QLatin1StringView(folder))) << folder;
}

TEST_F(ApplicationProcessTest, WithoutADisplayTheApplicationSaysInOneSentenceThatItNeedsAGraphicalSession)
{
    // X11 asked for, and Qt's own choice, which is X11 outside a Wayland session.
    for (const QString& platform : {QStringLiteral("xcb"), QString()}) {
        SCOPED_TRACE(platform.toStdString());
        // environment() sets offscreen, which works without a display, so QT_QPA_PLATFORM is
        // removed along with the display variables. The first round puts xcb in; in the second the
        // empty string leaves the variable unset.
        QProcessEnvironment withoutDisplay = environment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
            withoutDisplay.remove(QString::fromLatin1(variable));
        if (!platform.isEmpty())
            withoutDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        // A process of the round's own, so the output compared below comes from this start alone.
        // If an assertion returns early, the QProcess destructor ends the child.
        QProcess process;
        start(process, {}, withoutDisplay);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "no abort";
        EXPECT_EQ(process.exitCode(), 1);
        // Compared whole, so one more warning on standard error, from Qt for instance, fails the
        // test.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), GraphicalSession::missingSentence + u'\n');
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
        EXPECT_FALSE(data.exists(QStringLiteral("Tarnwick"))) << "nothing was set up";
    }
}

TEST_F(ApplicationProcessTest, WithoutASessionBusTheApplicationSaysOnceWhatCannotWorkAndLogsNoKeychainErrors)
{
    QString output = startFirstWithoutBus();
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    // The helper stopped reading at the analytics line; the rest is added after the process has
    // ended, so both streams are judged over the whole run. The helper left standard error alone,
    // and the count of one relies on that.
    output += QString::fromUtf8(first.readAllStandardOutput());
    const QString errors = QString::fromUtf8(first.readAllStandardError());

    EXPECT_EQ(errors.count(SessionBus::missingSentence), 1) << errors.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Keychain"))) << output.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Keychain"))) << errors.toStdString();
    EXPECT_TRUE(data.exists(QStringLiteral("Tarnwick/ZRMeta"))) << "the application ran all the same";
}

TEST_F(ApplicationProcessTest, WithoutASessionBusASecondCopyOnTheSameFoldersIsRefusedAndTouchesNothing)
{
    // The launch must be over before the files are written. Otherwise the first copy's own
    // recovery could treat the unfinished save as a leftover, and the test could not tell which
    // copy touched it.
    startFirstWithoutBus();
    // A save the first copy is in the middle of: a launch's recovery takes it for a killed one's.
    data.writeFile(QStringLiteral("Tarnwick/ZRMeta/state.json"), "{}");
    data.writeFile(QStringLiteral("Tarnwick/ZRMeta/state.json.AbCdEf"), "being written");

    start(second, {}, withoutBus());
    ASSERT_TRUE(second.waitForFinished(60000));

    EXPECT_EQ(second.exitCode(), 1);
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Another copy of Tarnwick is running with the data folder ")
                                + data.filePath(QStringLiteral("Tarnwick")) + QStringLiteral(", so this copy quits without changing anything.\n")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(SessionBus::missingSentence)) << "one situation, one sentence: " << errors.toStdString();
    EXPECT_EQ(second.readAllStandardOutput(), QByteArray()) << "it ran no launch of its own";
    // The unfinished save keeping its text shows that the second copy stopped before its recovery.
    // The first copy has to outlive the refusal.
    EXPECT_EQ(data.readFile(QStringLiteral("Tarnwick/ZRMeta/state.json.AbCdEf")), "being written");
    EXPECT_EQ(first.state(), QProcess::Running);
}

// A lock that cannot be taken may be another copy's: a folder or a dangling
// link at its place makes a copy quit as the second copy does.
TEST_F(ApplicationProcessTest, ACopyThatCannotTakeTheLockOfTheDataFolderQuitsAndTouchesNothing)
{
    const QString lock = data.filePath(QStringLiteral("Tarnwick/Tarnwick.lock"));
    // QFile::link makes no parent folders, so the round with the folder comes first: it leaves
    // Tarnwick in place for the link.
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a dangling link");
        if (folder)
            data.makeFolder(QStringLiteral("Tarnwick/Tarnwick.lock"));
        else
            ASSERT_TRUE(QFile::link(data.filePath(QStringLiteral("nowhere")), lock));
        data.writeFile(QStringLiteral("Tarnwick/ZRMeta/state.json.AbCdEf"), "being written");

        start(first, {}, withoutBus());
        ASSERT_TRUE(first.waitForFinished(60000));

        EXPECT_EQ(first.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(first.readAllStandardError())
                        .contains(QStringLiteral("The lock file ") + lock
                            + QStringLiteral(" of the data folder could not be opened or locked, so this copy quits "
                                             "without changing anything.\n")));
        EXPECT_EQ(first.readAllStandardOutput(), QByteArray()) << "it ran no launch of its own";
        EXPECT_EQ(data.readFile(QStringLiteral("Tarnwick/ZRMeta/state.json.AbCdEf")), "being written");
        // One of the two calls does the work in each round. removeRecursively deletes the folder,
        // but finds none behind a dangling link; QFile::remove then deletes the link itself.
        QDir(lock).removeRecursively();
        QFile::remove(lock);
    }
}

TEST_F(ApplicationProcessTest, ACopyKilledHoldsNoLockOverTheNext)
{
    start(first, {});
    ASSERT_TRUE(waitUntil([&] { return first.canReadLine(); }, std::chrono::seconds(60)));
    // On Unix this is SIGKILL, so the process gets no chance to release or delete anything itself.
    // The line awaited before it shows that the launch had begun.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(60000));

    start(second, {});
    QDBusConnection observer = bus.connect(QStringLiteral("observer"));
    // Taking the bus name shows that the second copy, started on the same folders, was not
    // refused.
    EXPECT_TRUE(waitUntil([&] { return observer.interface()->isServiceRegistered(OpenURLChannel::applicationID).value(); },
                          std::chrono::seconds(60)))
        << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
}

// The soft core size limit of the running process, as /proc reports it.
QString softCoreLimitOf(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    // Files under /proc report a size of 0, so the text is read in one go and not in a loop that
    // asks for the end of the file.
    for (const QByteArray& line : limits.readAll().split('\n')) {
        // The name column is 25 characters wide with a space after it, so the soft limit begins at
        // index 26. A row with the limits 0 and unlimited becomes "0 unlimited bytes" once
        // simplified, and its first word, 0, is returned. An unreadable file or a missing row
        // gives an empty string, which matches no expected limit.
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(26).simplified().split(' ').value(0));
    }
    return {};
}

TEST_F(ApplicationProcessTest, TheRunningApplicationWritesNoCoreDumpUnlessThePersonAllowsIt)
{
    // Where no core dump is allowed to begin with, a limit of 0 would prove nothing about the
    // application, so the test is skipped.
    const std::optional<rlimit> own = vosk::tests::coreDumpsAllowedForChildren();
    if (!own)
        GTEST_SKIP() << "this machine allows no core dump at all";
    // The expected text follows /proc, which writes the word unlimited for RLIM_INFINITY and
    // digits otherwise: a limit of 4096 becomes "4096".
    const QString ownSoftLimit = own->rlim_cur == RLIM_INFINITY ? QStringLiteral("unlimited") : QString::number(own->rlim_cur);
    // The empty value means that the variable is not added, and the soft limit must then be 0.
    // With 1 the application must keep the limit it inherited from this test.
    for (const auto& [allowed, expected] : {std::pair{QString(), QStringLiteral("0")}, std::pair{QStringLiteral("1"), ownSoftLimit}}) {
        SCOPED_TRACE(allowed.toStdString());
        QProcessEnvironment variables = environment();
        vosk::tests::keepTheSanitizersCoreLimit(variables);
        if (!allowed.isEmpty())
            variables.insert(QString::fromLatin1(vosk::CoreDumps::allowVariable), allowed);
        QProcess process;
        start(process, {}, variables);
        // The limit is read after a printed line, since right after the start it could still be
        // the inherited one, and before the process ends, since its /proc entry goes with it.
        ASSERT_TRUE(waitUntil([&] { return process.canReadLine(); }, std::chrono::seconds(60)));
        EXPECT_EQ(softCoreLimitOf(process.processId()).toStdString(), expected.toStdString());
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(60000));
    }
}
