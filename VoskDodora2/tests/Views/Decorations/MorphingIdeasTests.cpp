/*
 * Tests the morphing decoration at two levels: the renderer, which turns a timing frame into an
 * image of ink and clear pixels, and the widget, which picks the frame from a ticker and draws it
 * with a caption. Renderer tests pass in frames by hand and compare pixel sets, bounds and counts.
 * Widget tests share a fixture whose ticker runs on a manual clock, so moments are reached by
 * advancing it and no real time passes. The last test checks the layout arithmetic without a
 * widget.
 */
#include "Views/Animation/FrameTicker.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Decorations/MorphingIdea.h"
#include "Views/Decorations/MorphingIdeas.h"
#include "Views/Decorations/MorphingIdeasRenderer.h"

#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QAccessible>
#include <QImage>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

using namespace std::chrono_literals;
using duzudevi::Date;
using vosk::FrameTicker;
using vosk::MorphingIdeas;
using vosk::MorphingIdeasRenderer;
namespace Timing = vosk::MorphingIdeasTiming;

// Opaque, so its value is the same premultiplied or not and can be compared with raw pixels.
const QColor gray5(229, 229, 234);

// The colours an image holds, as premultiplied pixels.
std::set<QRgb> coloursOf(const QImage& image)
{
    // In the premultiplied format every fully transparent pixel is 0, so clear areas count as one
    // colour whatever they were painted with.
    std::set<QRgb> colours;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            colours.insert(pixels.pixel(x, y));
    return colours;
}

// The bounds of the inked (non-transparent) pixels.
QRect inkBounds(const QImage& image)
{
    // Starts as a null rectangle, which a union ignores; an image without ink therefore gives an
    // empty result.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int inkCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    return count;
}

// The frame of an idea at rest: no progress, and its own caption. The next idea wraps round, so
// idea 9 gives {9, 0, 0, 9}.
Timing::Frame stillFrame(int idea)
{
    return {idea, (idea + 1) % Timing::ideaCount, 0, idea};
}

} // namespace

TEST(MorphingIdeasRenderer, EveryIdeaComesOutInTheInkColourOnAClearGround)
{
    vosk::testing::PinnedFont font;
    MorphingIdeasRenderer renderer;
    // Compared for equality, so an image must hold both values and nothing between them: a blank
    // image fails, and so does one with softened edges.
    const std::set<QRgb> inkOrClear{0, gray5.rgb()};
    for (int idea = 0; idea < Timing::ideaCount; ++idea) {
        const QImage image = renderer.render({231, 143}, 1, stillFrame(idea), gray5);
        EXPECT_EQ(image.size(), QSize(231, 143));
        EXPECT_EQ(coloursOf(image), inkOrClear) << "idea " << idea << " draws every glyph, in one colour";
    }
    // The middle of a morph: both ideas under the largest blur run together.
    const QImage morphing = renderer.render({231, 143}, 2, {4, 5, 0.5, 5}, gray5);
    // The second argument is a pixel scale: 231 by 143 at 2 gives 462 by 286.
    EXPECT_EQ(morphing.size(), QSize(462, 286));
    EXPECT_EQ(coloursOf(morphing), inkOrClear);
}

TEST(MorphingIdeasRenderer, TheBlurMeltsTheGlyphsTogetherAndTheStillPhaseIsCrisp)
{
    vosk::testing::PinnedFont font;
    MorphingIdeasRenderer renderer;
    // Idea 1: a symbol and a word side by side with a gap between them.
    const QImage still = renderer.render({231, 143}, 1, {1, 2, 0, 1}, gray5);
    const QImage atHalf = renderer.render({231, 143}, 1, {1, 2, 0.5, 2}, gray5);
    EXPECT_NE(inkCount(still), inkCount(atHalf));
    // Halfway the blurred blobs fill in the thin strokes' gaps and lose the
    // fine detail: the picture differs from the two crisp ideas over it.
    const QImage nextStill = renderer.render({231, 143}, 1, {2, 3, 0, 2}, gray5);
    EXPECT_NE(atHalf, still);
    EXPECT_NE(atHalf, nextStill);
}

