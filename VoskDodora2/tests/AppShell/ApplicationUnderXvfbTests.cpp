/*
 * Runs the application against an X server, Xvfb, and looks at it as a desktop would: at the
 * window's frame and class, the name on the session bus and the settings left behind. A test
 * starts the process, waits for its window and ends it with a signal that counts as an ordinary
 * quit; the windows remembered are read from the settings file after that. A settings file written
 * before the start plays the part of an earlier run.
 */
#include "Core/DeepLinks/OpenURLChannel.h"
#include "TestLocations.h"

#include "RunTask.h"
#include "TemporaryFolder.h"
#include "Support/ApplicationProcessEnvironment.h"
#include "Support/DesktopEntryKeys.h"
#include "Support/InstalledApplication.h"
#include "Support/PrivateSessionBus.h"
#include "Support/XvfbDisplay.h"

#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

using testsupport::waitUntil;
using vosk::OpenURLChannel;
using vosk::testing::applicationProcessEnvironment;
using vosk::testing::desktopEntryKeys;
using vosk::testing::InstalledApplication;
using vosk::testing::PrivateSessionBus;
using vosk::testing::XvfbDisplay;

namespace {

constexpr QSize screenSize{1440, 900};
const QString userDefaultsFile = QStringLiteral("Tarnwick/Tarnwick.json");

// The application as the desktop starts it on an X display, with its data
// and settings in temporary folders and the test's own session bus.
class ApplicationUnderXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.unavailableReason().isEmpty())
            GTEST_SKIP() << display.unavailableReason().toStdString();
        if (!bus.unavailableReason().isEmpty())
            GTEST_SKIP() << bus.unavailableReason().toStdString();
    }

    void TearDown() override
    {
        // Killing is enough here, because the tests that read the settings have already quit the
        // application through quitBySignal. It also ends a process that hangs.
        for (QProcess* process : {&first, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    void start(QProcess& process, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = applicationProcessEnvironment(data.path(), config.path(), bus.address());
        // The platform and the display are set after the helper's values, so the window opens on
        // the test's Xvfb and not on the screen of whoever runs the test.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TARNWICK_APP_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // The application's window (its id and frame) once it is shown.
    std::optional<std::pair<QString, QRect>> shownApplicationWindow()
    {
        // The lambda stores what it finds, so the window returned is the one that ended the wait;
        // after a timeout the result is empty. The message is evaluated on failure alone, which
        // matters because whatTheApplicationDid empties standard error.
        std::optional<std::pair<QString, QRect>> window;
        EXPECT_TRUE(waitUntil([&] { return (window = display.applicationWindow()).has_value(); }))
            << "no window of the application was shown; " << whatTheApplicationDid(first).toStdString()
            << "\nthe display's windows:\n" << display.windowTree().toStdString();
        return window;
    }

    // Gives, for example, "it ended with 1 (exit); it printed:" and then the text. Reading
    // consumes that text, so a second call shows just what has come since.
    static QString whatTheApplicationDid(QProcess& process)
    {
        const QString state = process.state() == QProcess::NotRunning
            ? QStringLiteral("it ended with %1 (%2)").arg(process.exitCode()).arg(process.exitStatus() == QProcess::NormalExit ? "exit" : "crash")
            : QStringLiteral("it still runs");
        return state + QStringLiteral("; it printed:\n") + QString::fromUtf8(process.readAllStandardError());
    }

    QRect shownWindow()
    {
        // Without a window the result is a null rectangle of size 0 by 0, so a comparison with the
        // expected size fails and nothing empty is dereferenced.
        const auto window = shownApplicationWindow();
        return window ? window->second : QRect();
    }

    // A signal quits the application as its quit would, and it ends well.
    void quitBySignal(QProcess& process)
    {
        // SIGTERM leaves the application time to write its settings, which the kill in TearDown
        // does not.
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(testsupport::hangLimitInMilliseconds)) << "the application did not quit on SIGTERM";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // Settings that do not parse give an empty object, and lookups in it give empty values, so
    // they show up as a failed comparison. Tests call this after the process has ended and can
    // write no more.
    QJsonObject userDefaults() const { return QJsonDocument::fromJson(config.readFile(userDefaultsFile)).object(); }

    // Destroyed in reverse order: the processes go before the folders, the bus and the display
    // they use.
    XvfbDisplay display{screenSize};
    PrivateSessionBus bus;
    testsupport::TemporaryFolder data;
    testsupport::TemporaryFolder config;
    QProcess first;
    QProcess second;
};

} // namespace

TEST_F(ApplicationUnderXvfbTest, ShowsItsWindowTakesASecondStartsLinkAndRemembersTheWindowWhenItQuits)
{
    start(first);
    QDBusConnection observer = bus.connect(QStringLiteral("observer"));
    // The name on the bus is the sign that a second start will find this copy and hand its link
    // over.
    ASSERT_TRUE(waitUntil([&] { return observer.interface()->isServiceRegistered(OpenURLChannel::applicationID).value(); },
                          std::chrono::seconds(60)));
    const QRect window = shownWindow();
    EXPECT_EQ(window.size(), QSize(420, 600)) << "nobody is signed in: the welcome size";
    // For a window of 420 by 600 on the 1440 by 900 screen this allows a left edge from 0 to 1020
    // and a top edge from 0 to 300.
    EXPECT_TRUE(QRect(QPoint(0, 0), screenSize).contains(window)) << "on the screen, not beside it";

    start(second, {QStringLiteral("tarnwick://project/ABC?action=run")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << "the second start hands over and ends";
    QString output;
    ASSERT_TRUE(waitUntil(
        [&] {
            output += QString::fromUtf8(first.readAllStandardOutput());
            return output.contains(QStringLiteral("project_id=ABC"));
        }))
        << output.toStdString();

    quitBySignal(first);
    // The window was still open at the quit, so one entry must be left. Its ID has to parse as a
    // UUID; fromString gives a null one for other text.
    const QJsonArray open = userDefaults().value(QStringLiteral("windows.open")).toArray();
    ASSERT_EQ(open.size(), 1) << config.readFile(userDefaultsFile).toStdString();
    const QString sceneID = open[0].toObject().value(QStringLiteral("sceneID")).toString();
    EXPECT_FALSE(QUuid::fromString(sceneID).isNull()) << sceneID.toStdString();
}

TEST_F(ApplicationUnderXvfbTest, AWindowOpenAtTheQuitComesBackUnderItsSceneIDAndFindsItsStateUntouched)
{
    // One window was open at the earlier quit, with state stored under the same sceneID. If
    // reopening counted as a use, usedAt would no longer be 12.5.
    const QByteArray stored = R"({
        "windows.open": [{"sceneID": "4C0FFEE0-0000-4000-8000-000000000001"}],
        "windows.state": {"4C0FFEE0-0000-4000-8000-000000000001": {"tab": "integrations", "usedAt": "12.5"}}
    })";
    config.writeFile(userDefaultsFile, stored);

    start(first);
    // The frame is not needed here; the call waits until the window is back, so that the quit
    // finds a window to remember.
    shownWindow();
    quitBySignal(first);

    const QJsonObject defaults = userDefaults();
    // Both sides are parsed JSON, so spacing and key order in the file play no part.
    EXPECT_EQ(defaults.value(QStringLiteral("windows.open")).toArray(),
              QJsonDocument::fromJson(stored).object().value(QStringLiteral("windows.open")).toArray());
    EXPECT_EQ(defaults.value(QStringLiteral("windows.state")), QJsonDocument::fromJson(stored).object().value(QStringLiteral("windows.state")))
        << "reopening reads the window's state and writes nothing";
}

TEST_F(ApplicationUnderXvfbTest, TheWindowHasTheClassTheInstalledDesktopEntryNames)
{
    const InstalledApplication& installed = InstalledApplication::shared();
    ASSERT_TRUE(installed.failure().isEmpty()) << installed.failure().toStdString();
    // The expected class is read from the entry and not written here, so changing the class in
    // just one of the two places fails the test.
    const QString startupClass = desktopEntryKeys(installed.filePath(QStringLiteral("share/applications/") + OpenURLChannel::applicationID
                                                                     + QStringLiteral(".desktop")))
                                     .value(QStringLiteral("StartupWMClass"));
    start(first);
    const std::optional<std::pair<QString, QRect>> window = shownApplicationWindow();
    ASSERT_TRUE(window.has_value());
    // The desktop matches the entry to the window by the class, the second name.
    const QStringList names = display.windowClass(window->first);
    // WM_CLASS holds two strings, the instance and the class. The size is asserted first because
    // names[1] would be out of range in a shorter list.
    ASSERT_EQ(names.size(), 2) << names.join(u',').toStdString();
    EXPECT_EQ(names[1], startupClass);
    quitBySignal(first);
}
