/*
 * Checks the simulator column from its pure calculations up to the assembled widget. The frame
 * geometry and the spinner's steps are tested as plain functions, the zoom as an effect on a bare
 * widget, and the picker by flattening its menu into lines of text. The column itself runs over a
 * fake session: the tests change the session or the column's modes, then read which parts are
 * visible and grab pixels to see what was painted. The annotation strokes live in the fixture, and
 * the column reaches them only through a read and a write function.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"

#include "Screens/WorkspaceRuntime/LocalSimulatorPicker.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorZoom.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenFrame.h"
#include "Screens/WorkspaceRuntime/SimulatorSpinner.h"
#include "Support/FakeLocalSimulatorSession.h"

#include "RunTask.h"

#include <QLabel>
#include <QPointer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::local_simulator_column_tests {
namespace {

TEST(SimulatorScreenFrameTest, TheScreenFitsTheRoomWithItsProportionsAndTheDevicesCorners)
{
    struct Case {
        const char* what;
        QSizeF room;
        QSizeF screen;
        SimulatorFamily family;
        bool fullScreen;
        QRectF placed;
        double radius;
        double outerRadius;
    };
    // The room is 900 high and loses a bezel of 14 above and below, leaving 872, so a 402 by 874
    // screen becomes about 401.1 wide. Height decides here, because 472 of width is free. Full
    // screen has no bezel and uses all 900.
    const double fittedWidth = 402.0 * 872 / 874;
    const double fullWidth = 402.0 * 900 / 874;
    // An unknown size fills the whole room inside the bezel, 472 by 872, instead of dividing by
    // zero. The iPad is also limited by height: 800 - 28 = 772, which makes it about 578.6 wide.
    // The inner radius is a share of the fitted width, 0.137 for an iPhone and 0.022 for an iPad,
    // and the outer radius adds the bezel's 14 so that both curves share a centre.
    const Case cases[] = {
        {"an iPhone beside the chat", {500, 900}, {402, 874}, SimulatorFamily::iPhone, false,
         {250 - fittedWidth / 2, 14, fittedWidth, 872}, fittedWidth * 0.137, fittedWidth * 0.137 + 14},
        {"the same in full screen", {500, 900}, {402, 874}, SimulatorFamily::iPhone, true,
         {250 - fullWidth / 2, 0, fullWidth, 900}, 0, 0},
        {"a screen whose size is not known yet", {500, 900}, {0, 0}, SimulatorFamily::iPhone, false,
         {14, 14, 472, 872}, 472 * 0.137, 472 * 0.137 + 14},
        {"an iPad", {1000, 800}, {1024, 1366}, SimulatorFamily::iPad, false,
         {500 - 1024.0 * 772 / 1366 / 2, 14, 1024.0 * 772 / 1366, 772}, 1024.0 * 772 / 1366 * 0.022,
         1024.0 * 772 / 1366 * 0.022 + 14},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const SimulatorScreenFrame::Geometry geometry =
            SimulatorScreenFrame::geometry(test.room, test.screen, test.family, test.fullScreen);
        EXPECT_NEAR(geometry.screen.x(), test.placed.x(), 1e-9);
        EXPECT_NEAR(geometry.screen.y(), test.placed.y(), 1e-9);
        EXPECT_NEAR(geometry.screen.width(), test.placed.width(), 1e-9);
        EXPECT_NEAR(geometry.screen.height(), test.placed.height(), 1e-9);
        EXPECT_NEAR(geometry.cornerRadius, test.radius, 1e-9);
        EXPECT_NEAR(geometry.outerRadius, test.outerRadius, 1e-9);
        EXPECT_EQ(geometry.outer, geometry.screen.adjusted(-geometry.bezel, -geometry.bezel, geometry.bezel, geometry.bezel));
    }
    // The table computes its expected values with the same kind of formula as the code, so these
    // two lines tie them to plain numbers.
    EXPECT_NEAR(fittedWidth, 401.1, 0.05);
    EXPECT_NEAR(fittedWidth * 0.137, 54.9, 0.05);
    // The margins read left, top, right, bottom: the top takes 12 where the other sides take 16,
    // and full screen takes none.
    EXPECT_EQ(SimulatorScreenFrame::padding(false, 16), QMarginsF(16, 12, 16, 16));
    EXPECT_EQ(SimulatorScreenFrame::padding(true, 16), QMarginsF());
}

TEST(SimulatorSpinnerTest, TheHeadMovesATwelfthOfASecondAndTheSpokesBehindFadeToAFifth)
{
    EXPECT_EQ(SimulatorSpinner::headAt(0), 0);
    // The small addition puts the time just past the step, so rounding in 1.0 / 12 cannot leave
    // the head on the spoke before.
    EXPECT_EQ(SimulatorSpinner::headAt(1.0 / 12 + 1e-6), 1);
    EXPECT_EQ(SimulatorSpinner::headAt(11.5 / 12), 11);
    EXPECT_EQ(SimulatorSpinner::headAt(1 + 1e-6), 0) << "once round per second";
    EXPECT_DOUBLE_EQ(SimulatorSpinner::opacityOf(5, 5), 1);
    // A spoke loses a twelfth for each step it lies behind the head, counted round the circle of
    // twelve. Spoke 4 is one behind 5 and gets 11/12. Spoke 7 is ten behind, which would give
    // 2/12, so the floor of 0.2 applies.
    EXPECT_DOUBLE_EQ(SimulatorSpinner::opacityOf(4, 5), 11.0 / 12);
    EXPECT_DOUBLE_EQ(SimulatorSpinner::opacityOf(7, 5), 0.2) << "ten behind";
    EXPECT_DOUBLE_EQ(SimulatorSpinner::opacityOf(6, 5), 0.2) << "eleven behind";
}

TEST(LocalSimulatorZoomTest, TheColumnGrowsFromNinetyTwoPercentAndLeavesNoEffectOnceArrived)
{
    QWidget column;
    column.resize(100, 200);
    column.show();
    // The zoom goes away by itself when it has arrived. The QPointer turns null at that moment,
    // which is what the wait below watches for, where a raw pointer would dangle.
    QPointer<LocalSimulatorZoom> zoom = LocalSimulatorZoom::arrive(&column);
    EXPECT_EQ(column.graphicsEffect(), zoom.data());
    EXPECT_DOUBLE_EQ(zoom->scale(), 0.92);
    EXPECT_TRUE(zoom->isArriving());
    EXPECT_TRUE(testsupport::waitUntil([&] { return zoom.isNull(); })) << "the zoom stays on the live screen";
    EXPECT_EQ(column.graphicsEffect(), nullptr);
}

TEST(LocalSimulatorZoomTest, AClosingPaneShrinksToNinetyTwoPercentAndFadesOutAndStaysSoUntilTakenOff)
{
    QWidget pane;
    pane.resize(100, 200);
    pane.show();
    // Unlike an arriving zoom, this one stays on the widget at its end state. If it removed
    // itself, the pane would be drawn at full size again until its owner hides it.
    QPointer<LocalSimulatorZoom> zoom = LocalSimulatorZoom::leave(&pane);
    EXPECT_EQ(pane.graphicsEffect(), zoom.data());
    EXPECT_DOUBLE_EQ(zoom->scale(), 1) << "it leaves from its own size";
    EXPECT_FALSE(zoom->isArriving());
    EXPECT_TRUE(testsupport::waitUntil([&] { return zoom->share() == 0; })) << "the pane never went";
    EXPECT_DOUBLE_EQ(zoom->scale(), 0.92);
    // Gives a removal that was only queued the chance to happen before the effect is checked once
    // more.
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.graphicsEffect(), zoom.data()) << "a gone pane showed again before its owner hid it";
}

// The menu as lines: "[Section]", a row's title with " ✓" when checked, a
// submenu's title with ">" and its rows indented.
QStringList linesOf(const QMenu& menu, const QString& indent = {})
{
    QStringList lines;
    for (QAction* action : menu.actions()) {
        // The tick is read from the row's icon, not from its checked state: a row with any icon
        // counts as the current one.
        const QString mark = action->icon().isNull() ? QString() : QStringLiteral(" ✓");
        if (action->isSeparator())
            lines.append(indent + QStringLiteral("[") + action->text() + QStringLiteral("]"));
        else if (action->menu()) {
            lines.append(indent + action->text() + QStringLiteral(" >") + mark);
            lines.append(linesOf(*action->menu(), indent + QStringLiteral("  ")));
        } else
            lines.append(indent + action->text() + mark);
    }
    return lines;
}

// Built around the picker's limits. Nine iPhones are one more than a family lists directly. iPad
// Pro has two runtimes above a minimum of 17.0 and one below it, and iPad Old has only one below,
// so it should vanish altogether.
SimulatorCatalog pickerCatalog()
{
    SimulatorCatalog catalog;
    for (int index = 1; index <= 9; ++index)
        catalog.models.push_back({QStringLiteral("phone-%1").arg(index), QStringLiteral("iPhone %1").arg(index),
                                  SimulatorFamily::iPhone, {{QStringLiteral("ios-18-0"), QStringLiteral("18.0")}}});
    catalog.models.push_back({"pad-pro", "iPad Pro", SimulatorFamily::iPad,
                              {{"ios-17-10", "17.10"}, {"ios-17-2", "17.2"}, {"ios-16-4", "16.4"}}});
    catalog.models.push_back({"pad-old", "iPad Old", SimulatorFamily::iPad, {{"ios-16-4", "16.4"}}});
    return catalog;
}

// A model with one usable runtime is a single row that names it, while one with several becomes a
// submenu. The tick appears both on the current runtime and on the model that holds it, so it can
// be found from the top level.
TEST(LocalSimulatorPickerTest, EachFamilyListsEightRowsThenMoreAndOnlyRuntimesAtTheMinimum)
{
    QMenu menu;
    std::vector<SimulatorPick> picked;
    const SimulatorPick current{"pad-pro", "ios-17-2", "iPad Pro", SimulatorFamily::iPad};
    LocalSimulatorPicker::fill(menu, pickerCatalog(), current, QStringLiteral("17.0"),
                               [&](const SimulatorPick& pick) { picked.push_back(pick); });
    const QStringList expected = {
        "[iPhone]",          "iPhone 1, iOS 18.0", "iPhone 2, iOS 18.0", "iPhone 3, iOS 18.0", "iPhone 4, iOS 18.0",
        "iPhone 5, iOS 18.0", "iPhone 6, iOS 18.0", "iPhone 7, iOS 18.0", "iPhone 8, iOS 18.0", "More >",
        "  iPhone 9, iOS 18.0", "[iPad]",          "iPad Pro > ✓",        "  iOS 17.10",         "  iOS 17.2 ✓",
    };
    EXPECT_EQ(linesOf(menu), expected) << linesOf(menu).join("\n").toStdString();

    // Counted at the top level only: the iPhone section is 0, its eight rows 1 to 8, More 9, the
    // iPad section 10 and iPad Pro 11. The ninth iPhone sits inside More and takes no index here.
    QMenu* ipadPro = menu.actions()[11]->menu();
    ASSERT_TRUE(ipadPro);
    // The runtime that is already current is chosen first, then the other one, in the order of the
    // expected picks.
    ipadPro->actions()[1]->trigger();
    ipadPro->actions()[0]->trigger();
    const std::vector<SimulatorPick> expectedPicks = {current, {"pad-pro", "ios-17-10", "iPad Pro", SimulatorFamily::iPad}};
    EXPECT_EQ(picked, expectedPicks) << "the current pick counts as a choice too";
}

TEST(LocalSimulatorPickerTest, TheLabelNamesThePickAndAnEmptyCatalogGivesEmptySections)
{
    // The catalog holds no models, so the label can come only from the pick itself.
    LocalSimulatorPicker picker(SimulatorCatalog{}, {"phone-1", "ios-18-0", "iPhone 16 Pro", SimulatorFamily::iPhone},
                                std::nullopt);
    EXPECT_EQ(picker.text(), "iPhone 16 Pro");
    EXPECT_EQ(picker.accessibleName(), "Simulator: iPhone 16 Pro");
    ASSERT_TRUE(picker.menu());
    EXPECT_EQ(linesOf(*picker.menu()), QStringList({"[iPhone]", "[iPad]"}));
}

// The column holds a plain pointer to the session and functions that use the strokes. It is
// declared last, so it is destroyed before either of them.
class LocalSimulatorColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QImage screen(402, 874, QImage::Format_ARGB32);
        screen.fill(QColor(20, 90, 200));
        session = std::make_unique<tests::FakeLocalSimulatorSession>(
            SimulatorPick{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone}, screen, QStringLiteral("UDID-1"));
        AnnotationStrokesBinding binding;
        binding.read = [this] { return strokes; };
        binding.write = [this](const QList<SimulatorAnnotationStroke>& drawn) { strokes = drawn; };
        column = std::make_unique<LocalSimulatorColumn>(session.get(), binding,
                                                        LocalSimulatorStage::Services{[](const QString&, duzudevi::Json) {}});
        column->setBottomPadding(16);
        // Without the padding of 16 at the left, right and bottom and 12 at the top, 532 by 928
        // leaves a room of 500 by 900. That is the first case of the geometry table, so the same
        // 401 by 872 screen is expected.
        column->resize(532, 928);
        column->show();
    }

    std::unique_ptr<tests::FakeLocalSimulatorSession> session;
    QList<SimulatorAnnotationStroke> strokes;
    std::unique_ptr<LocalSimulatorColumn> column;
};

TEST_F(LocalSimulatorColumnTest, TheStageFillsTheFramedScreenAndTheEndedReasonShowsOverIt)
{
    const QRect screen = column->screenFrame();
    // The frame is in whole pixels while the fitted width is about 401.1, hence the tolerance of
    // one.
    EXPECT_NEAR(screen.width(), 401, 1);
    EXPECT_EQ(screen.height(), 872);
    EXPECT_EQ(column->stage()->size(), screen.size());
    const QImage painted = column->grab().toImage();
    EXPECT_EQ(painted.pixelColor(screen.center()), QColor(20, 90, 200));
    // With a corner radius of about 55, a point 2 in from both sides lies outside the curve, so it
    // must not show the screen's colour.
    EXPECT_NE(painted.pixelColor(screen.topLeft() + QPoint(2, 2)), QColor(20, 90, 200)) << "the corner is not rounded";
    EXPECT_FALSE(column->endedLabel()->isVisible());

    session->setEndedReason(QStringLiteral("The simulator service stopped."));
    EXPECT_TRUE(column->endedLabel()->isVisible());
    EXPECT_EQ(column->endedLabel()->text(), "The simulator service stopped.");

    session->applyScreen(QStringLiteral("rot90"), QSizeF(874, 402));
    EXPECT_GT(column->screenFrame().width(), column->screenFrame().height()) << "the frame turns with the screen";
}

TEST_F(LocalSimulatorColumnTest, AFailedTurnShowsTheServicesSentenceUntilTheScreenChanges)
{
    session->answerRotations(QStringLiteral("The simulator is not attached."));
    // Runs the rotation to its end, so the refusal has already been delivered when the label is
    // read. It uses the same label as an ended session, but a later change of the screen clears
    // it.
    testsupport::runTask(session->rotate());
    EXPECT_TRUE(column->endedLabel()->isVisible());
    EXPECT_EQ(column->endedLabel()->text(), "The simulator is not attached.");
    session->applyScreen(QStringLiteral("rot90"), QSizeF(874, 402));
    EXPECT_FALSE(column->endedLabel()->isVisible()) << "the screen turned after all";
}

TEST_F(LocalSimulatorColumnTest, AnnotationHandsThePointerToTheOverlayAndStrokesStayVisibleAfterwards)
{
    EXPECT_FALSE(column->annotationOverlay()->isVisible());
    column->setAnnotationMode(true);
    EXPECT_TRUE(column->annotationOverlay()->isVisible());
    // While annotating, the overlay takes the mouse and the stage must not, or a drawn stroke
    // would also be sent as a touch.
    EXPECT_FALSE(column->stage()->takesInput());
    EXPECT_FALSE(column->annotationOverlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    SimulatorAnnotationOverlay* overlay = column->annotationOverlay();
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(200, 200));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(strokes.size(), 1);

    // Leaving the mode only gives the pointer back to the stage. The overlay stays visible while
    // there are strokes, but lets the mouse pass through.
    column->setAnnotationMode(false);
    EXPECT_TRUE(column->stage()->takesInput());
    EXPECT_TRUE(overlay->isVisible()) << "the strokes went before the owner emptied them";
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    strokes.clear();
    // The strokes were emptied behind the column's back. It has no other way to learn of that, so
    // whoever changes them outside has to call this.
    column->strokesChanged();
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(LocalSimulatorColumnTest, AFullFlashWhitensTheScreenTheSpinnerShowsWhileStartingAndFullScreenHasItsExit)
{
    // Taken before full screen is switched on, since that moves the frame. Both flash checks look
    // at the centre of this one.
    const QRect screen = column->screenFrame();
    column->setFlashOpacity(1);
    EXPECT_EQ(column->grab().toImage().pixelColor(screen.center()), QColor(Qt::white));
    column->setFlashOpacity(0);
    EXPECT_EQ(column->grab().toImage().pixelColor(screen.center()), QColor(20, 90, 200));

    EXPECT_FALSE(column->spinner()->isVisible());
    column->setStarting(true);
    EXPECT_TRUE(column->spinner()->isVisible());

    EXPECT_FALSE(column->exitFullScreenButton()->isVisible());
    column->setFullScreen(true);
    // The whole column height of 928 is used. The matching width, 402 * 928 / 874 or about 427,
    // still fits into 532, so height remains the limit.
    EXPECT_EQ(column->screenFrame().height(), 928) << "no bezel and no padding";
    ASSERT_TRUE(column->exitFullScreenButton()->isVisible());
    EXPECT_EQ(column->exitFullScreenButton()->accessibleName(), "Exit Full Screen");
    QSignalSpy exits(column.get(), &LocalSimulatorColumn::exitFullScreenRequested);
    QTest::mouseClick(column->exitFullScreenButton(), Qt::LeftButton);
    EXPECT_EQ(exits.size(), 1);
}

} // namespace
} // namespace vosk::local_simulator_column_tests