TEST(MorphingIdeasRenderer, ShrinksIntoASmallCanvasAndCentresWithoutEnlargingInALargeOne)
{
    vosk::testing::PinnedFont font;
    MorphingIdeasRenderer renderer;
    const Timing::Frame calendar = stillFrame(7);
    const QRect design = inkBounds(renderer.render({231, 143}, 1, calendar, gray5));
    ASSERT_FALSE(design.isEmpty());
    // The canvas is 200 wider and 100 higher than the design, so centring moves the ink by half of
    // each, (100, 50), and any enlarging would change its size.
    const QRect large = inkBounds(renderer.render({431, 243}, 1, calendar, gray5));
    EXPECT_EQ(large, design.translated(100, 50)) << "same size, centred";
    // Only the height is short: 72 of 143 is a factor of about 0.5, and it must shrink the width
    // as well. The two pixels of tolerance allow for edges that land between pixels.
    const QRect half = inkBounds(renderer.render({231, 72}, 1, calendar, gray5));
    EXPECT_NEAR(half.width(), design.width() / 2.0, 2);
    EXPECT_NEAR(half.center().x(), 115, 2);
}

TEST(MorphingIdeasRenderer, BoxRadiusSpreadsLikeTheAskedBlur)
{
    EXPECT_EQ(MorphingIdeasRenderer::boxRadiusFor(0), 0);
    EXPECT_EQ(MorphingIdeasRenderer::boxRadiusFor(0.3), 0);
    EXPECT_EQ(MorphingIdeasRenderer::boxRadiusFor(9), 9);
    EXPECT_EQ(MorphingIdeasRenderer::boxRadiusFor(4.5), 4);
    // The two alphas lie on either side of the cut: 128 becomes full ink and 127 becomes clear.
    // The grey of the source is dropped, and at 100 it stays below both alphas, as a premultiplied
    // colour must.
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgba(100, 100, 100, 128));
    image.setPixel(1, 0, qRgba(100, 100, 100, 127));
    const QImage thresholded = MorphingIdeasRenderer::thresholded(image, gray5);
    EXPECT_EQ(thresholded.pixel(0, 0), gray5.rgb());
    EXPECT_EQ(thresholded.pixel(1, 0), 0u);
}

namespace {

// A decoration created at a moment between two grid points, whose time is
// the test's animation clock.
class MorphingIdeasTest : public ::testing::Test {
protected:
    // The dates and the wake-ups have to come from the same manual clock; with one of them on real
    // time, the ticker would wake at moments the test never reached.
    MorphingIdeasTest()
    {
        ticker.setClock(animationClock.dates(origin));
        ticker.setWakeSchedule(animationClock.schedule());
    }

    // The moment counts from the start of the clock, not from the last call, so calls must go
    // forward. Reaching 100 ms from zero takes six steps of 16 and a last one of 4, which lands
    // exactly on the moment.
    void advanceTo(std::chrono::milliseconds moment)
    {
        // In frames, as the display would.
        while (std::chrono::milliseconds(animationClock.now()) + 16ms < moment)
            animationClock.advance(16ms);
        animationClock.advance(moment - std::chrono::milliseconds(animationClock.now()));
    }

    vosk::testing::PinnedFont font;
    // Declared before the ticker and so destroyed after it, since the ticker takes its dates and
    // wake-ups from here. A decoration made in a test body is gone before both.
    vosk::testing::ManualAnimationClock animationClock;
    const Date origin = Date::fromSecondsSinceReference(7000.004);
    FrameTicker ticker;
};

} // namespace

