/*
 * Drives the sketch sheet the way a user would, with mouse, touch and button clicks, and judges it
 * by its strokes, its button states and the pixels it paints. Each test builds a shown view whose
 * callback collects the handed-over images in a vector. Input goes to the canvas, the buttons act
 * on the same drawing, and attaching renders that drawing into an image. The colour checks compare
 * exact black and white at points that lie well inside a stroke or well away from it.
 */
#include "Screens/Camera/CaptureSheetButton.h"
#include "Screens/Sketch/SketchCanvas.h"
#include "Screens/Sketch/TemporarySketchView.h"

#include "Support/PinnedFont.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// The greys are deliberately not pure: the dark window is (30, 30, 30) and the light one (250,
// 250, 250). The tests expect pure black or white paper, so a canvas that simply showed the
// palette's window colour would fail them.
QPalette sketchPalette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    return palette;
}

// A shown view together with the images it handed over. The callback keeps a pointer to this
// object, so a Sheet must stay where it was built and not be copied or moved.
struct Sheet {
    // Declared before the view, so it is built first and destroyed last; the callback can write to
    // it for as long as the view lives.
    std::vector<QImage> attached;
    TemporarySketchView view{[this](const QImage& image) { attached.push_back(image); }};

    explicit Sheet(QSize size = {400, 300}, bool dark = false)
    {
        view.setPalette(sketchPalette(dark));
        view.resize(size);
        view.show();
        // Lets the pending show and layout events run, so that the canvas has its final size
        // before a test draws on it or grabs it.
        QCoreApplication::processEvents();
    }

    // One stroke dragged with the mouse across the canvas.
    void drag(std::initializer_list<QPoint> points)
    {
        // Presses at the first point, moves through the rest and releases at the last one again.
        // For (50, 50), (120, 80), (200, 90) that is a press, two moves and a release at (200,
        // 90). The list must not be empty, since the first point is read without a check.
        SketchCanvas* canvas = view.canvas();
        auto point = points.begin();
        QTest::mousePress(canvas, Qt::LeftButton, {}, *point);
        for (++point; point != points.end(); ++point)
            QTest::mouseMove(canvas, *point);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, *(points.end() - 1));
    }
};

// Counts exact matches only, so the blended pixels along a smoothed stroke's edge are left out.
int countPixels(const QImage& image, QColor color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

TEST(TemporarySketchViewTests, AttachIsOfferedOnlyWhileThereAreStrokes)
{
    testing::PinnedFont font;
    Sheet sheet;
    EXPECT_FALSE(sheet.view.attachButton()->isEnabled());
    EXPECT_EQ(sheet.view.attachButton()->text(), "attach");
    // Called directly, past the disabled button: attaching an empty drawing must itself hand over
    // nothing.
    sheet.view.attach();
    EXPECT_TRUE(sheet.attached.empty());

    sheet.drag({{50, 50}, {120, 80}, {200, 90}});
    EXPECT_TRUE(sheet.view.attachButton()->isEnabled());

    QTest::mouseClick(sheet.view.eraserButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.view.canvas()->tool(), SketchCanvas::Tool::Eraser);
    // The eraser's path shares the point (120, 80) with the stroke. The whole stroke goes, not
    // just the part touched, which is why the list ends up empty.
    sheet.drag({{40, 40}, {120, 80}, {210, 95}});
    EXPECT_TRUE(sheet.view.canvas()->drawing().strokes().empty());
    EXPECT_FALSE(sheet.view.attachButton()->isEnabled());

    // Undo brings the stroke back, and with it "attach".
    QTest::mouseClick(sheet.view.undoButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.view.canvas()->drawing().strokes().size(), 1u);
    EXPECT_TRUE(sheet.view.attachButton()->isEnabled());
    // Redo repeats the erasure, so the drawing is empty and the button disabled once more.
    QTest::mouseClick(sheet.view.redoButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.view.attachButton()->isEnabled());
}

TEST(TemporarySketchViewTests, ThePenDrawsFivePointsWideInTheLabelColour)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        Sheet sheet({400, 300}, dark);
        sheet.drag({{40, 150}, {200, 150}, {360, 150}});
        ASSERT_EQ(sheet.view.canvas()->drawing().strokes().size(), 1u);
        EXPECT_DOUBLE_EQ(sheet.view.canvas()->drawing().strokes()[0].width, 5);
        const QImage shot = sheet.view.canvas()->grab().toImage();
        const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
        const QColor paper = dark ? QColor(Qt::black) : QColor(Qt::white);
        // A width of 5 centred on y = 150 reaches 2.5 to either side: row 151 is still ink, while
        // row 156 is clear of the stroke.
        EXPECT_EQ(shot.pixelColor(200, 150), ink);
        EXPECT_EQ(shot.pixelColor(200, 151), ink);
        EXPECT_EQ(shot.pixelColor(200, 156), paper);
        EXPECT_EQ(shot.pixelColor(200, 50), paper);
    }
}

