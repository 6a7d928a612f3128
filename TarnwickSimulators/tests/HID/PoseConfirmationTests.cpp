/*
 * Tests the loop that sets a pose, reads it back until it matches or the time limit passes, and
 * then waits for the configuration to settle. The command under test keeps its own clock, which
 * moves only when a pose is read, so read counts and remaining time can be predicted exactly. Each
 * test sets the number of reads before turning and the cost of a read, runs the loop, then
 * inspects what was recorded. The hinge angle's range and the wording of poses are checked at the
 * end.
 */
#include "RIDuzudidodUravavi/HID/Pose/PoseConfirmation.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace riduzudidoduravavi;

namespace {

// An orientation command whose simulator turns after a number of reads, on a clock the test moves.
struct TurningOrientation {
    using Value = SimulatorDeviceOrientation;
    using Configuration = double;

    // With 0 the first read already gives the requested value; with 2 the third read is the first
    // to do so.
    int readsBeforeTurning = 0;
    std::chrono::nanoseconds now{0};
    std::chrono::nanoseconds perRead{0};
    // Filled by set and dereferenced by current once the turn is due, so set has to run first.
    std::optional<Value> asked;
    int reads = 0;
    std::vector<double> settlingAsked;

    QCoro::Task<> set(Value value, duzudevi::CancellationToken)
    {
        asked = value;
        co_return;
    }
    QCoro::Task<Value> current(duzudevi::CancellationToken)
    {
        ++reads;
        // Time passes before the value is returned, so read number n ends at n times perRead.
        now += perRead;
        co_return reads > readsBeforeTurning ? *asked : SimulatorDeviceOrientation::portrait;
    }
    bool reached(Value read, Value target) const { return read == target; }
    SimulatorPose pose(Value value) const { return SimulatorPose::orientation(value); }
    QCoro::Task<double> settledConfiguration(double seconds, duzudevi::CancellationToken)
    {
        // Keeps the time granted for settling, so a test can see how much of the limit was passed
        // on. The fixed 7.0 returned below lets it recognize this result coming out of the whole
        // operation.
        settlingAsked.push_back(seconds);
        co_return 7.0;
    }
    duzudevi::BootClock::Source clock()
    {
        // The source holds a plain pointer to this object, which has to live as long as the clock
        // is in use; the tests keep a shared pointer for that.
        return [this] { return now; };
    }
};

} // namespace

TEST(PoseConfirmation, AZeroLimitStillReadsOnce)
{
    auto turnsAtOnce = std::make_shared<TurningOrientation>();
    EXPECT_EQ(testsupport::runTask(setConfirmingPose(turnsAtOnce, SimulatorDeviceOrientation::landscapeLeft, 0, 0.001, {}, turnsAtOnce->clock())), 7.0);
    EXPECT_EQ(turnsAtOnce->reads, 1);
    EXPECT_EQ(turnsAtOnce->settlingAsked, std::vector<double>{0.0});

    auto late = std::make_shared<TurningOrientation>();
    // A second read would have succeeded, so the error proves that a zero limit allows one read
    // and no more.
    late->readsBeforeTurning = 1;
    try {
        testsupport::runTask(setConfirmingPose(late, SimulatorDeviceOrientation::landscapeLeft, 0, 0.001, {}, late->clock()));
        ADD_FAILURE() << "the pose was confirmed";
    } catch (const SimulatorPoseConfirmationError& error) {
        EXPECT_EQ(error, SimulatorPoseConfirmationError::notReached(SimulatorPose::orientation(SimulatorDeviceOrientation::landscapeLeft),
                                                                     SimulatorPose::orientation(SimulatorDeviceOrientation::portrait)));
        EXPECT_EQ(error.message(), QStringLiteral("Simulator did not reach device orientation landscapeLeft; last read device orientation portrait"));
    }
    EXPECT_EQ(late->reads, 1);
}

TEST(PoseConfirmation, PollsUntilTheDeadlineAndReadsOnceAfterIt)
{
    auto never = std::make_shared<TurningOrientation>();
    never->readsBeforeTurning = 1000;
    // Ten reads of 100 ms bring the clock to exactly 1.0 s, the limit given below.
    never->perRead = std::chrono::milliseconds(100);
    EXPECT_THROW(testsupport::runTask(setConfirmingPose(never, SimulatorDeviceOrientation::faceUp, 1.0, 0.001, {}, never->clock())),
                 SimulatorPoseConfirmationError);
    EXPECT_EQ(never->reads, 10) << "the tenth read is the first at the deadline";

    auto third = std::make_shared<TurningOrientation>();
    third->readsBeforeTurning = 2;
    third->perRead = std::chrono::milliseconds(100);
    EXPECT_EQ(testsupport::runTask(setConfirmingPose(third, SimulatorDeviceOrientation::portraitUpsideDown, 1.0, 0.001, {}, third->clock())), 7.0);
    EXPECT_EQ(third->reads, 3);
    ASSERT_EQ(third->settlingAsked.size(), 1u);
    // Three reads use 0.3 s of the 1.0 s limit, leaving 0.7 s. The tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(third->settlingAsked[0], 0.7, 1e-9) << "only the time left goes to settling";
}

TEST(SimulatorHingeAngle, AcceptsZeroTo180Degrees)
{
    EXPECT_EQ(SimulatorHingeAngle(180).degrees(), 180);
    EXPECT_EQ(SimulatorHingeAngle(-0.0), SimulatorHingeAngle(0));
    // NaN is false in every ordered comparison, so a check that refuses only values below 0 or
    // above 180 would let it through.
    for (double refused : {180.0001, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        try {
            SimulatorHingeAngle angle(refused);
            ADD_FAILURE() << refused;
        } catch (const HingeError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Hinge angle must be finite and between 0 and 180 degrees"));
        }
    }
    // The description keeps one decimal even for whole degrees.
    EXPECT_EQ(SimulatorPose::hinge(SimulatorHingeAngle(90)).description(), QStringLiteral("hinge at 90.0 degrees"));
    EXPECT_EQ(SimulatorPose::hinge(SimulatorHingeAngle(42.5)).description(), QStringLiteral("hinge at 42.5 degrees"));
}