TEST_F(MorphingIdeasTest, ShowsTheIdeasInTurnOnTheFrameGrid)
{
    MorphingIdeas ideas(ticker, origin);
    ideas.resize(400, 260);
    EXPECT_FALSE(ticker.isRunning()) << "nothing ticks before it is on screen";
    ideas.show();
    EXPECT_EQ(ticker.deliveredFrames(), 1) << "shown, it takes the frame of the moment";

    advanceTo(1000ms);
    EXPECT_EQ(ideas.frame(), stillFrame(0));
    EXPECT_EQ(ideas.caption(), QStringLiteral("Deep GitHub integration with support for local git"));

    // An idea holds for 1.4 s and then morphs for 1 s, with the caption changing halfway, at 1.9
    // s. So 1700 ms is in the first half with the old caption, 1950 ms just past the change, and
    // 2500 ms in the hold of the second idea.
    advanceTo(1700ms);
    EXPECT_EQ(ideas.frame().outgoing, 0);
    EXPECT_GT(ideas.frame().progress, 0);
    EXPECT_LT(ideas.frame().progress, 0.5);
    EXPECT_EQ(ideas.frame().caption, 0);

    advanceTo(1950ms);
    EXPECT_GT(ideas.frame().progress, 0.5);
    EXPECT_EQ(ideas.caption(), QStringLiteral("Create and preview web pages"));

    advanceTo(2500ms);
    EXPECT_EQ(ideas.frame(), stillFrame(1));

    ideas.hide();
    EXPECT_FALSE(ticker.isRunning()) << "a hidden decoration takes no frames";
}

TEST_F(MorphingIdeasTest, TakesNoFramesWhileAnIdeaHoldsAndWakesForTheNextMorph)
{
    MorphingIdeas ideas(ticker, origin);
    ideas.resize(400, 260);
    ideas.show();
    advanceTo(100ms);
    EXPECT_FALSE(ticker.isRunning()) << "the first idea holds still";
    // The running flag tells only about one moment; an unchanged count shows that no frame came in
    // between either.
    const std::int64_t framesWhileHolding = ticker.deliveredFrames();
    advanceTo(1300ms);
    EXPECT_EQ(ticker.deliveredFrames(), framesWhileHolding);

    advanceTo(1700ms);
    EXPECT_TRUE(ticker.isRunning()) << "the morph needs every frame";
    EXPECT_GT(ideas.frame().progress, 0);

    // By now the caption that changed at 1.9 s has finished rolling, which keeps the ticker going
    // longer than the morph itself. The next morph starts at 3.8 s, before the check at 4000 ms.
    advanceTo(3500ms);
    EXPECT_EQ(ideas.frame(), stillFrame(1));
    EXPECT_FALSE(ticker.isRunning()) << "the next idea holds with its caption settled";
    advanceTo(4000ms);
    EXPECT_TRUE(ticker.isRunning());
    EXPECT_GT(ideas.frame().progress, 0);
}

