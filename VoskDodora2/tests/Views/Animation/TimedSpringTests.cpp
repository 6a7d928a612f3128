/*
 * Samples TimedSpring under virtual time and checks the shape of its curve: where it ends, how far
 * it overshoots and that it moves early. The formulas in Motion that turn a duration into a spring
 * response and back are checked against each other. SpringValues is tested on its own, with
 * progress beyond 1 as an overshooting spring produces it.
 */
#include "Views/Animation/SpringValues.h"
#include "Views/Animation/TimedSpring.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Animation/Motion.h"

#include "Support/VirtualTime.h"

#include <QColor>
#include <QRectF>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

struct SpringCase {
    std::chrono::milliseconds duration;
    double dampingRatio;
};

// The values of a spring from 0 to 100, one per 5 ms of its run, the last
// one when it has ended.
std::vector<double> valuesOf(const SpringCase& spring)
{
    // Declared before the animation and so destroyed after it.
    VirtualTime clock;
    TimedSpring animation(spring.duration, spring.dampingRatio);
    animation.setStartValue(0.0);
    animation.setEndValue(100.0);
    std::vector<double> values;
    animation.start();
    // Value i is read at 5 × (i + 1) ms: a 420 ms spring gives 84 values, the last at exactly 420
    // ms. The durations used are multiples of 5 ms, so the last step does not run past the end.
    for (auto elapsed = 0ms; elapsed < spring.duration; elapsed += 5ms) {
        clock.advance(5ms);
        values.push_back(animation.currentValue().toDouble());
    }
    EXPECT_EQ(animation.state(), QAbstractAnimation::Stopped);
    return values;
}

} // namespace

TEST(TimedSpringTest, SettlesInItsDurationAndOvershootsOnlyBelowADampingRatioOfOne)
{
    // Three underdamped springs and one at exactly 1, where the expectations below change sides.
    const SpringCase cases[] = {{420ms, 0.68}, {300ms, 0.86}, {160ms, 1.0}, {1000ms, 0.3}};
    for (const SpringCase& spring : cases) {
        SCOPED_TRACE(::testing::Message() << spring.duration.count() << " ms, " << spring.dampingRatio);
        const std::vector<double> values = valuesOf(spring);
        ASSERT_FALSE(values.empty());
        EXPECT_DOUBLE_EQ(values.back(), 100) << "it ends exactly on the end value";
        // The critically damped curve creeps in behind its envelope, so it
        // is a little further off at the end.
        EXPECT_NEAR(values[values.size() - 2], 100, spring.dampingRatio < 1 ? 0.2 : 1.0)
            << "the swing has died down when the time is up";
        const double highest = *std::max_element(values.begin(), values.end());
        if (spring.dampingRatio < 1) {
            EXPECT_GT(highest, 100.5) << "an underdamped spring swings past the end";
        } else {
            EXPECT_LE(highest, 100) << "a critically damped one never does";
        }
        // A tenth of the way in: for 84 values this is index 8, read at 45 ms.
        EXPECT_GT(values[values.size() / 10], 5) << "and it moves from the start";
    }
}

TEST(TimedSpringTest, TheLaunchSpringOfThreeQuartersDampingOvershootsByAFewPercent)
{
    // The exponent is about -2.91, which makes the overshoot about 5.4 of 100. The samples are 5
    // ms apart and can miss the very peak, hence the tolerance.
    const std::vector<double> values = valuesOf({420ms, 0.68});
    const double highest = *std::max_element(values.begin(), values.end());
    // e^(-πζ/√(1-ζ²)) of the distance for ζ = 0.68.
    EXPECT_NEAR(highest, 105.4, 0.3);
}

TEST(TimedSpringTest, ResponseAndSettlingTimeAreInverses)
{
    // Below, at and above critical damping, as the settling time must be invertible in all three
    // ranges.
    for (const double damping : {0.3, 0.68, 0.86, 1.0, 1.5}) {
        const double response = Motion::springResponse(0.42, damping);
        EXPECT_GT(response, 0);
        EXPECT_NEAR(Motion::springSettlingSeconds(response, damping), 0.42, 1e-12) << damping;
        if (damping < 1) {
            // When the time is up, an underdamped spring is within a thousandth of its distance
            // from the end.
            EXPECT_LE(std::abs(1 - Motion::springProgress(0.42, response, damping)), 0.001) << damping;
        }
    }
    TimedSpring spring(420ms, 0.68);
    // The way back ends in whole milliseconds and must still give exactly the 420 put in.
    EXPECT_EQ(SpringAnimation::settlingMilliseconds(spring.response(), 0.68), 420);
}

TEST(TimedSpringTest, MovesRectanglesPointsAndColours)
{
    // Each component is mixed by itself: halfway, the width goes from 10 to 20 on its way to 30.
    EXPECT_EQ(SpringValues::mixed(QRectF(0, 0, 10, 10), QRectF(100, 50, 30, 20), 0.5).toRectF(), QRectF(50, 25, 20, 15));
    // Progress 1.1 goes a tenth past the end: 0 + 1.1 × 10 = 11 and 10 - 1.1 × 10 = -1.
    EXPECT_EQ(SpringValues::mixed(QPointF(0, 10), QPointF(10, 0), 1.1).toPointF(), QPointF(11, -1));
    // At 1.5 red would be 300 and is held at 255, while green reaches 150 unhindered.
    const QColor colour = SpringValues::mixed(QColor(Qt::black), QColor(200, 100, 0), 1.5).value<QColor>();
    EXPECT_EQ(colour, QColor(255, 150, 0)) << "channels overshoot within their range only";
}

} // namespace vosk::testing
