/*
 * Puts AccessoryBarSlot through showing, hiding, resizing and forgetting inside a real window, on
 * a clock the tests move by hand. A slot builds its bar from a model, grows or shrinks on a
 * spring, and keeps the last model for a while so that the bar can slide out with its content. The
 * stack's height follows its slots.
 */
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"

#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using Slot = AccessoryBarSlot<QString>;

// The expected heights add 16 to this, the gap above the bar, so a slot at rest is 56 high.
constexpr int barHeight = 40;

// A bar of a fixed height that says which model it was built for.
QWidget* labelBar(const QString& model)
{
    auto* label = new QLabel(model);
    label->setFixedHeight(barHeight);
    return label;
}

// Gives an empty string when the slot has no bar, so compare bar() with nullptr where that
// difference matters.
QString shownText(const Slot& slot)
{
    const auto* label = qobject_cast<const QLabel*>(slot.bar());
    return label ? label->text() : QString();
}

// A composer's stack of slots in a window, on virtual time: the springs
// and the slots' delayed forgetting move only when the test says so.
class AccessoryBarSlotTest : public ::testing::Test {
protected:
    AccessoryBarSlotTest()
    {
        window.resize(700, 400);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        stack = new ComposerAccessoryStack({}, &window);
        column->addWidget(stack);
        // The stretch takes the rest of the window, so the stack keeps the height its slots ask
        // for.
        column->addStretch();
    }

    // The slot runs its springs and delays on the schedule passed in here. The step of 0ms lets no
    // time pass, so the test sees the slot as it first appears.
    Slot* place(bool isShown, std::optional<QString> model)
    {
        auto* slot = new Slot(isShown, std::move(model), &labelBar, stack, time.schedule());
        stack->addSlot(slot);
        window.show();
        settle(0ms);
        return slot;
    }

    void settle(std::chrono::milliseconds step) { time.advance(step); }

    // The window is declared after the clock and so is destroyed first, taking the stack with it
    // while the clock still exists.
    PinnedFont font;
    VirtualTime time;
    QWidget window;
    ComposerAccessoryStack* stack = nullptr;
};

} // namespace

TEST_F(AccessoryBarSlotTest, ASlotThatComesWithAModelShowsItsBarAtOnce)
{
    Slot* slot = place(true, QStringLiteral("Out of allowance"));
    EXPECT_TRUE(slot->isBarVisible());
    EXPECT_EQ(slot->lastModel(), QStringLiteral("Out of allowance"));
    EXPECT_EQ(shownText(*slot), QStringLiteral("Out of allowance"));
    EXPECT_DOUBLE_EQ(slot->naturalHeight(), barHeight + 16);
    EXPECT_EQ(slot->height(), barHeight + 16) << "no growing in";
    EXPECT_DOUBLE_EQ(slot->barOpacity(), 1);
    // The slot is 700 - 32 = 668 wide, so a bar of 560 starts at (668 - 560) / 2 = 54.
    EXPECT_EQ(slot->bar()->geometry(), QRect(0, 16, 560, barHeight).translated((slot->width() - 560) / 2, 0));
    EXPECT_EQ(stack->height(), barHeight + 16);
    EXPECT_EQ(slot->width(), 700 - 2 * ComposerAccessoryStack::sideInset);
}

