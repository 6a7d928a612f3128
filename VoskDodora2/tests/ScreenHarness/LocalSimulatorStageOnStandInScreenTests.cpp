#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Core/Approvals/MacApprovals.h"
#include "Core/LocalRuns/IOSBuildPlan.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeStatus.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStartingColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorZoom.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Support/StandInPhones.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "PhoneApp/PhoneAppPattern.h"

#include "FakeDeveloperTools.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include <memory>
#include <utility>

namespace vosk::screens {
namespace {

// The chat of the project "Quay", an iOS app the fake developer tools build
// with a ready Xcode, whose Run boots a stand-in phone and installs and
// launches the app there: the phone's own Xvfb shows its home screen until
// the launched app, the tests' phone app, covers it; the stand-in service
// attaches the phone, and its guests write down every message they get.
class LocalSimulatorStageOnStandInScreenTest : public ScreenTest<LocalSimulatorStageOnStandInScreenTest> {
public:
    static inline const QString quay = QStringLiteral("Quay");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = QDir(session.makeProjectFolder(quay)).absolutePath();
            writeFile(folder + QStringLiteral("/README.md"), "Quay\n");
            QDir().mkpath(folder + QStringLiteral("/Quay.xcodeproj"));
            writeFile(folder + QStringLiteral("/Quay.xcodeproj/project.pbxproj"), "// Quay\n");
            git(folder, {"init", "-q", "-b", "main"});
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "Build the quay"});
            // The fakes are put in place during the session's preparation, so that the tool paths
            // already lead to them when a test presses Run.
            prepareDeveloperTools(session.home().filePath(QStringLiteral("developer tools")));
        }};
    }

    static void TearDownTestSuite()
    {
        // The phones sit in a function's static, which would otherwise live until the program
        // ends. They work inside the session's home folder, so they are dropped before the base
        // class takes the session down.
        phones().reset();
        ScreenTest::TearDownTestSuite();
    }