TEST_F(MorphingIdeasTest, DrawsOnlyInkAndClearPixelsWithTheGlyphInTheMiddle)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    // The window owns the decoration through its parent.
    auto* ideas = new MorphingIdeas(ticker, origin, &window);
    column->addWidget(ideas);
    window.resize(400, 300);
    window.show();
    advanceTo(500ms);

    const QImage shot = ideas->grab().toImage();
    const QImage& canvas = ideas->canvasImage();
    ASSERT_FALSE(canvas.isNull());
    EXPECT_EQ(coloursOf(canvas), (std::set<QRgb>{0, ideas->inkColour().rgb()}));

    // The code-hosting mark at 0.9 scale: its plate below the centre is ink.
    const MorphingIdeas::Layout layout = ideas->currentLayout();
    EXPECT_EQ(layout.canvas.height(), Timing::designHeight);
    // 200 is the middle of the 400-wide window, and 6/16 of 99 is about 37 points below the middle
    // of the canvas.
    const QPoint plate(200, int(layout.canvas.center().y() + 6.0 / 16 * 99));
    EXPECT_EQ(shot.pixelColor(plate).rgb(), ideas->inkColour().rgb());
    EXPECT_NE(shot.pixelColor(2, 2).rgb(), ideas->inkColour().rgb());

    // Clicks go to what lies beneath, and assistive technology skips it.
    EXPECT_EQ(window.childAt(200, 150), nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(ideas);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

TEST_F(MorphingIdeasTest, AWideViewRendersOnlyTheDesignWidthAndTheBlursReachCentred)
{
    MorphingIdeas ideas(ticker, origin);
    ideas.resize(1200, 400);
    ideas.show();
    advanceTo(500ms);
    const QImage shot = ideas.grab().toImage();
    // The image is the design width plus twice the largest blur on each side, not the 1200 of the
    // view. It must then be placed in the centre, which the pixel at x 600 checks.
    EXPECT_EQ(ideas.canvasImage().width(), int(Timing::designWidth + 4 * Timing::largestBlur));
    const MorphingIdeas::Layout layout = ideas.currentLayout();
    const QPoint plate(600, int(layout.canvas.center().y() + 6.0 / 16 * 99));
    EXPECT_EQ(shot.pixelColor(plate).rgb(), ideas.inkColour().rgb()) << "the mark is not in the middle";
}

TEST_F(MorphingIdeasTest, ADateBeforeTheStartShowsTheFirstIdeaStill)
{
    // The start lies 30 s ahead, so after 5 s the elapsed time is still negative, at about -25 s.
    MorphingIdeas ideas(ticker, origin.addingSeconds(30));
    ideas.resize(300, 240);
    ideas.show();
    advanceTo(5000ms);
    EXPECT_EQ(ideas.frame(), stillFrame(0));
}

TEST_F(MorphingIdeasTest, StandsStillWithReducedMotion)
{
    vosk::ReducedMotion& reducedMotion = vosk::ReducedMotion::shared();
    // The setting is shared by the whole process, so it is put back on the last line. The checks
    // between are the kind that carry on after a failure; one that returned early would leave the
    // setting changed for later tests.
    const bool wasOn = reducedMotion.isOn();
    reducedMotion.setOn(false);
    MorphingIdeas ideas(ticker, origin);
    ideas.resize(300, 240);
    ideas.show();
    advanceTo(2100ms);
    EXPECT_GT(ideas.frame().progress, 0);

    // Falls in the middle of the first morph. The widget has to drop to the outgoing idea at once,
    // without waiting for a frame.
    reducedMotion.setOn(true);
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_EQ(ideas.frame(), stillFrame(0)) << "the idea of the moment, without the morph";
    advanceTo(6000ms);
    EXPECT_EQ(ideas.frame(), stillFrame(0));

    reducedMotion.setOn(false);
    // Time went on while the motion was off: 6.1 s is two spans of 2.4 s plus 1.3 s, so idea 2 is
    // holding. At 6.5 s it is 1.7 s into its span and morphing.
    advanceTo(6100ms);
    EXPECT_EQ(ideas.frame(), stillFrame(2));
    advanceTo(6500ms);
    EXPECT_TRUE(ticker.isRunning());
    EXPECT_GT(ideas.frame().progress, 0) << "the morphs go on";
    reducedMotion.setOn(wasOn);
}

TEST(MorphingIdeasLayout, CentresAColumnOfTheDrawingUpToItsDesignHeightAndTheCaption)
{
    struct Case {
        QSizeF view;
        double captionHeight;
        QRectF canvas;
        QRectF caption;
    };
    // The drawing, a gap of 10 and the caption are centred as one column. In the first row 143 +
    // 10 + 20 = 173, so it starts at (400 - 173) / 2 = 113.5 and the caption at 266.5. In the
    // second only 70 remains for the drawing. In the third nothing does, and the column of 40
    // overhangs the view of 20 by 10 at each end. The caption keeps 32 at each side, and its width
    // stops at zero.
    const Case cases[] = {
        {{400, 400}, 20, {0, 113.5, 400, 143}, {32, 266.5, 336, 20}},
        {{300, 100}, 20, {0, 0, 300, 70}, {32, 80, 236, 20}},
        {{50, 20}, 30, {0, -10, 50, 0}, {32, 0, 0, 30}},
    };
    for (const Case& c : cases) {
        const MorphingIdeas::Layout layout = MorphingIdeas::layoutFor(c.view, c.captionHeight);
        EXPECT_EQ(layout.canvas, c.canvas) << c.view.width() << "×" << c.view.height();
        EXPECT_EQ(layout.caption, c.caption) << c.view.width() << "×" << c.view.height();
    }
}
