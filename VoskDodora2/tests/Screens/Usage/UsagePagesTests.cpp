/*
 * Drives the UsagePages container with two plain coloured pages and checks which one shows, where
 * each stands and how tall the frame is. The fixture hands over two factories; when the container
 * calls them, the pages and the navigation callbacks they receive are stored for the test to use.
 * Virtual time steps through the slides: a short advance looks at the middle of a movement and a 2
 * s advance at its end.
 */
#include "Screens/Usage/UsagePages.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/AnimatedHeight.h"
#include "Support/VirtualTime.h"

#include <QCoreApplication>

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using vosk::AnimatedHeight;
using vosk::UsagePages;

namespace {

// A page of a given height in one colour, with the action it was handed.
struct Page {
    QWidget* widget = nullptr;
    QWidget* block = nullptr;
    std::function<void()> action;
};

// The block alone decides the page's height, since the layout has no margins. Changing the block's
// fixed height later therefore acts like content that grows or shrinks. Without autoFillBackground
// the palette colour would not be painted, and the pixel checks would have nothing to find.
Page makePage(int height, QColor color)
{
    Page page;
    page.widget = new QWidget;
    auto* layout = new QVBoxLayout(page.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    page.block = new QWidget(page.widget);
    page.block->setAutoFillBackground(true);
    QPalette palette = page.block->palette();
    palette.setColor(QPalette::Window, color);
    page.block->setPalette(palette);
    page.block->setFixedHeight(height);
    layout->addWidget(page.block);
    return page;
}

class UsagePagesTest : public ::testing::Test {
protected:
    // The setting is shared by the whole process, so it is switched back here, which also happens
    // when an assertion ends a test early.
    ~UsagePagesTest() override { vosk::ReducedMotion::shared().setOn(false); }

    // The factories capture the fixture and fill usage and context when the container calls them,
    // so a test must build the container before it reads either. The stored action is the
    // container's own callback: calling usage.action() navigates as a click inside that page
    // would.
    std::unique_ptr<UsagePages> pages(bool hasUsage, int usageHeight, int contextHeight)
    {
        return std::make_unique<UsagePages>(
            hasUsage,
            [this, usageHeight](std::function<void()> openContext) {
                usage = makePage(usageHeight, Qt::red);
                usage.action = std::move(openContext);
                return usage.widget;
            },
            [this, contextHeight](std::function<void()> back) {
                context = makePage(contextHeight, Qt::blue);
                context.action = std::move(back);
                return context.widget;
            });
    }

    // Keeps Qt's animation timer on virtual time between one slide and the next.
    vosk::testing::VirtualTime clock;
    Page usage;
    Page context;
};

} // namespace

TEST_F(UsagePagesTest, WithoutAUsagePageTheContextPageShowsAloneWithNoWayBack)
{
    const auto container = pages(false, 100, 150);
    container->show();
    EXPECT_TRUE(container->showsContext());
    EXPECT_EQ(container->usagePage(), nullptr);
    EXPECT_FALSE(context.action) << "no back action";
    // With no usage page both calls must change nothing, or the container would slide to a page
    // that does not exist.
    container->openContext();
    container->back();
    EXPECT_TRUE(container->showsContext());
    EXPECT_EQ(container->size(), QSize(320, 150));
}

TEST_F(UsagePagesTest, OpeningTheContextSlidesBothPagesAndTheHeightOnOneSpring)
{
    const auto container = pages(true, 120, 300);
    container->show();
    EXPECT_FALSE(container->showsContext());
    EXPECT_EQ(container->size(), QSize(320, 120)) << "measured at once, not the initial 200";
    EXPECT_TRUE(usage.widget->isVisible());
    EXPECT_FALSE(context.widget->isVisible());

    usage.action();
    EXPECT_TRUE(container->showsContext());
    // 80 ms falls inside the slide: both pages are off their resting places and the height lies
    // strictly between 120 and 300.
    clock.advance(80ms);
    EXPECT_LT(usage.widget->x(), 0) << "the usage page leaves to the leading edge";
    EXPECT_GT(context.widget->x(), 0) << "the context page comes from the trailing edge";
    EXPECT_LT(context.widget->x(), 320);
    EXPECT_GT(container->height(), 120);
    EXPECT_LT(container->height(), 300);
    clock.advance(2s);
    EXPECT_EQ(context.widget->x(), 0);
    EXPECT_FALSE(usage.widget->isVisible());
    EXPECT_EQ(container->height(), 300);
    // Row 290 is near the bottom of the 300-pixel frame and below the usage page's 120, so blue
    // there means that the context page fills the grown height.
    const QImage shown = container->grab().toImage();
    EXPECT_EQ(shown.pixelColor(160, 290), QColor(Qt::blue));

    ASSERT_TRUE(context.action) << "a way back";
    context.action();
    clock.advance(80ms);
    EXPECT_GT(context.widget->x(), 0) << "the context page leaves to the trailing edge";
    EXPECT_LT(usage.widget->x(), 0) << "the usage page comes back from the leading edge";
    clock.advance(2s);
    EXPECT_EQ(usage.widget->x(), 0);
    EXPECT_FALSE(context.widget->isVisible());
    EXPECT_EQ(container->height(), 120);
}

TEST_F(UsagePagesTest, APageThatGrowsIsFollowedAndWhatDoesNotFitIsCutAtTheBottom)
{
    const auto container = pages(true, 120, 300);
    container->show();
    // The page on screen asks for its new height itself.
    usage.block->setFixedHeight(260);
    clock.advance(60ms);
    EXPECT_GT(container->height(), 120);
    EXPECT_LT(container->height(), 260);
    // The page takes its full 260 at once and only the frame around it animates, so its content is
    // not laid out again at each step.
    EXPECT_EQ(usage.widget->height(), 260) << "the page keeps its height while the frame moves";
    EXPECT_EQ(container->grab().height(), container->height());
    clock.advance(2s);
    EXPECT_EQ(container->height(), 260);

    // Never taller than 520: the rest of a longer page is cut off.
    usage.block->setFixedHeight(800);
    container->measure();
    clock.advance(2s);
    EXPECT_EQ(container->height(), UsagePages::maximumHeight);
    const QImage shown = container->grab().toImage();
    EXPECT_EQ(shown.height(), UsagePages::maximumHeight);
    // The last visible row is still the page's red, so the 800-pixel page is cut at 520 and not
    // squeezed or followed by a gap.
    EXPECT_EQ(shown.pixelColor(160, UsagePages::maximumHeight - 1), QColor(Qt::red));

    // The lower limit: a page that asks for 10 pixels still gets the minimum height.
    usage.block->setFixedHeight(10);
    container->measure();
    clock.advance(2s);
    EXPECT_EQ(container->height(), AnimatedHeight::minimumHeight);
}

TEST_F(UsagePagesTest, WithLessMotionThePagesSwitchAtOnce)
{
    vosk::ReducedMotion::shared().setOn(true);
    const auto container = pages(true, 120, 300);
    container->show();
    container->openContext();
    // The virtual clock is not advanced here, so the switch may depend on events alone and not on
    // animation time.
    QCoreApplication::processEvents();
    EXPECT_FALSE(usage.widget->isVisible());
    EXPECT_EQ(context.widget->x(), 0);
    EXPECT_EQ(container->height(), 300);
}
