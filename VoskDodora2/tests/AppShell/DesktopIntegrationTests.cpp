/*
 * Checks the installed files that let a desktop open the application's links, first by reading
 * them and then by using them. Three tests open a link in different ways, by a call on the session
 * bus, by the entry's command line and through gio, and look for the line the application logs
 * when the link arrives. Who started the application decides where that line is read and how the
 * application is ended: through the bus when the bus started it, through the launcher process when
 * the test did.
 */
#include "Core/DeepLinks/OpenURLChannel.h"

#include "RunTask.h"
#include "TemporaryFolder.h"
#include "Support/ApplicationProcessEnvironment.h"
#include "Support/DesktopEntryKeys.h"
#include "Support/InstalledApplication.h"
#include "Support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

using testsupport::waitUntil;
using vosk::OpenURLChannel;
using vosk::testing::applicationProcessEnvironment;
using vosk::testing::desktopEntryKeys;
using vosk::testing::InstalledApplication;
using vosk::testing::PrivateSessionBus;

namespace {

const QString projectLink = QStringLiteral("tarnwick://project/ABC?action=run");
// What the running application logs when the link reaches it.
const QString linkArrived = QStringLiteral("Project link cannot be followed | action=follow_project_link link_action=run project_id=ABC");

QString installedFile(const QString& relativePath)
{
    return InstalledApplication::shared().filePath(relativePath);
}

QString desktopEntryPath()
{
    return installedFile(QStringLiteral("share/applications/") + OpenURLChannel::applicationID + QStringLiteral(".desktop"));
}

QString serviceFilePath()
{
    return installedFile(QStringLiteral("share/dbus-1/services/") + OpenURLChannel::applicationID + QStringLiteral(".service"));
}

// An Exec line's arguments: the installed files quote the program and
// nothing else.
QStringList execArguments(const QString& exec)
{
    // For the line "/a/T" %U, with its quotes, the closing quote is at index 5: the four
    // characters after the first quote give /a/T, and the rest splits into %U. A quoted path with
    // spaces stays one argument, and a line with nothing after the program gives a list of one.
    QStringList arguments;
    QString rest = exec;
    if (rest.startsWith(u'"')) {
        const qsizetype closing = rest.indexOf(u'"', 1);
        arguments.append(rest.mid(1, closing - 1));
        rest = rest.mid(closing + 1);
    }
    arguments.append(rest.split(u' ', Qt::SkipEmptyParts));
    return arguments;
}

class DesktopIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed installation is a test failure and not a skip, because the installed files are
        // what is being tested.
        const QString failure = InstalledApplication::shared().failure();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
};

// The installed application started by the desktop on a session bus of the
// test's own, which knows the installed service files; the application's
// data and settings in fresh folders.
class LinkStartsTheApplicationTest : public DesktopIntegrationTest {
protected:
    // environment() runs while bus is still being built. It may use data and config, which are
    // declared before bus and so already exist, but not bus itself; keep that order of the
    // members. The bus is given this environment because it, and not the test, starts the
    // application it activates.
    LinkStartsTheApplicationTest()
        : bus(installedFile(QStringLiteral("share/dbus-1/services")), environment())
    {
    }

    void SetUp() override
    {
        DesktopIntegrationTest::SetUp();
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
    }

    void TearDown() override
    {
        // In the command-line test the launcher is the application itself, so ending it is enough.
        if (launcher.state() != QProcess::NotRunning) {
            launcher.terminate();
            EXPECT_TRUE(launcher.waitForFinished(60000));
            return;
        }
        // Started by the bus, not by the test: found through the bus.
        QDBusConnection observer = bus.connect(QStringLiteral("teardown"));
        const uint pid = observer.interface()->servicePid(OpenURLChannel::applicationID).value();
        // A name without an owner gives pid 0. Passing 0 to kill would signal the test program's
        // own process group, so the return has to come before it.
        if (pid == 0)
            return;
        ::kill(pid_t(pid), SIGTERM);
        // The application is no child of the test and cannot be waited for as one. Its name
        // leaving the bus stands for its end, and the folders are kept until then.
        EXPECT_TRUE(waitUntil([&] { return !observer.interface()->isServiceRegistered(OpenURLChannel::applicationID).value(); },
                              std::chrono::seconds(60)));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = applicationProcessEnvironment(data.path(), config.path(), {});
        // There is no address to give while the constructor calls this, so the variable is taken
        // out altogether. Tests that start a process themselves put bus.address() in.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    // What the application printed once the link reached it.
    QString outputOnceTheLinkArrived()
    {
        // What the application prints comes out with the bus's own output when the bus has started
        // it. The result of the wait is not used: after a timeout the text is returned as it is,
        // and the callers check it and print it.
        QString output;
        waitUntil(
            [&] {
                output += bus.takeOutput();
                return output.contains(linkArrived);
            },
            std::chrono::seconds(120));
        return output;
    }

    testsupport::TemporaryFolder data;
    testsupport::TemporaryFolder config;
    PrivateSessionBus bus;
    QProcess launcher;
};

} // namespace