TEST_F(AccessoryBarSlotTest, ShowingGrowsTheSlotWhileTheBarFadesInAndRises)
{
    Slot* slot = place(true, std::nullopt);
    EXPECT_EQ(slot->height(), 0);
    EXPECT_EQ(slot->bar(), nullptr);
    // A slot without a bar lets the mouse through to what lies behind it, even though it is set to
    // be shown.
    EXPECT_TRUE(slot->testAttribute(Qt::WA_TransparentForMouseEvents));

    slot->setModel(QStringLiteral("Sign in"));
    EXPECT_EQ(shownText(*slot), QStringLiteral("Sign in")) << "the bar is built at once";
    settle(100ms);
    EXPECT_GT(slot->height(), 0);
    EXPECT_LT(slot->height(), barHeight + 16);
    EXPECT_GT(slot->barOpacity(), 0);
    EXPECT_LT(slot->barOpacity(), 1);
    EXPECT_GT(slot->barDrop(), 0);
    EXPECT_LT(slot->barDrop(), 24);
    // The drop is added to the resting place at 16, so the bar rises as the drop goes to 0.
    EXPECT_EQ(slot->bar()->y(), 16 + qRound(slot->barDrop()));
    EXPECT_FALSE(slot->testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps reach a bar that is shown";
    settle(1000ms);
    EXPECT_EQ(slot->height(), barHeight + 16);
    EXPECT_EQ(stack->height(), barHeight + 16);
    EXPECT_DOUBLE_EQ(slot->barDrop(), 0);
    EXPECT_DOUBLE_EQ(slot->barOpacity(), 1);
}

TEST_F(AccessoryBarSlotTest, ABarThatGoesAwaySlidesOutWithItsModelAndIsForgottenAfterSixTenthsOfASecond)
{
    Slot* slot = place(true, QStringLiteral("Local run"));
    slot->setModel(std::nullopt);
    EXPECT_FALSE(slot->isBarVisible());
    EXPECT_TRUE(slot->testAttribute(Qt::WA_TransparentForMouseEvents));
    settle(100ms);
    EXPECT_EQ(shownText(*slot), QStringLiteral("Local run")) << "sliding out with the model it had";
    EXPECT_LT(slot->height(), barHeight + 16);
    EXPECT_GT(slot->barDrop(), 0);
    // Together with the first step this makes 590ms, just short of the delay. The next 10ms reach
    // 600, and then both the model and its bar are gone.
    settle(490ms);
    EXPECT_EQ(slot->lastModel(), QStringLiteral("Local run"));
    settle(10ms);
    EXPECT_EQ(slot->lastModel(), std::nullopt);
    EXPECT_EQ(slot->bar(), nullptr);
    settle(1000ms);
    EXPECT_EQ(slot->height(), 0);
    EXPECT_EQ(stack->height(), 0);
}

TEST_F(AccessoryBarSlotTest, AModelThatComesBackWithinTheDelayIsKept)
{
    Slot* slot = place(true, QStringLiteral("First"));
    slot->setModel(std::nullopt);
    settle(300ms);
    // Counted from the start, the first clearing is due at 600ms and this arrival at 300ms starts
    // another, due at 900ms. The first one finds a model and does nothing. The model leaves again
    // at 700ms, so the clearing at 900ms removes it after 200ms, well before the 600ms of its own.
    slot->setModel(QStringLiteral("Second"));
    EXPECT_EQ(shownText(*slot), QStringLiteral("Second"));
    settle(400ms);
    EXPECT_EQ(slot->lastModel(), QStringLiteral("Second")) << "the first clearing found a model and left it";
    slot->setModel(std::nullopt);
    settle(150ms);
    EXPECT_EQ(shownText(*slot), QStringLiteral("Second")) << "a later slide-out shows the new model";
    // Each change of presence started its own clearing; the one the new
    // model's arrival started finds no model now.
    settle(100ms);
    EXPECT_EQ(slot->lastModel(), std::nullopt);
}

TEST_F(AccessoryBarSlotTest, AChangedModelShowsAtOnceButTheSlideOutShowsTheOneThatAppeared)
{
    Slot* slot = place(true, QStringLiteral("Two changes"));
    slot->setModel(QStringLiteral("Three changes"));
    EXPECT_EQ(shownText(*slot), QStringLiteral("Three changes"));
    // The last model is recorded when a bar appears, not when one model replaces another. That is
    // why the slide-out below goes back to the older text.
    EXPECT_EQ(slot->lastModel(), QStringLiteral("Two changes"));
    slot->setModel(std::nullopt);
    EXPECT_EQ(shownText(*slot), QStringLiteral("Two changes"));
}

TEST_F(AccessoryBarSlotTest, HeldBackABarKeepsItsModelAndComesBackAtItsMeasuredHeight)
{
    Slot* slot = place(true, QStringLiteral("Changes"));
    // Holding a slot back does not take its model away, so even 2000ms, far past the delay, leaves
    // the bar in place. Its measured height of 56 is kept as the goal for growing back.
    slot->setShown(false);
    settle(2000ms);
    EXPECT_EQ(slot->height(), 0);
    EXPECT_DOUBLE_EQ(slot->barOpacity(), 0);
    EXPECT_EQ(shownText(*slot), QStringLiteral("Changes")) << "a present model is never forgotten";
    EXPECT_FALSE(slot->bar()->isVisible()) << "out of reach while hidden";
    EXPECT_DOUBLE_EQ(slot->naturalHeight(), barHeight + 16);

    slot->setShown(true);
    settle(2000ms);
    EXPECT_EQ(slot->height(), barHeight + 16);
    EXPECT_TRUE(slot->bar()->isVisible());
}

TEST_F(AccessoryBarSlotTest, ABarThatGrowsResizesTheSlotOnTheSpring)
{
    Slot* slot = place(true, QStringLiteral("Grows"));
    // The bar changes by itself, without a call to the slot, which has to notice and move from 56
    // to 2 * 40 + 16 = 96. The natural height jumps there at once, while the real height follows.
    slot->bar()->setFixedHeight(barHeight * 2);
    settle(50ms);
    EXPECT_DOUBLE_EQ(slot->naturalHeight(), 2 * barHeight + 16);
    EXPECT_GT(slot->height(), barHeight + 16);
    EXPECT_LT(slot->height(), 2 * barHeight + 16);
    settle(1000ms);
    EXPECT_EQ(slot->height(), 2 * barHeight + 16);
}

TEST_F(AccessoryBarSlotTest, ANarrowBarIsCentredAndAWideOneStopsAt560)
{
    // The window is narrowed before the slot exists, so its first layout is already below the
    // limit: 400 - 32 = 368. At 1000 there would be room for 968, so the bar stops at 560 and
    // starts at 204.
    window.resize(400, 400);
    Slot* narrow = place(true, QStringLiteral("Narrow"));
    settle(0ms);
    EXPECT_EQ(narrow->bar()->width(), 400 - 32);
    window.resize(1000, 400);
    settle(0ms);
    EXPECT_EQ(narrow->bar()->width(), 560);
    EXPECT_EQ(narrow->bar()->x(), (1000 - 32 - 560) / 2);
}

TEST_F(AccessoryBarSlotTest, TheDelayedForgettingNeverOutlivesItsSlot)
{
    Slot* slot = place(true, QStringLiteral("Gone"));
    slot->setModel(std::nullopt);
    delete slot;
    // The clearing stays queued after the slot is deleted, so it must still be able to run without
    // touching the slot.
    EXPECT_GT(time.pendingWork(), 0U);
    settle(1000ms);
    EXPECT_EQ(time.pendingWork(), 0U);

    // On Qt's own timers the wait is bound to the slot as well.
    auto* timed = new Slot(true, QStringLiteral("Timed"), &labelBar);
    timed->setModel(std::nullopt);
    delete timed;
    QTimer done;
    bool finished = false;
    // 700ms is longer than the slot's delay of 600, so a wait still pending would have fired
    // before the loop ends.
    QTimer::singleShot(700ms, &done, [&] { finished = true; });
    // A wait that outlived the slot would touch freed memory here, which
    // the address sanitizer reports.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(finished);
}

} // namespace vosk::testing
