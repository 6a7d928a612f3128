/*
 * Attaches a simulator session straight to a chat, without a build or a launch, and checks what
 * the stage draws and what the fake service hears. The tests and the service meet in one folder:
 * script.json and screen.png go in, and calls.log and starts.log are read back. attachedColumn
 * does the setting up once and later tests take the same column, so counts are compared with those
 * from before a step. The tests depend on their order: the turning test ends upright, the service
 * is killed after it, and the picker test runs with the service gone.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/LocalRuns/IOSSimulatorChoice.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/LocalSimulators/SimulatorServiceClient.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorPicker.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenFrame.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "FakeDeveloperTools.h"
#include "RunTask.h"
#include "TestLocations.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPromise>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace vosk::screens {
namespace {

// The name is also the first in pickerPhones, and the picker test expects to read it on the
// toolbar before anything has been picked.
const SimulatorPick harborPhone{QStringLiteral("phone-type"), QStringLiteral("runtime-26"), QStringLiteral("iPhone 17 Pro"),
                                SimulatorFamily::iPhone};
const QString harborDevice = QStringLiteral("HARBOR-UDID");

// The chat of the project "Harbor", an iOS app, whose simulator the
// simulator service of the tests attaches: the real wire, a real shared
// surface showing a picture with four unlike corners, and every message the
// service hears written down.
class LocalSimulatorStageScreenTest : public ScreenTest<LocalSimulatorStageScreenTest> {
public:
    static inline const QString harbor = QStringLiteral("Harbor");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = QDir(session.makeProjectFolder(harbor)).absolutePath();
            writeFile(folder + QStringLiteral("/README.md"), "Harbor\n");
            git(folder, {"init", "-q", "-b", "main"});
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "Moor the boats"});
            const QString service = session.home().filePath(QStringLiteral("simulator-service"));
            QDir().mkpath(service);
            // Set in this process before the service is started, so that the service inherits it;
            // serviceFile reads the same variable, which keeps both sides in one folder.
            qputenv("TARNWICK_FAKE_SERVICE_FOLDER", service.toUtf8());
            // The size has to be that of the picture saved next to it, 804 by 1748 pixels, which
            // is two pixels to each of the screen's 402 by 874 points.
            writeFile(service + QStringLiteral("/script.json"), R"({"size": [804, 1748], "rotation": "rot0"})");
            cornersPicture().save(service + QStringLiteral("/screen.png"));
        }};
    }

    // Red at the top left, green at the bottom right, blue elsewhere.
    static QImage cornersPicture()
    {
        // Each coloured block is half the width and a quarter of the height: 402 by 437. The green
        // one starts at 1748 - 437 = 1311. Red and green sit in opposite corners, so a picture
        // that is flipped or turned can be told from an upright one.
        QImage picture(804, 1748, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::blue);
        QPainter painter(&picture);
        painter.fillRect(0, 0, 402, 437, Qt::red);
        painter.fillRect(402, 1311, 402, 437, Qt::green);
        return picture;
    }

protected:
    static QString serviceFile(const QString& name) { return qEnvironmentVariable("TARNWICK_FAKE_SERVICE_FOLDER") + u'/' + name; }

    // The arguments of every message of the selector the service heard, in order.
    static QList<QJsonArray> heard(const QString& selector)
    {
        // The log is read anew on each call and keeps its order, so entries past an earlier count
        // are the new ones. A line that is not yet complete gives an empty object, whose selector
        // does not match, and a log that cannot be opened gives an empty list.
        QList<QJsonArray> found;
        QFile log(serviceFile(QStringLiteral("calls.log")));
        if (!log.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (call.value("sel").toString() == selector)
                found.append(call.value("args").toArray());
        }
        return found;
    }
    // The arguments follow the selector's labels: 0 is the device, 1 the phase, 2 and 3 are x and
    // y as fractions of the screen, and 4 is the edge.
    static QList<QJsonArray> touches() { return heard(QStringLiteral("touchWithDevice:phase:x:y:edge:")); }

    static QStringList keysHeard()
    {
        // Turns each key message into words such as "4 down", from the usage at index 1 and the
        // direction at index 2, so that a whole sequence can be compared as one list.
        QStringList lines;
        for (const QJsonArray& key : heard(QStringLiteral("keyWithDevice:usage:isDown:")))
            lines.append(QStringLiteral("%1 %2").arg(key[1].toInt()).arg(key[2].toBool() ? "down" : "up"));
        return lines;
    }

    static QList<pid_t> serviceProcesses()
    {
        // One process ID stands on each line in the order of starting, so the last entry is the
        // newest process. Blank lines are passed over, since they would turn into 0.
        QList<pid_t> pids;
        QFile log(serviceFile(QStringLiteral("starts.log")));
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (!line.isEmpty())
                    pids.append(pid_t(line.toLongLong()));
        return pids;
    }

    // The other platform's tools list nine iPhones and an iPad on iOS 26.0,
    // so the toolbar's picker has rows, a "More" and two sections.
    static void offerSimulators()
    {
        // Static, so that the fake tools outlast this call: the paths handed to HostToolPaths
        // below point at them for the rest of the run.
        static testsupport::FakeDeveloperTools tools(app().home().filePath(QStringLiteral("developer tools")));
        HostToolPaths paths;
        paths.xcrun = tools.xcrun();
        paths.xcodeSelect = tools.xcodeSelect();
        paths.mdfind = tools.mdfind();
        paths.open = tools.open();
        paths.applicationsFolder = tools.applicationsFolder();
        paths.canRunXcode = true;
        HostToolPaths::replace(paths);
        QJsonArray devices;
        // The identifier is the name with dashes for spaces, so "iPhone 17 Pro" ends in
        // "iPhone-17-Pro". The replacing works on a copy, because QString::replace changes the
        // string it is called on.
        for (const QString& name : pickerPhones())
            devices.append(QJsonObject{{"identifier", QStringLiteral("com.apple.CoreSimulator.SimDeviceType.") + QString(name).replace(u' ', u'-')},
                                       {"name", name},
                                       {"productFamily", "iPhone"}});
        devices.append(QJsonObject{{"identifier", "com.apple.CoreSimulator.SimDeviceType.iPad-Air"}, {"name", "iPad Air"}, {"productFamily", "iPad"}});
        const QJsonObject runtime{{"platform", "iOS"},
                                  {"isAvailable", true},
                                  {"identifier", "com.apple.CoreSimulator.SimRuntime.iOS-26-0"},
                                  {"version", "26.0"},
                                  {"supportedDeviceTypes", devices}};
        tools.reply({QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("runtimes")},
                    {.status = 0, .output = QJsonDocument(QJsonObject{{"runtimes", QJsonArray{runtime}}}).toJson(QJsonDocument::Compact), .standardError = {}, .sleepSeconds = 0});
        // The catalog is filled from the reply registered just above, so the reply has to come
        // first; without the refresh the picker would have no phones to list.
        testsupport::runTask(LocalIOSRuns::refreshCatalog(QStringLiteral("/X/Xcode.app/Contents/Developer")));
    }
    static QStringList pickerPhones()
    {
        // Nine names, one more than the picker lists before "More", so that exactly one phone,
        // iPhone 13, has to move into the submenu.
        return {"iPhone 17 Pro", "iPhone 17", "iPhone 16 Pro", "iPhone 16", "iPhone 16e", "iPhone 15 Pro", "iPhone 15", "iPhone 14", "iPhone 13"};
    }

    // The workspace with the simulator attached and its column shown.
    static LocalSimulatorColumn* attachedColumn(ProjectWorkspaceView*& workspace)
    {
        // Kept between tests in QPointers, which turn null if the widgets are destroyed. The
        // workspace is handed back through the reference on both paths, so a caller can use it
        // whether or not this call did the setting up.
        static QPointer<LocalSimulatorColumn> shown;
        static QPointer<ProjectWorkspaceView> shownWorkspace;
        if (shown) {
            workspace = shownWorkspace;
            return shown;
        }
        ChatScreen* screen = startNewChat(harbor);
        workspace = screen ? workspaceOf(screen) : nullptr;
        if (!workspace)
            return nullptr;
        offerSimulators();
        const QString folder = QDir(app().makeProjectFolder(harbor)).absolutePath();
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), folder);
        if (!waitUntil([&] { return workspace->state().runnableRepositories().size() == 1; }))
            return nullptr;
        // The attach's time limit never passes: the service answers.
        SimulatorServiceClient::shared().setServices({QStringLiteral(TARNWICK_FAKE_SIMULATOR_SERVICE), [](std::chrono::milliseconds) -> QCoro::Task<> {
                                                          // A wait that does not end: the future finishes only
                                                          // with its promise, and the promise lives in the
                                                          // suspended coroutine without being finished. A
                                                          // promise destroyed here would cancel the future and
                                                          // wake the waiter, so it has to stay a local of the
                                                          // coroutine.
                                                          QPromise<void> never;
                                                          never.start();
                                                          const QFuture<void> waited = never.future();
                                                          co_await waited;
                                                      }});
        // The session is finished before it is attached to the chat. The column target then ties
        // the chat's column to the repository, so that the workspace has something to show the
        // simulator for.
        const std::shared_ptr<ServiceSimulatorSession> session = testsupport::runTask(SimulatorServiceClient::shared().session(
            harborDevice, harborPhone, XcodeInstall{QStringLiteral("/X/Xcode.app/Contents/Developer"), QStringLiteral("26.0")}));
        const QString chatID = workspace->state().chatID();
        LocalSimulatorSessions::shared().attach(chatID, session);
        LocalIOSRuns::setColumnTarget(chatID, {duzudevi::AgentScope{}, workspace->state().runnableRepositories().front()});
        LocalSimulatorColumn* column = nullptr;
        // The wait ends when a visible column has a frame and the session knows its size in
        // points, 402 by 874, which is half the surface's 804 by 1748. Tests can then measure the
        // stage at once.
        waitUntil([&] {
            for (SimulatorPane* pane : workspace->findChildren<SimulatorPane*>())
                if (pane->isVisible() && pane->column() && pane->column()->isVisible())
                    column = pane->column();
            return column && column->stage()->shownFrame() && session->pointSize() == QSizeF(402, 874);
        });
        shown = column;
        shownWorkspace = workspace;
        return column;
    }

    static void sendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 evdev,
                        const QString& text = {})
    {
        // X11 key codes are evdev codes plus 8, so the V of the paste chord, evdev 47, goes in as
        // 55. The event goes straight to the widget and does not pass the window's shortcuts.
        QKeyEvent event(type, key, modifiers, evdev + 8, 0, 0, text);
        QCoreApplication::sendEvent(to, &event);
    }

    // Buttons that are hidden or disabled are passed over, so null means "not usable now" and a
    // caller can wait on it.
    static VoskToolbarIconButton* toolbarButton(ProjectWorkspaceView* workspace, const QString& title)
    {
        for (auto* button : workspace->sideColumnContent()->findChildren<VoskToolbarIconButton*>())
            if (button->isVisible() && button->isEnabled() && button->fields().title == title)
                return button;
        return nullptr;
    }
};

} // namespace

TEST_F(LocalSimulatorStageScreenTest, TheStageShowsTheServicesFramesInsideTheDevicesFrame)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = attachedColumn(workspace);
    ASSERT_TRUE(column) << "the attached simulator's column does not show its screen";
    LocalSimulatorStage* stage = column->stage();
    EXPECT_NEAR(double(stage->width()) / stage->height(), 402.0 / 874, 0.01) << "the screen lost its proportions";
    // The stage lies deeper in the widget tree, so its corner is mapped to the column before it is
    // compared with the frame's opening.
    const QRect stageInColumn(stage->mapTo(column, QPoint()), stage->size());
    EXPECT_EQ(stageInColumn, column->screenFrame());
    // Red at the top left, green at the bottom right, blue at the top right, once the column has opened.
    const QSize area(stage->width() / 6, stage->height() / 10);
    // Nine tenths of the patch have to match, which allows for pixels blended by scaling.
    const int most = area.width() * area.height() * 9 / 10;
    // Takes a patch's top left as fractions. The red patch runs from 0.125 to about 0.29 across
    // and from 0.1 to 0.2 down, inside the red block's 0.5 by 0.25; the green one starts at
    // (0.625, 0.8), inside a block that begins at (0.5, 0.75).
    const auto shows = [&](const QColor& colour, double x, double y) {
        const QRect where(QPoint(int(stage->width() * x), int(stage->height() * y)), area);
        return Screenshot::of(stage).countNear(stage, where, colour) >= most;
    };
    EXPECT_TRUE(waitUntil([&] { return shows(Qt::red, 0.125, 0.1) && shows(Qt::green, 0.625, 0.8) && shows(Qt::blue, 0.625, 0.1); }))
        << "the stage does not show the service's frame";
    // The bezel stands around the screen, not over it.
    const SimulatorScreenFrame::Geometry frame = column->frame()->currentGeometry();
    // The bezel stands on the left and on the right, so the outer width is larger by twice its own
    // width.
    EXPECT_NEAR(frame.outer.width() - frame.screen.width(), 2 * SimulatorScreenFrame::bezelWidth, 0.01);
}

TEST_F(LocalSimulatorStageScreenTest, AClickAWheelDragAndAnAltDragReachTheServiceAtTheirFractions)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = attachedColumn(workspace);
    ASSERT_TRUE(column);
    LocalSimulatorStage* stage = column->stage();
    // Touches from other tests may be in the log already, so the click's own entries are those at
    // this index and the next.
    const qsizetype before = touches().size();
    const QPoint at(stage->width() / 4, stage->height() / 2);
    click(stage, at);
    ASSERT_TRUE(waitUntil([&] { return touches().size() >= before + 2; })) << "the click never reached the service";
    const QJsonArray down = touches()[before];
    EXPECT_EQ(down[0].toString(), harborDevice);
    // Phase 0 is the press and phase 2, checked on the next entry, the release.
    EXPECT_EQ(down[1].toInt(), 0);
    EXPECT_NEAR(down[2].toDouble(), double(at.x()) / stage->width(), 1e-9);
    EXPECT_NEAR(down[3].toDouble(), double(at.y()) / stage->height(), 1e-9);
    EXPECT_TRUE(down[4].isNull()) << "away from the edges";
    EXPECT_EQ(touches()[before + 1][1].toInt(), 2);

    const qsizetype beforeWheel = touches().size();
    const QPointF centre(stage->width() / 2.0, stage->height() / 2.0);
    // One notch of a wheel is 120 units in Qt, and a negative value turns it towards the person.
    // The event is built by hand, without a scroll phase, as a plain mouse wheel sends it.
    QWheelEvent wheel(centre, stage->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(stage, &wheel);
    // One notch has to become a whole drag of exactly three touches: down, moved and lifted.
    // Without the last one the simulator would keep a finger on its screen.
    ASSERT_TRUE(waitUntil([&] { return touches().size() == beforeWheel + 3; })) << "the drag never lifts";
    const QList<QJsonArray> drag = touches().mid(beforeWheel);
    EXPECT_EQ(drag[0][1].toInt(), 0);
    EXPECT_NEAR(drag[0][3].toDouble(), 0.5, 0.01);
    EXPECT_EQ(drag[2][1].toInt(), 2);
    // The drag begins at the middle, 0.5, and ends notchDistance stage pixels higher. A finger
    // going up moves the content the way a wheel turned down does.
    EXPECT_NEAR(drag[2][3].toDouble(), (centre.y() - LocalSimulatorStage::notchDistance) / stage->height(), 1e-9)
        << "the wheel drags the finger up the screen";

    QTest::mousePress(stage, Qt::LeftButton, Qt::AltModifier, QPoint(stage->width() / 5, stage->height() * 3 / 10));
    QTest::mouseRelease(stage, Qt::LeftButton, {}, QPoint(stage->width() / 5, stage->height() * 3 / 10));
    const QString pinch = QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:");
    // An exact count works because this is the suite's only two-finger gesture. The press at (0.2,
    // 0.3) puts the mirrored finger at (0.8, 0.7), so x1 + x2 and y1 + y2 are both 1.
    ASSERT_TRUE(waitUntil([&] { return heard(pinch).size() == 2; }));
    const QJsonArray fingers = heard(pinch).front();
    EXPECT_NEAR(fingers[2].toDouble() + fingers[4].toDouble(), 1, 1e-9) << "the second finger is mirrored";
    EXPECT_NEAR(fingers[3].toDouble() + fingers[5].toDouble(), 1, 1e-9);
}

TEST_F(LocalSimulatorStageScreenTest, TypedKeysGoWithTheirShiftThePasteChordFollowsAndOtherCtrlChordsStayWithTheApp)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = attachedColumn(workspace);
    ASSERT_TRUE(column);
    LocalSimulatorStage* stage = column->stage();
    click(stage, QPoint(stage->width() / 2, stage->height() / 2));
    // Counted after the click and before the first key, so the comparison below sees only this
    // test's keys.
    const qsizetype before = keysHeard().size();
    sendKey(stage, QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 30, QStringLiteral("A"));
    sendKey(stage, QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, 30, QStringLiteral("A"));
    // Filled before the chord is sent, so that the paste finds text on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("ahoy"));
    sendKey(stage, QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, 47);
    sendKey(stage, QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, 47);
    // Shift is wrapped around the A as 225 down and 225 up. Ctrl+V arrives with usage 227, the
    // left GUI key of the HID table, around the V, usage 25, so the paste chord is translated and
    // Control itself is not passed on.
    const QStringList expected = {"225 down", "4 down", "4 up", "225 up", "227 down", "25 down", "25 up", "227 up"};
    EXPECT_TRUE(waitUntil([&] { return keysHeard().mid(before) == expected; })) << keysHeard().mid(before).join(", ").toStdString();

    // Ctrl+Alt+N is the window's: a new window opens and the simulator hears nothing.
    const qsizetype beforeChord = keysHeard().size();
    const qsizetype windowsBefore = shownWindows().size();
    // The next key goes through the window, so the window has to be active and the stage focused;
    // otherwise the simulator would hear nothing simply because the stage had no focus.
    ASSERT_TRUE(activate(stage->window()));
    stage->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), stage);
    // Sent to the window's handle and not to the widget as sendKey does, because only keys that
    // enter through the window are tried against the app's shortcuts.
    QTest::keyClick(stage->window()->windowHandle(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return shownWindows().size() == windowsBefore + 1; })) << "the app's shortcut did not act";
    // The window just opened is closed again, so that the tests after this one find only the
    // original.
    for (QWidget* window : shownWindows())
        if (window != stage->window())
            window->close();
    // Pending events are handled before the count, so a key still waiting in the queue would show
    // up in it.
    QCoreApplication::processEvents();
    EXPECT_EQ(keysHeard().size(), beforeChord);
}

TEST_F(LocalSimulatorStageScreenTest, TheToolbarsHomeAndShakeReachTheServiceAndRotateRelaysTheTurnedFrame)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = attachedColumn(workspace);
    ASSERT_TRUE(column);
    VoskToolbarIconButton* home = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (home = toolbarButton(workspace, QStringLiteral("Home"))) != nullptr; }));
    home->click();
    const QString press = QStringLiteral("pressWithDevice:button:");
    ASSERT_TRUE(waitUntil([&] { return !heard(press).isEmpty(); })) << "Home never reached the service";
    // The whole argument list is compared, so the device is checked together with the button's
    // name.
    EXPECT_EQ(heard(press).last(), QJsonArray({harborDevice, QStringLiteral("home")}));

    VoskToolbarIconButton* more = toolbarButton(workspace, QStringLiteral("More"));
    ASSERT_TRUE(more && more->menu());
    QAction* shake = nullptr;
    for (QAction* action : more->menu()->actions())
        if (action->text() == QStringLiteral("Shake"))
            shake = action;
    ASSERT_TRUE(shake);
    shake->trigger();
    ASSERT_TRUE(waitUntil([&] { return heard(QStringLiteral("shakeWithDevice:")).size() == 1; })) << "Shake never reached the service";
    EXPECT_EQ(heard(QStringLiteral("shakeWithDevice:")).front(), QJsonArray({harborDevice}));

    // A quarter turn: the service's new surface comes, and the stage lies on its side.
    LocalSimulatorStage* stage = column->stage();
    // Makes one turn: a click on Rotate, then a wait until the service was asked for the
    // orientation, the session reports the rotation, and the stage has a frame of the right shape.
    // The request is logged before the new surface arrives, so waiting for the request alone would
    // end too early.
    const auto turnAndWait = [&](const QString& orientation, const QString& rotation) {
        // Looked up again for each turn, since the button may be disabled or replaced while the
        // screen changes.
        VoskToolbarIconButton* rotate = toolbarButton(workspace, QStringLiteral("Rotate"));
        if (!rotate)
            return false;
        rotate->click();
        // At rot90 and rot270 the stage has to be wider than high, at rot0 and rot180 not.
        const bool onItsSide = rotation == QStringLiteral("rot90") || rotation == QStringLiteral("rot270");
        return waitUntil([&] {
            const QList<QJsonArray> turns = heard(QStringLiteral("rotateWithDevice:to:reply:"));
            return !turns.isEmpty() && turns.last()[1].toString() == orientation && column->session()->rotation() == rotation &&
                   stage->shownFrame() && (stage->width() > stage->height()) == onItsSide;
        });
    };
    ASSERT_TRUE(turnAndWait(QStringLiteral("landscapeRight"), QStringLiteral("rot90"))) << "the turned screen never arrived";
    EXPECT_NEAR(double(stage->width()) / stage->height(), 874.0 / 402, 0.02) << "the stage did not turn with the screen";
    // The display's top left, red, shows at the top right once turned a quarter clockwise.
    const QSize area(stage->width() / 10, stage->height() / 6);
    // Turned a quarter clockwise, the red block covers the right quarter of the width and the
    // upper half of the height. The patch runs from 0.8 to 0.9 across and from 0.05 to about 0.22
    // down, well inside it.
    const QRect topRight(QPoint(stage->width() * 8 / 10, stage->height() / 20), area);
    EXPECT_TRUE(waitUntil([&] { return Screenshot::of(stage).countNear(stage, topRight, Qt::red) >= area.width() * area.height() * 9 / 10; }));
    // Back upright for the tests that follow.
    ASSERT_TRUE(turnAndWait(QStringLiteral("portraitUpsideDown"), QStringLiteral("rot180")));
    // Each click goes one quarter further, so after the first turn it takes three more, by way of
    // rot180 and rot270, to reach rot0.
    ASSERT_TRUE(turnAndWait(QStringLiteral("landscapeLeft"), QStringLiteral("rot270")));
    ASSERT_TRUE(turnAndWait(QStringLiteral("portrait"), QStringLiteral("rot0")));
}

// Last of the suite: the service goes for good.
TEST_F(LocalSimulatorStageScreenTest, AServiceKilledForGoodLeavesTheEndedTextOverTheVeiledLastFrame)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = attachedColumn(workspace);
    ASSERT_TRUE(column);
    // The kill below takes the last process of this list, so there has to be one. The script is
    // rewritten before the kill; in the other order a quick restart could still read the old
    // script and attach as usual.
    ASSERT_FALSE(serviceProcesses().isEmpty());
    // Every service started from now on dies on the attach, so the client's restarts run out.
    writeFile(serviceFile(QStringLiteral("script.json")), R"({"attach": "crash"})");
    ::kill(serviceProcesses().last(), SIGKILL);
    // The text appears only after the client has given up restarting, so it is waited for; the
    // label's present text is printed if it does not come.
    EXPECT_TRUE(waitUntil([&] {
        return column->endedLabel()->isVisible() && column->endedLabel()->text() == SimulatorServiceClient::stoppedText;
    })) << column->endedLabel()->text().toStdString();
    // The blue middle of the last frame stays under a veil, so it never reads as live.
    LocalSimulatorStage* stage = column->stage();
    // Pure blue has a blue part of 255, so a value below 200 at the middle shows that something
    // darker lies over the frame.
    EXPECT_TRUE(waitUntil([&] { return stage->grab().toImage().pixelColor(stage->width() / 2, stage->height() / 2).blue() < 200; }));
}

// After the service has gone: a pick starts the run again.
TEST_F(LocalSimulatorStageScreenTest, TheToolbarsPickerListsEightPhonesThenMoreAndKeepsAPickForTheRepository)
{
    ProjectWorkspaceView* workspace = nullptr;
    // The column outlives the service, so this returns the one from the earlier tests and does not
    // attach again.
    ASSERT_TRUE(attachedColumn(workspace));
    LocalSimulatorPicker* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The side column may be without a picker for a while, so the list is fetched on each poll
        // and front() is called only when it has an entry.
        const QList<LocalSimulatorPicker*> pickers = workspace->sideColumnContent()->findChildren<LocalSimulatorPicker*>();
        picker = pickers.isEmpty() ? nullptr : pickers.front();
        return picker && picker->isVisible();
    })) << "the toolbar shows no simulator picker";
    EXPECT_EQ(picker->text(), QStringLiteral("iPhone 17 Pro"));
    ASSERT_TRUE(picker->menu());
    QStringList rows;
    QMenu* more = nullptr;
    // The menu is flattened into text for a single comparison. Section titles are separators with
    // a text and are put in brackets, as in "[iPad]", so a heading cannot pass for a row. The
    // submenu is remembered on the way.
    for (QAction* action : picker->menu()->actions()) {
        if (action->menu() && action->text() == QStringLiteral("More"))
            more = action->menu();
        rows.append(action->isSeparator() ? QStringLiteral("[%1]").arg(action->text()) : action->text());
    }
    // The expected rows are built from the list that was fed to the fake tools: the iPhone
    // heading, the first phones up to rowsBeforeMore, "More", and then the iPad section.
    QStringList expected{QStringLiteral("[iPhone]")};
    for (const QString& phone : pickerPhones().first(LocalSimulatorPicker::rowsBeforeMore))
        expected.append(phone + QStringLiteral(", iOS 26.0"));
    expected.append({QStringLiteral("More"), QStringLiteral("[iPad]"), QStringLiteral("iPad Air, iOS 26.0")});
    EXPECT_EQ(rows, expected) << rows.join(u'\n').toStdString();
    ASSERT_TRUE(more);
    // Nine phones less the eight listed directly leave one, the last in pickerPhones.
    ASSERT_EQ(more->actions().size(), 1);
    EXPECT_EQ(more->actions().front()->text(), QStringLiteral("iPhone 13, iOS 26.0"));

    more->actions().front()->trigger();
    const ScopedRepository repository = workspace->state().runnableRepositories().front();
    // Read back by repository and not from the picker, which shows that the choice was kept for
    // the repository itself.
    const std::optional<SimulatorPick> kept = LocalIOSRuns::pick(repository);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, QStringLiteral("iPhone 13"));
    // With nullopt no phone is asked for by the caller, so the choice falls to what is kept, and
    // the pick just made has to come back.
    EXPECT_EQ(LocalIOSRuns::choosePick(repository, std::nullopt), kept) << "the next run does not use the pick";
}

} // namespace vosk::screens