protected:
    static QString toolsFolder() { return app().home().filePath(QStringLiteral("developer tools")); }
    // One for the suite: each keeps its own count of the rules it wrote.
    static std::unique_ptr<testsupport::FakeDeveloperTools>& madeTools()
    {
        static std::unique_ptr<testsupport::FakeDeveloperTools> made;
        return made;
    }
    // Needs prepareDeveloperTools to have run, since it dereferences what that function stores.
    static testsupport::FakeDeveloperTools& tools() { return *madeTools(); }
    static std::unique_ptr<tests::StandInPhones>& phones()
    {
        // Empty until runningColumn fills it just before the run; resetting it while empty does
        // nothing, so the suite can be torn down even if no test got that far.
        static std::unique_ptr<tests::StandInPhones> made;
        return made;
    }

    // A ready Xcode listing one iPhone, whose simctl is the fake simulator tool.
    static void prepareDeveloperTools(const QString& root)
    {
        madeTools() = std::make_unique<testsupport::FakeDeveloperTools>(root);
        testsupport::FakeDeveloperTools& made = tools();
        made.handSimctlTo(QStringLiteral(TARNWICK_FAKE_SIMCTL));
        const QString developer = made.addXcode(QStringLiteral("Xcode.app"), QStringLiteral("26.0"));
        writeFile(developer + QStringLiteral("/simctl-runtimes.json"), testsupport::FakeDeveloperTools::oneIPhoneRuntimes());
        made.replyReady();
        made.selectXcode(developer);
        HostToolPaths paths;
        paths.xcrun = made.xcrun();
        paths.xcodeSelect = made.xcodeSelect();
        paths.mdfind = made.mdfind();
        paths.open = made.open();
        paths.applicationsFolder = made.applicationsFolder();
        paths.canRunXcode = true;
        // The paths are replaced before the cached status is cleared, so that the next question
        // about Xcode is answered by the fake tools and not from an earlier result.
        HostToolPaths::replace(paths);
        XcodeStatus::clearCache();
    }
    // Repeats the "Xcode.app" name given to addXcode in prepareDeveloperTools; the two have to
    // stay the same.
    static QString developerFolder() { return tools().applicationsFolder() + QStringLiteral("/Xcode.app/Contents/Developer"); }

    // The build "makes" Quay.app, whose program is the tests' phone app, and
    // the person has allowed it for the chat.
    static void answerTheBuild(const ScopedRepository& repository, const QString& chatID)
    {
        // The plan is filled in the way the app is expected to fill it, because its build
        // arguments are the key under which the settings reply is filed. A different container,
        // scheme or derived data folder here would leave the app's question without that reply.
        LocalIOSRuns::BuildPlan plan;
        plan.container = QDir::cleanPath(repository.url) + QStringLiteral("/Quay.xcodeproj");
        plan.scheme = quay;
        plan.derivedData = LocalIOSRuns::derivedDataFolder(LocalIOSRuns::repositoryKey(repository));
        const QString products = toolsFolder() + QStringLiteral("/products");
        QDir().mkpath(products + QStringLiteral("/Quay.app"));
        // The script replaces itself with the phone app through exec, so the process that was
        // launched is the app itself and not a shell waiting for it. The path comes in from the
        // build as a string literal joined to its neighbours.
        writeFile(products + QStringLiteral("/Quay.app/run"), "#!/bin/bash\nexec '" TARNWICK_TEST_PHONE_APP "'\n");
        QFile(products + QStringLiteral("/Quay.app/run")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The scheme list, the build settings and the build each get their own reply. The settings
        // tie them to the run: TARGET_BUILD_DIR and WRAPPER_NAME together name products/Quay.app,
        // which the first test expects to be installed, and com.acme.quay is the identifier it
        // expects to be launched.
        tools().reply({"xcodebuild", "-list"}, {0, "{\"project\": {\"schemes\": [\"Quay\"]}}", {}, 0});
        tools().reply(LocalIOSRuns::buildArguments(plan) + QStringList{"-showBuildSettings"},
                      {0, "[{\"buildSettings\": {\"WRAPPER_NAME\": \"Quay.app\", \"TARGET_BUILD_DIR\": \"" + products.toUtf8()
                              + "\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.quay\", \"EXECUTABLE_NAME\": \"Quay\"}}]",
                       {}, 0});
        tools().reply({"xcodebuild"}, {0, "** BUILD SUCCEEDED **\n", {}, 0});
        // The grant names the command by project and scheme and is made for this one chat, so the
        // run can go ahead without waiting for a person's approval.
        MacApprovals::allowAlways(MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Quay.xcodeproj -scheme Quay")), chatID);
    }

    // The workspace can hold panes that are not on show, so the first visible one is taken; null
    // means that no pane is visible now.
    static SimulatorPane* shownPane(ProjectWorkspaceView* workspace)
    {
        for (SimulatorPane* pane : workspace->findChildren<SimulatorPane*>())
            if (pane->isVisible())
                return pane;
        return nullptr;
    }

    // Takes null for the widget and then finds nothing, so a caller may pass a bar that is not
    // there yet. Disabled buttons are passed over, which makes a wait on this function last until
    // the button can be clicked.
    static VoskToolbarIconButton* visibleButton(QWidget* in, const QString& title)
    {
        for (auto* button : in ? in->findChildren<VoskToolbarIconButton*>() : QList<VoskToolbarIconButton*>())
            if (button->isVisible() && button->isEnabled() && button->fields().title == title)
                return button;
        return nullptr;
    }

    // The phone the person's Run shows, once the stage shows the phone app;
    // the first call presses Run and checks what the pane shows on the way.
    static LocalSimulatorColumn* runningColumn(ProjectWorkspaceView*& workspace)
    {
        // QPointers clear themselves when their widget is destroyed, so a later test gets the
        // running column or, once it is gone, starts over. A first call that found no column
        // leaves them null too, and the next test presses Run again.
        static QPointer<LocalSimulatorColumn> shown;
        static QPointer<ProjectWorkspaceView> shownWorkspace;
        if (shown) {
            workspace = shownWorkspace;
            return shown;
        }
        ChatScreen* screen = startNewChat(quay);
        workspace = screen ? workspaceOf(screen) : nullptr;
        if (!workspace)
            return nullptr;
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), QDir(app().makeProjectFolder(quay)).absolutePath());
        if (!waitUntil([&] { return workspace->state().runnableRepositories().size() == 1 && workspace->state().isSideBySide(); })) {
            // Failures are recorded with ADD_FAILURE and a null return, because GoogleTest's
            // ASSERT macros return nothing and so cannot stand in a function that returns a
            // pointer.
            ADD_FAILURE() << "the workspace does not find the recorded iOS app beside the chat";
            return nullptr;
        }
        // The phones and the build's replies have to be ready before the click below, since the
        // run starts asking for them from then on.
        phones() = std::make_unique<tests::StandInPhones>(toolsFolder(), developerFolder());
        answerTheBuild(workspace->state().runnableRepositories().front(), workspace->state().chatID());

        VoskToolbarIconButton* run = nullptr;
        QWidget* bar = workspace->navigationStack() ? workspace->navigationStack()->bar() : nullptr;
        // A Run button with a menu does not count, so the click further down starts the run and
        // does not open a menu.
        if (!waitUntil([&] { return (run = visibleButton(bar, QStringLiteral("Run"))) != nullptr && !run->menu(); })) {
            ADD_FAILURE() << "the workspace shows no Run button";
            return nullptr;
        }
        click(run);
        // The starting outline stands in the pane until the phone's screen comes.
        bool sawOutline = false;
        LocalSimulatorColumn* column = nullptr;
        // One wait does two jobs. The outline stands only for a while, so each poll notes whether
        // it is visible; looking for it after the wait would miss it. The wait ends when the
        // column is visible and its stage has a frame.
        waitUntil([&] {
            SimulatorPane* pane = shownPane(workspace);
            if (pane && pane->startingColumn() && pane->startingColumn()->isVisible())
                sawOutline = true;
            // Set afresh on each poll, so a column that has been hidden again is not kept.
            column = pane && pane->column() && pane->column()->isVisible() ? pane->column() : nullptr;
            return column && column->stage()->shownFrame();
        });
        EXPECT_TRUE(sawOutline) << "the pane did not open on the starting outline";
        if (!column)
            ADD_FAILURE() << "the stage never showed the phone's screen";
        shown = column;
        shownWorkspace = workspace;
        return column;
    }

    // The simctl commands after "--set <folder>", in order.
    static QList<QStringList> simctlCommands()
    {
        // A call such as simctl, --set, folder, boot, X becomes boot, X: the first three words are
        // cut off. The size is tested first because the words are then read by index.
        QList<QStringList> commands;
        for (const QStringList& call : tools().xcrunCalls())
            if (call.size() >= 3 && call[0] == QStringLiteral("simctl") && call[1] == QStringLiteral("--set"))
                commands.append(call.mid(3));
        return commands;
    }

    // The phone booted last, as the fake simulator tool was told: the run
    // boots the set's master device once to clone the repository's from it.
    static QString bootedDevice()
    {
        // Later boots overwrite earlier ones, so boot A followed by boot B gives B. The result is
        // empty while nothing has been booted.
        QString booted;
        for (const QStringList& command : simctlCommands())
            if (command.size() == 2 && command[0] == QStringLiteral("boot"))
                booted = command[1];
        return booted;
    }

    // The lines of the phone's guest journal that match, in order.
    static QList<QJsonObject> journal(const std::function<bool(const QJsonObject&)>& matches)
    {
        // The journal holds one JSON object a line and is read anew on each call, while guests may
        // still be writing. A blank or half-written line parses to an empty object and is passed
        // over, so a polling caller finds it complete later. A file that cannot be opened gives an
        // empty list.
        QList<QJsonObject> found;
        QFile file(tests::StandInPhones::guestsJournal(bootedDevice()));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (!entry.isEmpty() && matches(entry))
                found.append(entry);
        }
        return found;
    }
    // The payloads of the digitizer's messages of the type.
    static QList<QJsonObject> digitizerPayloads(const QString& messageType)
    {
        // Each value in these messages is wrapped in an object keyed by its type, hence the steps
        // through "dictionary" and "string". A missing key gives an undefined value and then an
        // empty string, so messages of another shape do not match and need no test of their own.
        QList<QJsonObject> payloads;
        for (const QJsonObject& entry : journal([&](const QJsonObject& entry) {
                 return entry.value("service").toString() == QStringLiteral("com.apple.coredevice.feature.remote.hid.digitizer")
                     && entry.value("message")["dictionary"]["messageType"]["string"].toString() == messageType;
             }))
            payloads.append(entry.value("message")["dictionary"]["payload"]["dictionary"].toObject());
        return payloads;
    }

    // The stage's pixels near the point of the phone's screen, given as fractions.
    static int nearAt(LocalSimulatorStage* stage, QPointF fraction, const QColor& colour, int side)
    {
        // The square is centred on the point. On a stage of 200 by 400, the fraction (0.7, 0.3)
        // with side 20 gives the point (140, 120) and a square from (130, 110), so at most 400
        // pixels can count.
        const QPoint at(qRound(stage->width() * fraction.x()), qRound(stage->height() * fraction.y()));
        return Screenshot::of(stage).countNear(stage, QRect(at - QPoint(side / 2, side / 2), QSize(side, side)), colour);
    }

    static void sendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 evdev, const QString& text)
    {
        // X11 key codes are the evdev codes plus 8, so evdev 30 goes in as scan code 38. The event
        // is delivered straight to the widget before the call returns, whichever widget has the
        // focus.
        QKeyEvent event(type, key, modifiers, evdev + 8, 0, 0, text);
        QCoreApplication::sendEvent(to, &event);
    }
};

} // namespace

