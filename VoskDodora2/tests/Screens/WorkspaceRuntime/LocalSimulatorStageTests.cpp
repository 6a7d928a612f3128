/*
 * Checks how the stage turns mouse, wheel and key events into messages for a simulator, and how it
 * takes and paints the simulator's picture. The pure conversions are tested first, then a real
 * stage over a fake session. Touches and plain keys leave through the Services function, which the
 * fixture records as selector and arguments, while home, rotate, lock and paste go through the
 * session and are read from its list of presses. Pictures come the other way: the session offers a
 * surface, and a descriptor used as a doorbell tells the stage that it has new content.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorStage.h"

#include "Screens/WorkspaceRuntime/LocalSimulatorStageInput.h"
#include "Support/FakeLocalSimulatorSession.h"

#include "RunTask.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <unistd.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::local_simulator_stage_tests {
namespace {

using duzudevi::Json;
using testsupport::waitUntil;

// The X11 key codes of a few keys: their evdev codes plus 8.
constexpr quint32 keyA = 30 + 8;
constexpr quint32 keyC = 46 + 8;
constexpr quint32 keyLeftShift = 42 + 8;

// One message the stage sent, kept in order of arrival so that whole gestures can be compared.
struct Sent {
    QString selector;
    Json arguments;
};

// The stage is 200 by 400, the same as the session's picture, so a point divided by these gives
// the expected fraction. It is declared after the session it points to and is therefore destroyed
// before it.
class LocalSimulatorStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage screen(200, 400, QImage::Format_ARGB32);
        screen.fill(Qt::darkCyan);
        session = std::make_unique<tests::FakeLocalSimulatorSession>(
            SimulatorPick{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone}, screen, QStringLiteral("UDID-1"));
        stage = std::make_unique<LocalSimulatorStage>(
            session.get(), LocalSimulatorStage::Services{[this](const QString& selector, Json arguments) {
                sent.push_back({selector, std::move(arguments)});
            }});
        stage->resize(200, 400);
        stage->show();
    }

    std::vector<Json> argumentsOf(const QString& selector) const
    {
        std::vector<Json> found;
        for (const Sent& message : sent)
            if (message.selector == selector)
                found.push_back(message.arguments);
        return found;
    }
    std::vector<Json> touches() const { return argumentsOf(QStringLiteral("touchWithDevice:phase:x:y:edge:")); }
    std::vector<Json> pinches() const { return argumentsOf(QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:")); }
    // "225 down"-like lines of the keys sent.
    QStringList keys() const
    {
        QStringList lines;
        // The arguments are the device, the key's usage and whether it is down. The device at
        // index 0 is left out of the lines.
        for (const Json& key : argumentsOf(QStringLiteral("keyWithDevice:usage:isDown:")))
            lines.append(QStringLiteral("%1 %2").arg(key[1].get<quint32>()).arg(key[2].get<bool>() ? "down" : "up"));
        return lines;
    }

    void key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text = {},
             bool autoRepeat = false)
    {
        // The event is built by hand to carry a native scan code, which tells the physical key
        // apart from the character it types. It is sent directly, so the stage has handled it when
        // this returns.
        QKeyEvent event(type, qtKey, modifiers, scanCode, 0, 0, text, autoRepeat);
        QCoreApplication::sendEvent(stage.get(), &event);
    }
    void typeKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text = {})
    {
        key(QEvent::KeyPress, qtKey, modifiers, scanCode, text);
        key(QEvent::KeyRelease, qtKey, modifiers, scanCode, text);
    }

    std::unique_ptr<tests::FakeLocalSimulatorSession> session;
    std::unique_ptr<LocalSimulatorStage> stage;
    std::vector<Sent> sent;
};

// The expected arguments of a one-finger touch: phase 0 begins, 1 moves and 2 lifts. A missing
// edge is sent as null, not left out.
Json touch(int phase, double x, double y, Json edge = Json())
{
    return Json::array({"UDID-1", phase, x, y, edge});
}

TEST(LocalSimulatorStageInputTest, PlacesReadAsFractionsOfTheStageAndOutsideLandOnTheNearestSide)
{
    struct Case {
        QPointF location;
        QSizeF stage;
        QPointF unit;
    };
    // For a stage of 200 by 400, the place (-30, 500) gives -0.15 and 1.25, which are kept to 0
    // and 1.
    const Case cases[] = {
        {{50, 100}, {200, 400}, {0.25, 0.25}},
        {{-30, 500}, {200, 400}, {0, 1}},
        {{250, -1}, {200, 400}, {1, 0}},
        // A stage of no width leaves the place as it is, kept between 0 and 1.
        {{0.5, 2}, {0, 0}, {0.5, 1}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(LocalSimulatorStageInput::unitPoint(test.location, test.stage), test.unit) << test.location.x();
}

TEST(LocalSimulatorStageInputTest, ATouchBeginsAtAnEdgeWithinSixPointsAndTopAndBottomWinTheCorners)
{
    const QSizeF screen(402, 874);
    struct Case {
        QPointF points;
        std::optional<QString> edge;
    };
    // Six points are still inside: 874 - 868 = 6 counts as the bottom, while 867.5 is 6.5 away and
    // does not. At (3, 3) both left and top are near and top wins, and at (399, 871) bottom wins
    // over right.
    const Case cases[] = {
        {{200, 870}, "bottom"},
        {{200, 868}, "bottom"},
        {{200, 867.5}, std::nullopt},
        {{200, 6}, "top"},
        {{3, 3}, "top"},
        {{399, 871}, "bottom"},
        {{6, 400}, "left"},
        {{396.5, 400}, "right"},
        {{200, 400}, std::nullopt},
    };
    for (const Case& test : cases) {
        const QPointF unit(test.points.x() / screen.width(), test.points.y() / screen.height());
        EXPECT_EQ(LocalSimulatorStageInput::edgeOf(unit, screen), test.edge) << test.points.x() << ", " << test.points.y();
    }
    // The place is close to the bottom, yet a screen with no width gives no edge at all.
    EXPECT_EQ(LocalSimulatorStageInput::edgeOf({0.5, 0.999}, {0, 874}), std::nullopt) << "size not known yet";
}

TEST(LocalSimulatorStageInputTest, TheSecondFingerMirrorsTheFirstThroughTheCentreAndRotationsTurnTheFrame)
{
    EXPECT_EQ(LocalSimulatorStageInput::mirrored({0.2, 0.3}), QPointF(0.8, 0.7));
    EXPECT_EQ(LocalSimulatorStageInput::mirrored({0.5, 0.5}), QPointF(0.5, 0.5));
    // A turn of 270 is given as -90, the short way round, and an unknown name counts as not
    // turned.
    const std::pair<QString, int> rotations[] = {{"rot0", 0}, {"rot90", 90}, {"rot180", 180}, {"rot270", -90}, {"sideways", 0}};
    for (const auto& [rotation, degrees] : rotations)
        EXPECT_EQ(LocalSimulatorStageInput::degreesOf(rotation), degrees) << rotation.toStdString();
}

TEST_F(LocalSimulatorStageTest, AClickIsATouchAtItsFractionAndOnlyTheBeginningCarriesAnEdge)
{
    QTest::mousePress(stage.get(), Qt::LeftButton, {}, QPoint(50, 100));
    QTest::mouseMove(stage.get(), QPoint(100, 398));
    QTest::mouseRelease(stage.get(), Qt::LeftButton, {}, QPoint(100, 398));
    QTest::mousePress(stage.get(), Qt::LeftButton, {}, QPoint(100, 398));
    // The first drag ends 2 points above the bottom without naming an edge, because it did not
    // begin there. The second begins there and does. Its release at 300 lies outside the 200 wide
    // stage and is kept to 1, with no move sent before it.
    QTest::mouseRelease(stage.get(), Qt::LeftButton, {}, QPoint(300, 398));
    const std::vector<Json> expected = {touch(0, 0.25, 0.25), touch(1, 0.5, 0.995), touch(2, 0.5, 0.995),
                                        touch(0, 0.5, 0.995, "bottom"), touch(2, 1, 0.995)};
    EXPECT_EQ(touches(), expected);
    EXPECT_EQ(stage->window()->focusWidget(), stage.get()) << "the keyboard follows the touch";
}

TEST_F(LocalSimulatorStageTest, AnAltDragIsTwoMirroredFingersUntilItEndsWhateverAltDoesMeanwhile)
{
    QTest::mousePress(stage.get(), Qt::LeftButton, Qt::AltModifier, QPoint(40, 120));
    QTest::mouseMove(stage.get(), QPoint(100, 200));
    // Alt is already up at the release. The gesture was fixed as two fingers at the press, so it
    // still ends as one and no single touch is sent.
    QTest::mouseRelease(stage.get(), Qt::LeftButton, {}, QPoint(100, 200));
    const std::vector<Json> expected = {Json::array({"UDID-1", 0, 0.2, 0.3, 0.8, 0.7}),
                                        Json::array({"UDID-1", 1, 0.5, 0.5, 0.5, 0.5}),
                                        Json::array({"UDID-1", 2, 0.5, 0.5, 0.5, 0.5})};
    EXPECT_EQ(pinches(), expected);
    EXPECT_TRUE(touches().empty());
}

TEST_F(LocalSimulatorStageTest, TheWheelDragsOneFingerFromWhereItBeganAndLiftsItOnceTheWheelRests)
{
    const auto wheel = [&](QPoint angle) {
        // The pixel delta is empty and only the angle is given, as from a wheel with notches,
        // where 120 stands for one notch.
        QWheelEvent event(QPointF(100, 200), stage->mapToGlobal(QPointF(100, 200)), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(stage.get(), &event);
    };
    wheel(QPoint(0, -120));
    wheel(QPoint(0, -120));
    // The first notch puts the finger down and moves it, and the second only moves the same finger
    // further. The lift comes later, after the wheel has rested, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return touches().size() == 4; })) << "the finger never lifts";
    const double step = LocalSimulatorStage::notchDistance / 400;
    const std::vector<Json> expected = {touch(0, 0.5, 0.5), touch(1, 0.5, 0.5 - step), touch(1, 0.5, 0.5 - 2 * step),
                                        touch(2, 0.5, 0.5 - 2 * step)};
    EXPECT_EQ(touches(), expected);
}

// The first A comes with the Shift modifier but without a Shift key event, so the stage wraps it
// in 225 down and up. The repeated press in between sends nothing. A real Shift key is passed on
// as itself, and the last A needs none.
TEST_F(LocalSimulatorStageTest, ShiftedKeysAddOneShiftAroundThemAndAutoRepeatIsDropped)
{
    key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, keyA, "A");
    key(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, keyA, "A", true);
    key(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, keyA, "A");
    typeKey(Qt::Key_Shift, Qt::NoModifier, keyLeftShift);
    typeKey(Qt::Key_A, Qt::NoModifier, keyA, "a");
    EXPECT_EQ(keys(), QStringList({"225 down", "4 down", "4 up", "225 up", "225 down", "225 up", "4 down", "4 up"}));
}

TEST_F(LocalSimulatorStageTest, CtrlChordsStayWithTheAppButHomeRotateLockAndPasteGoThroughTheSession)
{
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, keyC, 0, 0, QString());
    QCoreApplication::sendEvent(stage.get(), &copy);
    // A new event starts out accepted, so false here means that the stage turned it down, which
    // lets it travel on to the app.
    EXPECT_FALSE(copy.isAccepted()) << "Ctrl+C is the app's";
    EXPECT_TRUE(keys().isEmpty());

    QGuiApplication::clipboard()->setText(QStringLiteral("Hello"));
    typeKey(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, 43 + 8);
    typeKey(Qt::Key_Right, Qt::ControlModifier, 106 + 8);
    typeKey(Qt::Key_L, Qt::ControlModifier, 38 + 8);
    typeKey(Qt::Key_V, Qt::ControlModifier, 47 + 8);
    // Pasting hands over the text first and then presses 25 with 227 held around it. Those key
    // presses go through the session too, which is why keys() stays empty.
    const QStringList expected = {"home", "rotate", "lock", "paste Hello", "key 227 down", "key 25 down", "key 25 up", "key 227 up"};
    // The presses do not all arrive while the key event is handled, so the full list is waited
    // for.
    EXPECT_TRUE(waitUntil([&] { return session->presses() == expected; })) << session->presses().join(", ").toStdString();
    EXPECT_TRUE(keys().isEmpty()) << "the chords' keys never reach the simulator themselves";
}

TEST_F(LocalSimulatorStageTest, WithoutInputNothingIsSentButHomeAndPasteStillWork)
{
    stage->setTakesInput(false);
    QTest::mouseClick(stage.get(), Qt::LeftButton, {}, QPoint(20, 20));
    typeKey(Qt::Key_A, Qt::NoModifier, keyA, "a");
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    typeKey(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier, 43 + 8);
    typeKey(Qt::Key_V, Qt::ControlModifier, 47 + 8);
    EXPECT_TRUE(sent.empty());
    // Six entries: home, the pasted text and the four key steps of the paste.
    EXPECT_TRUE(waitUntil([&] { return session->presses().size() == 6; }));
    EXPECT_EQ(session->presses().first(2), QStringList({"home", "paste x"}));
}

TEST_F(LocalSimulatorStageTest, TakingInputAwayMidTouchLiftsTheFinger)
{
    QTest::mousePress(stage.get(), Qt::LeftButton, {}, QPoint(100, 100));
    stage->setTakesInput(false);
    QTest::mouseRelease(stage.get(), Qt::LeftButton, {}, QPoint(100, 100));
    // Exactly one lift, at the finger's last place. The real release comes afterwards and must not
    // send a second one.
    const std::vector<Json> expected = {touch(0, 0.5, 0.25), touch(2, 0.5, 0.25)};
    EXPECT_EQ(touches(), expected);
}

TEST_F(LocalSimulatorStageTest, APasteWithNothingOnTheClipboardDoesNothing)
{
    QGuiApplication::clipboard()->clear();
    typeKey(Qt::Key_V, Qt::ControlModifier, 47 + 8);
    // Lets anything the key might have started run first, so the empty list is not just a matter
    // of looking too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(session->presses().isEmpty());
}

TEST_F(LocalSimulatorStageTest, AQuarterTurnPaintsTheDevicesPixelsTurnedIntoTheWideStage)
{
    // The device's own picture: red on its left, blue on its right.
    QImage device(100, 200, QImage::Format_ARGB32);
    device.fill(Qt::blue);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 50; ++x)
            device.setPixelColor(x, y, Qt::red);
    session->setScreen(device);
    // The size is that of the turned screen, so 100 by 200 becomes 200 by 100. The stage gets the
    // same size, which keeps scaling out of the colours checked below.
    session->applyScreen(QStringLiteral("rot90"), QSizeF(200, 100));
    stage->resize(200, 100);
    const QImage painted = stage->grab().toImage();
    EXPECT_EQ(painted.pixelColor(100, 20), QColor(Qt::red)) << "turned clockwise, the left comes on top";
    EXPECT_EQ(painted.pixelColor(100, 80), QColor(Qt::blue));
}

TEST_F(LocalSimulatorStageTest, TheDoorbellRepaintsOnlyWhileTheStageShowsAndAnEndedSessionIsVeiled)
{
    const int doorbell = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(doorbell, 0);
    session->setDoorbell(doorbell);
    // The doorbell is set before the screen, and only after this call is the stage expected to
    // listen to it.
    session->setScreen(session->surface());
    ASSERT_TRUE(stage->listensToDoorbell());
    const auto ring = [&] {
        const quint64 one = 1;
        // An eventfd takes writes of exactly eight bytes, so the value has to be a 64-bit integer.
        ASSERT_EQ(::write(doorbell, &one, sizeof one), ssize_t(sizeof one));
    };
    QImage orange(200, 400, QImage::Format_ARGB32);
    orange.fill(QColor(240, 130, 20));
    session->drawLive(orange);
    ring();
    EXPECT_TRUE(waitUntil([&] { return stage->shownFrame() && stage->shownFrame()->pixelColor(5, 5) == QColor(240, 130, 20); }));

    stage->hide();
    EXPECT_FALSE(stage->listensToDoorbell()) << "a hidden stage wakes for nothing";
    QImage green(200, 400, QImage::Format_ARGB32);
    green.fill(Qt::green);
    session->drawLive(green);
    ring();
    QCoreApplication::processEvents();
    // The bell rang while the stage was hidden, so the old orange frame must still be there.
    EXPECT_EQ(stage->shownFrame()->pixelColor(5, 5), QColor(240, 130, 20));
    stage->show();
    // No waiting here: showing the stage takes the new frame at once, without depending on the
    // bell.
    EXPECT_EQ(stage->shownFrame()->pixelColor(5, 5), QColor(Qt::green)) << "showing again takes the frame missed";

    session->setEndedReason(QStringLiteral("The simulator service stopped."));
    const QColor veiled = stage->grab().toImage().pixelColor(100, 100);
    // The frame's green is 255, so a value below 160 means that something dark was laid over it.
    EXPECT_LT(veiled.green(), 160) << "the last frame still reads as live";
    // Without a surface the stage drops its frame, paints black and stops listening. This comes
    // before the descriptor is closed, so nothing still watches it by then.
    session->setScreen(std::nullopt);
    EXPECT_FALSE(stage->shownFrame());
    EXPECT_EQ(stage->grab().toImage().pixelColor(100, 100), QColor(Qt::black));
    EXPECT_FALSE(stage->listensToDoorbell());
    ::close(doorbell);
}

TEST_F(LocalSimulatorStageTest, TheDoorbellIsReadWithoutWaitingAndOneThatEndsIsHeardNoMore)
{
    // As another process might hand it over: an eventfd that would block.
    const int doorbell = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(doorbell, 0);
    session->setDoorbell(doorbell);
    session->setScreen(session->surface());
    ASSERT_TRUE(stage->listensToDoorbell());
    // The stage reads on the thread that draws the window, so a read that waited would freeze it.
    // The flag belongs to the open file and not to this descriptor, so others who share the file
    // see it too.
    EXPECT_TRUE(::fcntl(doorbell, F_GETFL) & O_NONBLOCK);
    QImage orange(200, 400, QImage::Format_ARGB32);
    orange.fill(QColor(240, 130, 20));
    session->drawLive(orange);
    const quint64 one = 1;
    ASSERT_EQ(::write(doorbell, &one, sizeof one), ssize_t(sizeof one));
    EXPECT_TRUE(waitUntil([&] { return stage->shownFrame() && stage->shownFrame()->pixelColor(5, 5) == QColor(240, 130, 20); }));

    // A doorbell whose other end is gone reads as always ready, with nothing in it.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    session->setDoorbell(ends[0]);
    session->setScreen(session->surface());
    ASSERT_TRUE(stage->listensToDoorbell());
    ::close(ends[1]);
    // With the writing end closed, the pipe is ready for good and each read returns nothing. A
    // stage that went on listening would be woken without end, so it has to stop by itself.
    EXPECT_TRUE(waitUntil([&] { return !stage->listensToDoorbell(); }));
    session->setScreen(std::nullopt);
    ::close(ends[0]);
    ::close(doorbell);
}

TEST_F(LocalSimulatorStageTest, TheFrameIsTakenAtTheStagesPixelsAgainAtEachSizeAndNeverLargerThanTheSurface)
{
    QImage large(800, 1600, QImage::Format_ARGB32);
    large.fill(Qt::darkMagenta);
    session->setScreen(large);
    ASSERT_TRUE(stage->shownFrame());
    // The surface is 800 by 1600, but only the stage's own 200 by 400 pixels are taken. The sizes
    // here count on one pixel per point.
    EXPECT_EQ(stage->shownFrame()->size(), QSize(200, 400));
    stage->resize(400, 800);
    // Nothing rang and the surface did not change, so the resize alone has to take the frame
    // again.
    EXPECT_EQ(stage->shownFrame()->size(), QSize(400, 800)) << "a settled screen stays coarse after the stage grew";
    stage->resize(1000, 2000);
    // Beyond the surface's own size there is no more detail to take. The frame stops at 800 by
    // 1600 and is stretched when painted, so the centre of the larger stage is still filled.
    EXPECT_EQ(stage->shownFrame()->size(), QSize(800, 1600));
    EXPECT_EQ(stage->grab().toImage().pixelColor(500, 1000), QColor(Qt::darkMagenta));
}

} // namespace
} // namespace vosk::local_simulator_stage_tests
