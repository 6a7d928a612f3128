/*
 * Drives one HID operation, and the lease that lets one operation in at a time, against in-memory
 * doubles. An event handed to deliver is bound to a display when it has a position, clamped into
 * that display's point size and passed to the sink; finish then checks the layout again, and
 * cleanup releases what is still held. The recording sink and the single display count their
 * calls, so the tests can tell what was sent, how often a display was asked for and whether a
 * drain took place. The coroutines run to their end through runTask, which makes each test read as
 * plain sequential code.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Operations/DisplayCommandsHIDDisplays.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperation.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperationLease.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace riduzudidoduravavi;

namespace {

constexpr SimulatorHIDDirection pressed = SimulatorHIDDirection::down;
constexpr SimulatorHIDDirection lifted = SimulatorHIDDirection::up;

// Takes events as a transport would, failing the ones a test names.
class RecordingSink : public SimulatorHIDOperationSink {
public:
    // The event is recorded before the refusal is thrown, so a refused event still shows up in the
    // list. Tests that expect an empty list therefore prove that the sink was never called.
    QCoro::Task<> send(SimulatorHIDEvent event, OptionalHIDRoute route, duzudevi::CancellationToken) override
    {
        sent.push_back(event);
        routed.push_back(route.has_value());
        if (refused && *refused == event.kind())
            throw SimulatorHIDError::crownUnsupportedOnIndigoTransport();
        co_return;
    }
    QCoro::Task<> drain(duzudevi::CancellationToken) override
    {
        ++drains;
        co_return;
    }

    // sent and routed grow together, one entry per call; clearing just one of them ends that
    // pairing.
    std::vector<SimulatorHIDEvent> sent;
    std::vector<bool> routed;
    // Refuses by kind, not by event, so a press and its release fail alike.
    std::optional<SimulatorHIDEvent::Kind> refused;
    int drains = 0;
};

// One display of 390 x 844 points unless a test shows another, counting how
// often it was asked; a test moves its layout's generation or makes it
// refuse the send's selection.
class OneDisplay : public SimulatorHIDDisplays {
public:
    QCoro::Task<std::optional<SimulatorHIDRoutedDisplay>> routeDisplay(duzudevi::CancellationToken) override
    {
        // Counted before the choice of display, so each request shows, whichever display is
        // returned.
        ++routings;
        if (shown)
            co_return *shown;
        SimulatorHIDRoutedDisplay display;
        display.pointWidth = 390;
        display.pointHeight = 844;
        co_return display;
    }
    std::optional<quint64> latestGeneration() const override { return generation; }
    // Refuses by throwing; a normal return means the selection stands.
    void confirm(const radureriredad::DisplaySelection&, const std::optional<SimulatorHIDRoutedDisplay>&) const override
    {
        if (refusesSelection)
            throw SimulatorDisplayInteractionError::inactiveDisplay(QStringLiteral("B"));
    }
    // Reports no change at once, so an operation watching the display is not interrupted. The
    // count shows that the watch was started.
    QCoro::Task<bool> changesFrom(quint64, duzudevi::CancellationToken) override
    {
        ++observations;
        co_return false;
    }
    std::optional<SimulatorHIDRoutedDisplay> shown;
    int routings = 0;
    std::optional<quint64> generation;
    bool refusesSelection = false;
    int observations = 0;
};

// Members are initialised in the order they are declared, and the operation is built from displays
// and sink, so both must stay above it.
struct OperationFixture {
    std::shared_ptr<OneDisplay> displays = std::make_shared<OneDisplay>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    SimulatorHIDOperation operation{displays, radureriredad::DisplaySelection::active(), sink};

    // Runs the delivery to its end and returns one entry per event. An error from inside the
    // coroutine comes out here as an ordinary exception, which the EXPECT_THROW checks rely on.
    std::vector<SimulatorHIDDelivery> deliver(const SimulatorHIDEvent& event)
    {
        return testsupport::runTask(operation.deliver(event, duzudevi::CancellationToken()));
    }
};

// The arguments are taken by value because the coroutine outlives the statement that starts it;
// references to the temporaries at the call would dangle after the first suspension.
QCoro::Task<> holdAndRecord(std::shared_ptr<SimulatorHIDOperationLease> lease, QString name, std::shared_ptr<QStringList> order,
                            duzudevi::CancellationToken cancellation)
{
    try {
        co_await lease->acquire(QUuid::createUuid(), cancellation);
    } catch (const duzudevi::CancelledError&) {
        order->append(name + QStringLiteral(" cancelled"));
        // A cancelled waiter never held the lease, so it leaves without a release. Releasing here
        // would give away a lease that another holder owns.
        co_return;
    }
    order->append(name);
    lease->release();
}

QCoro::Task<> runInOrder(std::shared_ptr<SimulatorHIDOperationLease> lease, std::shared_ptr<QStringList> order)
{
    // Taking the lease first makes A, B and C queue behind it. QCoro tasks start running when they
    // are called, so all three are already waiting before the first co_await on them.
    co_await lease->acquire(QUuid::createUuid(), duzudevi::CancellationToken());
    const duzudevi::CancellationToken cancelB;
    QCoro::Task<> a = holdAndRecord(lease, QStringLiteral("A"), order, duzudevi::CancellationToken());
    QCoro::Task<> b = holdAndRecord(lease, QStringLiteral("B"), order, cancelB);
    QCoro::Task<> c = holdAndRecord(lease, QStringLiteral("C"), order, duzudevi::CancellationToken());
    EXPECT_EQ(lease->waiterCount(), 3u);
    // B is cancelled while the lease is still held, so its entry is written first. The release
    // then serves A, and A's own release passes the lease to C, which gives "B cancelled", "A",
    // "C".
    cancelB.cancel();
    lease->release();
    // Each task is awaited so that all have finished before the caller reads the order.
    co_await std::move(a);
    co_await std::move(b);
    co_await std::move(c);
}

} // namespace

TEST(SimulatorHIDOperationLease, ServesWaitersInOrderAndDropsACancelledOne)
{
    auto lease = std::make_shared<SimulatorHIDOperationLease>();
    auto order = std::make_shared<QStringList>();
    testsupport::runTask(runInOrder(lease, order));
    EXPECT_EQ(*order, (QStringList{QStringLiteral("B cancelled"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_FALSE(lease->inUse());

    // The lease is free at this point, so a cancelled token is refused even when no wait would be
    // needed, and the refusal must leave neither a holder nor a waiter behind.
    const duzudevi::CancellationToken early;
    early.cancel();
    EXPECT_THROW(testsupport::runTask(lease->acquire(QUuid::createUuid(), early)), duzudevi::CancelledError);
    EXPECT_FALSE(lease->inUse());
    EXPECT_EQ(lease->waiterCount(), 0u);
}

TEST(SimulatorHIDOperation, TouchesAreClampedIntoTheDisplayBoundOnce)
{
    OperationFixture fixture;
    // Each axis is clamped on its own: -5 rises to 0 and 900 falls to 844.
    const std::vector<SimulatorHIDDelivery> outside = fixture.deliver(SimulatorHIDEvent::touch(pressed, -5, 900));
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_TRUE(outside[0].isClamped());
    EXPECT_EQ(outside[0].delivered, SimulatorHIDEvent::touch(pressed, 0, 844));
    EXPECT_EQ(*outside[0].bounds, QSizeF(390, 844));
    // The far corner belongs to the display, so (390,844) passes unchanged.
    const std::vector<SimulatorHIDDelivery> corner = fixture.deliver(SimulatorHIDEvent::touch(lifted, 390, 844));
    EXPECT_EQ(corner, std::vector{SimulatorHIDDelivery::unchanged(SimulatorHIDEvent::touch(lifted, 390, 844))});
    // The second touch reuses the display the first one was bound to, even though they came in
    // separate deliver calls.
    EXPECT_EQ(fixture.displays->routings, 1);
    EXPECT_EQ(fixture.sink->routed, (std::vector<bool>{true, true}));
    testsupport::runTask(fixture.operation.finish(true, duzudevi::CancellationToken()));
    EXPECT_EQ(fixture.sink->drains, 1);
}

TEST(SimulatorHIDOperation, TouchesAreClampedIntoThePointSizeTheRotationShows)
{
    const struct {
        SimulatorDisplayRotation rotation;
        QSizeF bounds;
    } cases[] = {{SimulatorDisplayRotation::upright, QSizeF(390, 844)},
                 {SimulatorDisplayRotation::clockwise, QSizeF(844, 390)},
                 {SimulatorDisplayRotation::upsideDown, QSizeF(390, 844)},
                 {SimulatorDisplayRotation::counterclockwise, QSizeF(844, 390)}};
    for (const auto& each : cases) {
        OperationFixture fixture;
        // 1170 by 2532 pixels at scale 3 are 390 by 844 points, and a quarter turn swaps the two.
        // The touch at (900,900) lies beyond both sides in every rotation, so the delivered point
        // is the bounds' far corner itself.
        const SimulatorDisplayGeometry geometry{QRectF(0, 0, 1170, 2532), 3, each.rotation};
        // The display goes through the real conversion, so the point size is derived from the
        // geometry and not typed in.
        fixture.displays->shown =
            DisplayCommandsHIDDisplays::routedDisplay(RoutedDisplay<DigitizerRoute>::sole(SimulatorInteractionDisplay::legacy(geometry)));
        const std::vector<SimulatorHIDDelivery> outside = fixture.deliver(SimulatorHIDEvent::touch(pressed, 900, 900));
        ASSERT_EQ(outside.size(), 1u);
        EXPECT_EQ(outside[0].delivered, SimulatorHIDEvent::touch(pressed, each.bounds.width(), each.bounds.height())) << rawValue(each.rotation).toStdString();
        EXPECT_EQ(*outside[0].bounds, each.bounds) << rawValue(each.rotation).toStdString();
        testsupport::runTask(fixture.operation.finish(true, duzudevi::CancellationToken()));
    }
}

TEST(SimulatorHIDOperation, ANonFinitePointSendsNothingAndHoldsNothing)
{
    OperationFixture fixture;
    try {
        // NaN has no nearest point inside the display, so it cannot be clamped and has to be
        // refused before the sink is reached.
        fixture.deliver(SimulatorHIDEvent::touch(pressed, std::nan(""), 3));
        ADD_FAILURE() << "a NaN point was sent";
    } catch (const SimulatorDisplayInteractionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Touch point (nan, 3.0) is not a real position (x is NaN)"));
    }
    EXPECT_TRUE(fixture.sink->sent.empty());
    // cleanup returns the failures it met. Nothing was pressed, so it neither sends nor drains.
    EXPECT_TRUE(testsupport::runTask(fixture.operation.cleanup()).empty());
    EXPECT_TRUE(fixture.sink->sent.empty());
    EXPECT_EQ(fixture.sink->drains, 0);
}

TEST(SimulatorHIDOperation, CleanupLiftsTheFingerAtItsLastPointAndEndsACrownTurn)
{
    OperationFixture fixture;
    fixture.deliver(SimulatorHIDEvent::touch(pressed, 10, 20, SimulatorHIDEdge::left));
    fixture.deliver(SimulatorHIDEvent::touch(pressed, 30, 40, SimulatorHIDEdge::left));
    fixture.deliver(SimulatorHIDEvent::crown(pressed, 4));
    fixture.deliver(SimulatorHIDEvent::button(pressed, SimulatorHIDButton::homeButton));
    // Drops the presses, so the list below holds just what cleanup sends.
    fixture.sink->sent.clear();
    EXPECT_TRUE(testsupport::runTask(fixture.operation.cleanup()).empty());
    // Two touches down are one finger that moved, so there is a single lift, at the later point
    // (30,40) and with the same edge. It goes out before the crown's release.
    EXPECT_EQ(fixture.sink->sent,
              (std::vector{SimulatorHIDEvent::touch(lifted, 30, 40, SimulatorHIDEdge::left), SimulatorHIDEvent::crown(lifted, 0)}))
        << "the hardware button is not released";
    EXPECT_EQ(fixture.sink->drains, 1);
}

TEST(SimulatorHIDOperation, ARefusedCrownPressIsReleasedAndRefusedAgain)
{
    OperationFixture fixture;
    fixture.sink->refused = SimulatorHIDEvent::Kind::crown;
    // The press counts as held although its send failed, so cleanup still tries to release it. The
    // release is a crown event too and is refused in turn, which gives exactly one failure,
    // returned and not thrown.
    EXPECT_THROW(fixture.deliver(SimulatorHIDEvent::crown(pressed, 4)), SimulatorHIDError);
    const std::vector<std::exception_ptr> failures = testsupport::runTask(fixture.operation.cleanup());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(hidErrorText(failures[0]), QStringLiteral("Digital Crown rotation requires the DTUHID transport"));
}

TEST(SimulatorHIDOperation, KeysAloneNeverAskForTheDisplay)
{
    OperationFixture fixture;
    fixture.deliver(SimulatorHIDEvent::shortKeyPressSequence({4, 5}));
    // Keys have no position, so they go out without a route; the composite reaches the sink as its
    // four single events.
    EXPECT_EQ(fixture.displays->routings, 0);
    EXPECT_EQ(fixture.sink->sent.size(), 4u);
    EXPECT_EQ(fixture.sink->routed, (std::vector<bool>{false, false, false, false}));
    const duzudevi::CancellationToken cancelled;
    // The token is cancelled before the delivery starts, so the key must not reach the sink and
    // the count stays at 4.
    cancelled.cancel();
    EXPECT_THROW(testsupport::runTask(fixture.operation.deliver(SimulatorHIDEvent::keyboard(pressed, 6), cancelled)), duzudevi::CancelledError);
    EXPECT_EQ(fixture.sink->sent.size(), 4u);
}

TEST(SimulatorHIDOperation, ALayoutThatMovesOnFailsTheFinishAndTheCleanupLiftsTheFinger)
{
    OperationFixture fixture;
    fixture.displays->generation = 4;
    fixture.deliver(SimulatorHIDEvent::touch(pressed, 10, 20));
    // The touch was bound under generation 4. finish compares against the current layout, finds 5
    // and throws instead of reporting success.
    fixture.displays->generation = 5;
    try {
        testsupport::runTask(fixture.operation.finish(false, duzudevi::CancellationToken()));
        ADD_FAILURE() << "a send over a changed layout succeeded";
    } catch (const SimulatorDisplayError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Simulator display changed during the operation"));
    }
    EXPECT_EQ(fixture.displays->routings, 2) << "the finish routes again";
    EXPECT_EQ(fixture.displays->observations, 1) << "a bound display is watched";
    // The failed finish leaves the finger down. cleanup still sends its lift at (10,20) although
    // the layout has changed, so the press does not stay behind.
    EXPECT_TRUE(testsupport::runTask(fixture.operation.cleanup()).empty());
    EXPECT_EQ(fixture.sink->sent.back(), SimulatorHIDEvent::touch(lifted, 10, 20));
}

TEST(SimulatorHIDOperation, ADisplayTheSelectionRefusesSendsNothing)
{
    OperationFixture fixture;
    fixture.displays->refusesSelection = true;
    // The selection is confirmed before anything is sent, so the refused touch never counts as
    // held and the cleanup that follows has nothing to lift.
    EXPECT_THROW(fixture.deliver(SimulatorHIDEvent::touch(pressed, 10, 20)), SimulatorDisplayInteractionError);
    EXPECT_TRUE(fixture.sink->sent.empty());
    EXPECT_TRUE(testsupport::runTask(fixture.operation.cleanup()).empty());
    EXPECT_TRUE(fixture.sink->sent.empty()) << "nothing was held down";
}