TEST_F(LocalSimulatorStageOnStandInScreenTest, RunShowsThePhoneAppInsideTheFrameAndAClickLeavesItsMarkWhereItWent)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = runningColumn(workspace);
    ASSERT_TRUE(column);
    LocalSimulatorStage* stage = column->stage();
    EXPECT_EQ(QRect(stage->mapTo(column, QPoint()), stage->size()), column->screenFrame()) << "the screen stands inside the frame";
    EXPECT_NEAR(double(stage->width()) / stage->height(), 0.5, 0.01) << "the phone's screen lost its proportions";
    // Colour checks use a square a tenth of the stage wide and ask for nine tenths of it, which
    // leaves room for blurred edges from scaling. A stage 200 wide gives side 20 and a threshold
    // of 360 out of 400 pixels.
    const int side = std::max(4, stage->width() / 10);
    const int most = side * side * 9 / 10;
    const QSize phone = tests::StandInPhones::phonePixels;
    const auto fractionOf = [&](QPoint pixel) { return QPointF(double(pixel.x()) / phone.width(), double(pixel.y()) / phone.height()); };
    // The run installed the built app on the phone it booted and launched it
    // there; the app's pattern, which the phone's home screen lacks, shows.
    const QString device = bootedDevice();
    // The whole argument list is compared, so the app's path, the device and their order all
    // count. The device is the one booted last, which ties the install and the launch to the phone
    // on show.
    EXPECT_TRUE(simctlCommands().contains(QStringList{"install", device, toolsFolder() + QStringLiteral("/products/Quay.app")}))
        << "the run installed no app on the phone " << device.toStdString();
    EXPECT_TRUE(simctlCommands().contains(QStringList{"launch", "--console-pty", "--terminate-running-process", device, "com.acme.quay"}))
        << "the run launched no app on the phone " << device.toStdString();
    // The phone's home screen may come first, so the pattern is waited for. The corner mark is
    // probed with half the side and a quarter of the threshold: with side 20 that is 90 of the 100
    // pixels in a square of 10.
    EXPECT_TRUE(waitUntil([&] {
        for (const phoneapp::Quadrant quadrant : phoneapp::quadrants)
            if (nearAt(stage, fractionOf(phoneapp::quadrantProbe(quadrant, phone)), phoneapp::quadrantColour(quadrant), side) < most)
                return false;
        return nearAt(stage, fractionOf(phoneapp::cornerMark(phone).center()), phoneapp::cornerMarkColour, side / 2) >= most / 4;
    })) << "the stage does not show the launched phone app's frames";

    // The press's mark, drawn by the phone app where XTEST put the pointer,
    // comes back in the frames at the clicked place of the stage.
    const QPointF clicked(0.7, 0.3);
    // The mark's radius is scaled from phone pixels to stage pixels. A square whose side equals
    // the radius reaches only about 0.71 of the radius from the centre at its corners, so it lies
    // wholly inside a round mark and can be filled.
    const int markSide = std::max(2, int(stage->width() * phoneapp::pressMarkRadius / phone.width()));
    // Without this a mark already there would let the check after the click pass.
    ASSERT_EQ(nearAt(stage, clicked, phoneapp::pressMarkColour, markSide), 0) << "a mark stands there before the click";
    click(stage, QPoint(qRound(stage->width() * clicked.x()), qRound(stage->height() * clicked.y())));
    EXPECT_TRUE(waitUntil([&] { return nearAt(stage, clicked, phoneapp::pressMarkColour, markSide) >= markSide * markSide * 9 / 10; }))
        << "the click's mark does not show where it went";
    // This point is the clicked one mirrored left to right, 1 - 0.7 = 0.3, so a flipped horizontal
    // coordinate would put the mark here.
    EXPECT_EQ(nearAt(stage, QPointF(0.3, 0.3), phoneapp::pressMarkColour, markSide), 0) << "the mark stands elsewhere too";
}