TEST_F(DesktopIntegrationTest, TheInstalledDesktopEntryValidatesAndNamesTheInstalledProgramItsServiceAndItsIcon)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "scripts/setup installs desktop-file-utils";
    QProcess validation;
    // With the channels merged, readAll returns both streams, so an empty text shows that the
    // validator printed nothing on either.
    validation.setProcessChannelMode(QProcess::MergedChannels);
    validation.start(validator, {desktopEntryPath()});
    ASSERT_TRUE(validation.waitForFinished(60000));
    EXPECT_EQ(validation.exitCode(), 0);
    EXPECT_EQ(validation.readAll().toStdString(), "") << "no error, no warning, no hint";

    const QString program = installedFile(QStringLiteral("bin/Tarnwick"));
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const QHash<QString, QString> entry = desktopEntryKeys(desktopEntryPath());
    // The path must be that of the installed program, and %U marks the place where the desktop
    // puts the links.
    EXPECT_EQ(execArguments(entry.value(QStringLiteral("Exec"))), (QStringList{program, QStringLiteral("%U")}));
    // The window class Qt gives the program's windows (the application name).
    EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")), QStringLiteral("Tarnwick"));
    EXPECT_TRUE(QFileInfo::exists(installedFile(QStringLiteral("share/icons/hicolor/scalable/apps/")
                                                + entry.value(QStringLiteral("Icon")) + QStringLiteral(".svg"))));

    const QHash<QString, QString> service = desktopEntryKeys(serviceFilePath());
    EXPECT_EQ(service.value(QStringLiteral("Name")), OpenURLChannel::applicationID) << "the name the desktop activates";
    EXPECT_EQ(execArguments(service.value(QStringLiteral("Exec"))), QStringList{program});
}

TEST_F(LinkStartsTheApplicationTest, ALinkOpenedThroughTheBusStartsTheInstalledApplicationWhichReceivesIt)
{
    // What the desktop does for an entry with DBusActivatable=true.
    QDBusConnection desktop = bus.connect(QStringLiteral("desktop"));
    // If the application ran already, the link would reach it without an activation and the test
    // would not show that the bus starts it.
    ASSERT_FALSE(desktop.interface()->isServiceRegistered(OpenURLChannel::applicationID).value()) << "not running yet";
    QDBusMessage open = QDBusMessage::createMethodCall(OpenURLChannel::applicationID, OpenURLChannel::objectPath(OpenURLChannel::applicationID),
                                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    // Open takes a list of links and a map of platform data, which is empty here. The reply is not
    // waited for, as the arrival is judged from the log; the limit of two minutes leaves the bus
    // time to start the program before it can answer.
    open << QStringList{projectLink} << QVariantMap();
    desktop.asyncCall(open, 120000);

    const QString output = outputOnceTheLinkArrived();
    EXPECT_TRUE(output.contains(linkArrived)) << output.toStdString();
    // This line comes from the bus daemon and shows that the bus did the starting.
    EXPECT_TRUE(output.contains(QStringLiteral("Activating service name='") + OpenURLChannel::applicationID)) << output.toStdString();
    EXPECT_TRUE(data.exists(QStringLiteral("Tarnwick/ZRMeta"))) << "it launched with its data in the fresh folder";
}

TEST_F(LinkStartsTheApplicationTest, TheDesktopEntrysCommandLineStartsTheInstalledApplicationWithTheLink)
{
    // What a desktop that does not activate over the bus does.
    QStringList arguments = execArguments(desktopEntryKeys(desktopEntryPath()).value(QStringLiteral("Exec")));
    // With a single link in place of %U, the list becomes the program and that link.
    arguments.replaceInStrings(QStringLiteral("%U"), projectLink);
    QProcessEnvironment launch = environment();
    // environment() leaves the address out, and without it the application would not join the
    // test's bus.
    launch.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    launcher.setProcessEnvironment(launch);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    // The list is passed by reference, so start sees it after takeFirst has removed the program,
    // whichever argument is evaluated first.
    launcher.start(arguments.takeFirst(), arguments);
    ASSERT_TRUE(launcher.waitForStarted());

    QString output;
    waitUntil(
        [&] {
            output += QString::fromUtf8(launcher.readAll());
            return output.contains(linkArrived);
        },
        std::chrono::seconds(120));
    EXPECT_TRUE(output.contains(linkArrived)) << output.toStdString();
}

TEST_F(LinkStartsTheApplicationTest, TheDesktopsOpeningOfALinkStartsTheInstalledApplication)
{
    // What a desktop does with an installed entry: its links' handler comes
    // from the cache of the entries' types, made as a package's are.
    const QString applications = installedFile(QStringLiteral("share/applications"));
    // Both tools are looked for before anything is started, so a machine that lacks one skips the
    // test and leaves no process behind.
    for (const char* tool : {"update-desktop-database", "gio"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs desktop-file-utils and GLib's tools)";
    }
    QProcess cache;
    // Writes the cache of handled types into the applications folder, where gio looks up the
    // handler of tarnwick links. It has to be finished before gio runs.
    cache.start(QStringLiteral("update-desktop-database"), {applications});
    ASSERT_TRUE(cache.waitForFinished(60000));
    ASSERT_EQ(cache.exitCode(), 0) << cache.readAllStandardError().toStdString();

    QProcessEnvironment desktop = environment();
    desktop.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    // Names the installed share folder alone, so entries in the system's own data folders are not
    // considered.
    desktop.insert(QStringLiteral("XDG_DATA_DIRS"), installedFile(QStringLiteral("share")));
    launcher.setProcessEnvironment(desktop);
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(QStringLiteral("gio"), {QStringLiteral("open"), projectLink});
    // gio ends once it has passed the link on, while the application lives on under the bus. That
    // is why its output is read from the bus below and TearDown finds it by its bus name.
    ASSERT_TRUE(launcher.waitForFinished(120000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAll().toStdString();

    const QString output = outputOnceTheLinkArrived();
    EXPECT_TRUE(output.contains(linkArrived)) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Activating service name='") + OpenURLChannel::applicationID)) << output.toStdString();
}