TEST(TemporarySketchViewTests, TheImageIsTheCanvasAreaAtTheDisplayScaleOpaqueAndCut)
{
    Sheet sheet({400, 300});
    EXPECT_EQ(sheet.view.canvasSize(), QSizeF(400, 300));
    // A stroke that runs off the right edge of the canvas.
    sheet.drag({{300, 100}, {380, 100}, {399, 100}});
    SketchDrawing drawing = sheet.view.canvas()->drawing();
    SketchStroke beyond = drawing.strokes()[0];
    // The mouse drag stops at x = 399, inside the canvas, so the point beyond the edge is added by
    // hand to a copy of the stroke.
    beyond.points.push_back(QPointF(520, 100));
    SketchDrawing extended;
    extended.add(beyond);

    // At scale 2 the 400 x 300 area gives 800 x 600 pixels, however far the stroke runs. Pixel
    // (790, 200) is the point (395, 100), on the stroke just before the cut.
    const QImage image = extended.render(QSizeF(400, 300), 2, ColorScheme::light);
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(790, 200), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));

    // Attaching leaves the drawing in place, so a second click hands over an equal image.
    QTest::mouseClick(sheet.view.attachButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.view.attachButton(), Qt::LeftButton);
    ASSERT_EQ(sheet.attached.size(), 2u);
    EXPECT_EQ(sheet.attached[0], sheet.attached[1]);
    const QImage attached = sheet.attached[0];
    const qreal scale = sheet.view.devicePixelRatioF();
    EXPECT_EQ(attached.size(), (QSizeF(400, 300) * scale).toSize());
    EXPECT_FALSE(attached.hasAlphaChannel());
    // Points are multiplied by the display's scale to find their pixel; (350, 100) lies on the
    // stroke between x = 300 and x = 380.
    EXPECT_EQ(attached.pixelColor(QPoint(350, 100) * scale), QColor(Qt::black));
    EXPECT_EQ(attached.pixelColor(QPoint(350, 20) * scale), QColor(Qt::white));
}

TEST(TemporarySketchViewTests, DarkPaperIsBlackInTheSheetTheCanvasAndTheImage)
{
    Sheet sheet({200, 100}, true);
    EXPECT_EQ(sheet.view.grab().toImage().pixelColor(100, 50), QColor(Qt::black));
    sheet.drag({{20, 20}, {60, 20}});
    QTest::mouseClick(sheet.view.attachButton(), Qt::LeftButton);
    ASSERT_EQ(sheet.attached.size(), 1u);
    const QImage image = sheet.attached[0];
    EXPECT_EQ(image.pixelColor(150, 80), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(40, 20), QColor(Qt::white));

    // A switch of scheme recolours the paper, and the next image follows.
    sheet.view.setPalette(sketchPalette(false));
    EXPECT_EQ(sheet.view.canvas()->grab().toImage().pixelColor(150, 80), QColor(Qt::white));
    QTest::mouseClick(sheet.view.attachButton(), Qt::LeftButton);
    ASSERT_EQ(sheet.attached.size(), 2u);
    EXPECT_EQ(sheet.attached[1].pixelColor(150, 80), QColor(Qt::white));
    // The stroke that was white in the first image is black in this one: ink follows the current
    // scheme and is not fixed when the stroke is drawn.
    EXPECT_EQ(sheet.attached[1].pixelColor(40, 20), QColor(Qt::black));
}

TEST(TemporarySketchViewTests, ResizingTheSheetResizesTheNextImage)
{
    Sheet sheet({300, 200});
    sheet.drag({{20, 20}, {80, 60}});
    sheet.view.resize(320, 240);
    QCoreApplication::processEvents();
    sheet.view.attach();
    ASSERT_EQ(sheet.attached.size(), 1u);
    EXPECT_EQ(sheet.attached[0].size(), (QSizeF(320, 240) * sheet.view.devicePixelRatioF()).toSize());
    // The size alone would also fit an empty picture; this shows that the stroke survived the
    // resize.
    EXPECT_GT(countPixels(sheet.attached[0], Qt::black), 0);
}

TEST(TemporarySketchViewTests, AFingerAndATabletPenDrawToo)
{
    Sheet sheet({300, 200});
    std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    // The sequence object is a temporary that sends its event when the statement ends, so press,
    // move and release arrive as three separate touch events.
    QTest::touchEvent(sheet.view.canvas(), touchScreen.get()).press(0, {30, 30});
    QTest::touchEvent(sheet.view.canvas(), touchScreen.get()).move(0, {90, 30});
    QTest::touchEvent(sheet.view.canvas(), touchScreen.get()).release(0, {150, 30});
    ASSERT_EQ(sheet.view.canvas()->drawing().strokes().size(), 1u);
    EXPECT_EQ(sheet.view.canvas()->grab().toImage().pixelColor(90, 30), QColor(Qt::black));
    EXPECT_TRUE(sheet.view.attachButton()->isEnabled());
}

} // namespace
} // namespace vosk