TEST_F(LocalSimulatorStageOnStandInScreenTest, ShiftedKeysTypeThePhoneAppsTextAndAnAltDragHomeAndShakeReachTheGuests)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = runningColumn(workspace);
    ASSERT_TRUE(column);
    LocalSimulatorStage* stage = column->stage();
    const QSize phone = tests::StandInPhones::phonePixels;

    // The phone app writes what it was typed on its lowest line.
    const QRect line = phoneapp::textLine(phone);
    // The line is scaled from phone to stage, multiplying before dividing because integer division
    // first would round the fraction down to zero. Only the left half of the width is looked at.
    const QRect lineOnStage(QPoint(0, stage->height() * line.top() / phone.height()),
                            QSize(stage->width() / 2, stage->height() * line.height() / phone.height()));
    const auto textShows = [&] { return Screenshot::of(stage).countNear(stage, lineOnStage, phoneapp::textColour, 32) > 0; };
    ASSERT_FALSE(textShows()) << "text shows before any key";
    click(stage, QPoint(stage->width() / 2, stage->height() / 2));
    sendKey(stage, QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 30, QStringLiteral("A"));
    sendKey(stage, QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, 30, QStringLiteral("A"));
    sendKey(stage, QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 48, QStringLiteral("b"));
    sendKey(stage, QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, 48, QStringLiteral("b"));
    QStringList keys;
    // The test sends no event for the Shift key, only its modifier on the A. The phone still has
    // to hear Shift, usage 225, go down before the A, usage 4, and up after it, or the b that
    // follows, usage 5, would be shifted as well.
    const QStringList expected = {"225 down", "4 down", "4 up", "225 up", "5 down", "5 up"};
    EXPECT_TRUE(waitUntil([&] {
        keys.clear();
        for (const QJsonObject& key : digitizerPayloads(QStringLiteral("IndigoKeyboardButtonEvent")))
            keys.append(QStringLiteral("%1 %2").arg(key["usageCode"]["uint64"].toInt()).arg(key["state"]["uint64"].toInt() == 1 ? "down" : "up"));
        // Only the last six entries are compared, as the journal may hold older ones. With fewer
        // than six the lists differ in length, so the wait goes on.
        return keys.mid(keys.size() - expected.size()) == expected;
    })) << keys.join(", ").toStdString() << " in " << tests::StandInPhones::guestsJournal(bootedDevice()).toStdString();
    EXPECT_TRUE(waitUntil(textShows)) << "the typed text does not show on the phone app's line";

    // Two fingers, the second mirrored through the middle: the guests note them, XTEST has one pointer.
    const QPoint pinched(stage->width() / 5, stage->height() * 3 / 10);
    QTest::mousePress(stage, Qt::LeftButton, Qt::AltModifier, pinched);
    QTest::mouseRelease(stage, Qt::LeftButton, {}, pinched);
    QList<QJsonObject> fingers;
    ASSERT_TRUE(waitUntil([&] {
        fingers.clear();
        for (const QJsonObject& touch : digitizerPayloads(QStringLiteral("IndigoDigitizerEvent")))
            if (touch.contains("pointTwo"))
                fingers.append(touch);
        return fingers.size() >= 2;
    })) << "the Alt-drag's two fingers never reached the phone";
    const auto x = [](const QJsonObject& touch, const char* point) { return touch[point]["dictionary"]["x"]["double"].toDouble(); };
    const auto y = [](const QJsonObject& touch, const char* point) { return touch[point]["dictionary"]["y"]["double"].toDouble(); };
    EXPECT_NEAR(x(fingers[0], "pointOne"), double(pinched.x()) / stage->width(), 1e-9);
    EXPECT_NEAR(x(fingers[0], "pointOne") + x(fingers[0], "pointTwo"), 1, 1e-9) << "the second finger is mirrored";
    EXPECT_NEAR(y(fingers[0], "pointOne") + y(fingers[0], "pointTwo"), 1, 1e-9);
    // Read through const, because operator[] on a QJsonObject that is not const can insert a
    // missing key. Type 0 comes with the press and type 2 with the release.
    EXPECT_EQ(std::as_const(fingers).front()["eventType"]["uint64"].toInt(), 0);
    EXPECT_EQ(std::as_const(fingers).last()["eventType"]["uint64"].toInt(), 2);

    VoskToolbarIconButton* home = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (home = visibleButton(workspace->sideColumnContent(), QStringLiteral("Home"))) != nullptr; }));
    home->click();
    // One click of the button makes a press and a release at the phone, so both are waited for
    // before the first is looked at.
    ASSERT_TRUE(waitUntil([&] { return digitizerPayloads(QStringLiteral("IndigoButtonEvent")).size() >= 2; }))
        << "Home never reached the phone";
    const QJsonObject pressed = digitizerPayloads(QStringLiteral("IndigoButtonEvent")).front();
    EXPECT_EQ(pressed["usageCode"]["uint64"].toInt(), 0x40) << "the home button's consumer usage";

    VoskToolbarIconButton* more = visibleButton(workspace->sideColumnContent(), QStringLiteral("More"));
    ASSERT_TRUE(more && more->menu());
    QAction* shake = nullptr;
    for (QAction* action : more->menu()->actions())
        if (action->text() == QStringLiteral("Shake"))
            shake = action;
    ASSERT_TRUE(shake);
    shake->trigger();
    // Shake goes by another way than touches and keys: it is posted to the notification centre's
    // port, with the name as hex bytes, so it is matched by port and decoded name.
    const auto shakes = [](const QJsonObject& entry) {
        return entry.value("port").toString() == QStringLiteral("com.apple.system.notification_center")
            && QByteArray::fromHex(entry.value("bytes").toString().toLatin1()) == "com.apple.UIKit.SimulatorShake";
    };
    EXPECT_TRUE(waitUntil([&] { return journal(shakes).size() == 1; })) << "Shake never reached the phone";
}

