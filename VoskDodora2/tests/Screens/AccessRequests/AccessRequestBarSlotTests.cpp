/*
 * Checks how a chat's access request becomes a bar above the composer and leaves again. A test
 * asks through the fixture's store, the slot follows that store for its own chat, and a press on
 * the bar's button sends the answer back to the asker. Two kinds of waiting alternate: settle()
 * lets answers and store changes arrive, while time.advance() moves the virtual clock that the
 * slot's springs and delays run on. A bar that is leaving is therefore seen first as no longer
 * visible, then as gone.
 */
#include "Screens/AccessRequests/AccessRequestBarSlot.h"

#include "Screens/AccessRequests/AccessRequestBar.h"
#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"

#include "Support/AccessRequestStoreFixture.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// The Garden chat's slot in a composer's stack in a window, over the
// fixture's store, with virtual time for the slot's springs and delays.
class AccessRequestBarSlotTests : public AccessRequestStoreFixture {
protected:
    AccessRequestBarSlotTests()
    {
        window.resize(700, 500);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        stack = new ComposerAccessoryStack({}, &window);
        column->addWidget(stack);
        // The stretch takes the height left over in the window, so the stack is as high as its
        // content and can shrink to 0 when the bar has gone.
        column->addStretch();
    }
    // Deleted ahead of the members and the fixture's store. A deleted child leaves its parent's
    // list, so window does not delete it a second time.
    ~AccessRequestBarSlotTests() override { delete stack; }

    AccessRequestBarSlot* place()
    {
        auto* slot = new AccessRequestBarSlot(gardenChat, stack, {store.get()}, time.schedule());
        stack->addSlot(slot);
        window.show();
        // Runs what is due at once without moving the clock, so the slot's first state can be read
        // before any animation has had time to pass.
        time.advance(0ms);
        return slot;
    }

    // Presses the bar's button of that title with the mouse; whether it had one.
    static bool press(AccessRequestBar& bar, const QString& title)
    {
        // A bar at work has no button row, so this answers false instead of following a null
        // pointer.
        if (!bar.buttonRow())
            return false;
        for (QAbstractButton* button : bar.buttonRow()->buttons()) {
            if (button->text() == title) {
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
                return true;
            }
        }
        return false;
    }

    static Target network(const QString& reason) { return {Target::Network{reason}}; }

    // Members are built in this order and destroyed in reverse: the font is pinned before any
    // widget exists, and window goes before the clock.
    PinnedFont font;
    VirtualTime time;
    QWidget window;
    ComposerAccessoryStack* stack = nullptr;
};

} // namespace

TEST_F(AccessRequestBarSlotTests, EachButtonAnswersTheChatsRequestAndTheBarGoesWithIt)
{
    AccessRequestBarSlot* slot = place();
    EXPECT_EQ(slot->bar(), nullptr) << "nothing asked, no bar";

    struct Case {
        QString button;
        AccessRequestAnswer answer;
    };
    // Don't Allow comes last: the chat's commands are not asked again about the network after it.
    const Case cases[] = {
        {QStringLiteral("Allow"), AccessRequestAnswer::allowed},
        {QStringLiteral("Always Allow"), AccessRequestAnswer::allowedAlways},
        {QStringLiteral("Don't Allow"), AccessRequestAnswer::declined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        // The button's name goes into the reason, so the three requests differ from one another.
        const auto asking = ask(gardenChat, network(QStringLiteral("Fetches the ") + c.button));
        // Enough virtual time for the bar to come in fully before it is measured and pressed.
        time.advance(1000ms);
        AccessRequestBar* bar = slot->bar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(slot->barSlot()->isBarVisible());
        EXPECT_EQ(bar->request(), store->request(gardenChat));
        EXPECT_GT(stack->height(), bar->height()) << "the stack makes room for the bar";

        ASSERT_TRUE(press(*bar, c.button));
        settle();
        EXPECT_EQ(asking->answer, c.answer);
        EXPECT_FALSE(store->request(gardenChat));
        // Visibility falls as soon as the answer has settled, but the bar object lives on while it
        // slides out. After another 1000 ms it is gone and the stack is back to height 0, so the
        // next case starts from empty.
        EXPECT_FALSE(slot->barSlot()->isBarVisible()) << "the answered request's bar goes";
        time.advance(1000ms);
        EXPECT_EQ(slot->bar(), nullptr);
        EXPECT_EQ(stack->height(), 0);
    }
}

TEST_F(AccessRequestBarSlotTests, AnotherChatsRequestShowsNothing)
{
    AccessRequestBarSlot* slot = place();
    const auto elsewhere = ask(looseChat, network(QStringLiteral("Fetches")));
    // Time passes before the check, so a bar that came late would be noticed too.
    time.advance(1000ms);
    EXPECT_EQ(slot->bar(), nullptr);
    EXPECT_FALSE(slot->barSlot()->isBarVisible());
    // Nobody answers this request, so it is withdrawn and settled before the test lets go of it.
    store->withdraw(looseChat);
    settle();
}

TEST_F(AccessRequestBarSlotTests, ARequestPendingAtTheStartStandsThereAndMovesOnInTheSameBar)
{
    const QUuid cloneID = QUuid::createUuid();
    // Asked before the slot is made, unlike in the other tests, so the slot meets a request
    // already waiting. The ID is kept to name the same request when the clone is done.
    const auto cloning = ask(gardenChat, clone(), false, {}, cloneID);
    AccessRequestBarSlot* slot = place();
    AccessRequestBar* bar = slot->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(slot->barSlot()->isBarVisible());
    // The clock has not moved since the slot was placed, so a bar that faded in would still be
    // below 1.0 here.
    EXPECT_EQ(slot->barSlot()->barOpacity(), 1.0) << "there from the start, not fading in";
    ASSERT_TRUE(bar->buttonRow());

    // Allowed, the clone runs: the same bar shows its progress instead of the buttons.
    ASSERT_TRUE(press(*bar, QStringLiteral("Allow")));
    settle();
    EXPECT_EQ(cloning->answer, AccessRequestAnswer::allowed);
    time.advance(1000ms);
    // Compared by pointer, after time enough for an old bar to leave and a new one to come.
    EXPECT_EQ(slot->bar(), bar) << "updated in place, not built anew";
    EXPECT_EQ(bar->request().phase, AccessRequest::Phase::working);
    EXPECT_EQ(bar->buttonRow(), nullptr);
    EXPECT_NE(bar->progressRow(), nullptr);

    // The clone is done: the bar slides out showing it, then goes.
    store->setRequest(gardenChat, cloneID);
    settle();
    EXPECT_FALSE(slot->barSlot()->isBarVisible());
    // The bar is on its way out but still the same object; it goes once the clock has moved on.
    EXPECT_EQ(slot->bar(), bar);
    time.advance(1000ms);
    EXPECT_EQ(slot->bar(), nullptr);
}

} // namespace vosk::testing