// Last of the suite: the pane goes.
TEST_F(LocalSimulatorStageOnStandInScreenTest, ClosingTheSimulatorZoomsThePaneAwayBeforeItGoes)
{
    ProjectWorkspaceView* workspace = nullptr;
    LocalSimulatorColumn* column = runningColumn(workspace);
    ASSERT_TRUE(column);
    SimulatorPane* pane = shownPane(workspace);
    ASSERT_TRUE(pane);
    VoskToolbarIconButton* close = visibleButton(workspace, QStringLiteral("Close simulator"));
    ASSERT_TRUE(close) << "no close button for the simulator";
    click(close);
    QPointer<SimulatorPane> closing(pane);
    // Starts at 1, the full size, and keeps the lowest share seen. The polls catch only some
    // moments of the animation, so the check asks for a share below 1 and not for a certain value.
    double smallest = 1;
    EXPECT_TRUE(waitUntil([&] {
        // The pane may be hidden or deleted between two polls; the QPointer turns null on
        // deletion, so both ways of going end the wait without touching a dead widget.
        if (!closing || !closing->isVisible())
            return true;
        if (const auto* zoom = qobject_cast<LocalSimulatorZoom*>(closing->graphicsEffect()))
            smallest = std::min(smallest, zoom->share());
        return false;
    })) << "the pane stays";
    EXPECT_LT(smallest, 1) << "the pane went without zooming away";
    EXPECT_FALSE(workspace->state().showSimulator());
}

} // namespace vosk::screens
