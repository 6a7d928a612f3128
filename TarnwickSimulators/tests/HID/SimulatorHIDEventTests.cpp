/*
 * Checks the HID event model without a simulator: value types refuse out-of-range input, gesture
 * builders expand into composites of plain events, and events compare, hash and print in fixed
 * ways. Builder tests share one path: a static builder returns a composite, elementsOf unpacks it,
 * and the list is compared with one written out by hand, pauses included. Error tests go through
 * thrownBy, which returns the caught error so its kind and sentence can be read. The tests share
 * no state and can run in any order.
 */
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace riduzudidoduravavi;

namespace riduzudidoduravavi {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the event's own
// namespace. It prints the detailed form because the redacted one would show two differing touches
// as the same text in a failure.
void PrintTo(const SimulatorHIDEvent& event, std::ostream* stream) { *stream << event.logDescription(SimulatorHIDEventLogging::detailed).toStdString(); }
} // namespace riduzudidoduravavi

namespace {

constexpr SimulatorHIDDirection down = SimulatorHIDDirection::down;
constexpr SimulatorHIDDirection up = SimulatorHIDDirection::up;

// Works on composites only: a plain event has no sub-events, so value() would throw and fail the
// calling test.
std::vector<SimulatorHIDEvent> elementsOf(const SimulatorHIDEvent& event) { return event.subEvents().value(); }

// Runs the work and hands back a copy of the error it threw, so one call can be followed by checks
// on kind, payload or message. An exception of another type is not caught here and fails the test
// by itself.
template<class Error, class Work>
Error thrownBy(Work work)
{
    try {
        work();
    } catch (const Error& error) {
        return error;
    }
    // ADD_FAILURE records the failure but lets the function run on, and there is no Error to
    // return, so the throw below ends the test.
    ADD_FAILURE() << "nothing was thrown";
    throw std::logic_error("nothing was thrown");
}

} // namespace

TEST(SimulatorHIDValues, RawValuesOutsideTheListsHaveNoCase)
{
    // Each refused number lies outside its list: 4 is still an edge (right) while 5 is not, and 0
    // is neither a direction nor a remote button.
    EXPECT_FALSE(hidEdgeFromRawValue(5));
    EXPECT_FALSE(hidDirectionFromRawValue(0));
    EXPECT_FALSE(hidRemoteButtonFromRawValue(0));
    EXPECT_FALSE(hidDeviceOrientationFromRawValue(5));
    EXPECT_EQ(hidEdgeFromRawValue(4), SimulatorHIDEdge::right);
    EXPECT_EQ(name(SimulatorHIDDeviceOrientation::portraitUpsideDown), QStringLiteral("portrait_upside_down"));
    EXPECT_EQ(name(SimulatorHIDButton::homeButton), QStringLiteral("home"));
}

TEST(SimulatorHIDValues, TrackpadPointsLieInTheUnitSquare)
{
    EXPECT_TRUE(SimulatorTrackpadPoint::make(0, 1));
    EXPECT_TRUE(SimulatorTrackpadPoint::make(1, 0));
    EXPECT_FALSE(SimulatorTrackpadPoint::make(1.0001, 0.5));
    EXPECT_FALSE(SimulatorTrackpadPoint::make(-0.1, 0.5));
    // NaN makes every ordered comparison false, so a check written as "below 0 or above 1" would
    // let it through. This line pins that it is refused.
    EXPECT_FALSE(SimulatorTrackpadPoint::make(std::nan(""), 0.5));
}

TEST(SimulatorCrownRotation, AcceptsFiniteNonZeroTurnsUpTo1800)
{
    // The limit itself is accepted in both directions; 1800.5 below is refused and keeps its value
    // in the error for the sentence.
    EXPECT_EQ(SimulatorCrownRotation(1800).delta(), 1800);
    EXPECT_EQ(SimulatorCrownRotation(-1800).delta(), -1800);
    const auto outOfRange = thrownBy<SimulatorCrownRotationError>([] { SimulatorCrownRotation(1800.5); });
    EXPECT_EQ(outOfRange.kind(), SimulatorCrownRotationError::Kind::outOfRange);
    EXPECT_EQ(outOfRange.delta(), 1800.5);
    EXPECT_EQ(outOfRange.message(), QStringLiteral("A crown rotation of 1800.5 is beyond the supported range of ±1800.0"));
    EXPECT_EQ(thrownBy<SimulatorCrownRotationError>([] { SimulatorCrownRotation(0); }).message(), QStringLiteral("A crown rotation must be non-zero"));
    // NaN is not greater than 1800 by comparison, so it needs a finiteness check of its own and
    // reports its own kind.
    EXPECT_EQ(thrownBy<SimulatorCrownRotationError>([] { SimulatorCrownRotation(std::nan("")); }).kind(), SimulatorCrownRotationError::Kind::notFinite);
}

TEST(SimulatorHIDEvent, CrownRotationIsCutIntoChunksWithPausesBeforeTheRelease)
{
    // A turn of 12 becomes three chunks of 4. Each chunk is followed by a pause of 0.075, which is
    // 0.3 / 4, so the three pauses add up to 0.225. The release carries no turn and comes after
    // the last pause.
    const std::vector<SimulatorHIDEvent> twelve = elementsOf(SimulatorHIDEvent::crownRotation(SimulatorCrownRotation(12), 0.3));
    const std::vector<SimulatorHIDEvent> expected{SimulatorHIDEvent::crown(down, 4), SimulatorHIDEvent::delay(0.075),
                                                  SimulatorHIDEvent::crown(down, 4), SimulatorHIDEvent::delay(0.075),
                                                  SimulatorHIDEvent::crown(down, 4), SimulatorHIDEvent::delay(0.075),
                                                  SimulatorHIDEvent::crown(up, 0)};
    EXPECT_EQ(twelve, expected);

    // At 4 a chunk, 1800 would need 450 chunks. The expected count is 256, so the chunks grow
    // instead: 1800 / 256 = 7.03125 each. With a pause after every chunk and one release that
    // makes 513 events.
    const std::vector<SimulatorHIDEvent> full = elementsOf(SimulatorHIDEvent::crownRotation(SimulatorCrownRotation(1800)));
    ASSERT_EQ(full.size(), 256u * 2 + 1);
    EXPECT_EQ(full.front(), SimulatorHIDEvent::crown(down, 1800.0 / 256));

    // The rotation of 5 is valid, so the refusal comes from the negative time alone.
    const auto negative = thrownBy<SimulatorHIDError>([] { SimulatorHIDEvent::crownRotation(SimulatorCrownRotation(5), -1); });
    EXPECT_EQ(negative.kind(), SimulatorHIDError::Kind::invalidDelay);
    EXPECT_TRUE(negative.message().endsWith(QStringLiteral("-1.0s")));
}

TEST(SimulatorHIDEvent, DelayNanosecondsTreatsNegativeAsNoneAndRefusesTheUnrepresentable)
{
    // The conversion and the validation treat a negative delay differently: delayNanoseconds turns
    // -0.5 into no wait, while validateDelay below throws for the same value. Code that must
    // refuse negative delays has to call the validation.
    EXPECT_EQ(SimulatorHIDEvent::delayNanoseconds(-0.5), 0u);
    EXPECT_EQ(SimulatorHIDEvent::delayNanoseconds(1.5), 1'500'000'000u);
    EXPECT_THROW(SimulatorHIDEvent::delayNanoseconds(std::numeric_limits<double>::infinity()), SimulatorHIDError);
    // 2e10 seconds are 2e19 nanoseconds, beyond the roughly 1.8e19 that an unsigned 64-bit count
    // can hold. Converting such a double to an integer would be undefined behaviour, so it must
    // throw first.
    EXPECT_THROW(SimulatorHIDEvent::delayNanoseconds(2e10), SimulatorHIDError);
    EXPECT_THROW(SimulatorHIDEvent::validateDelay(-0.5), SimulatorHIDError);
    EXPECT_NO_THROW(SimulatorHIDEvent::validateDelay(0));
}

TEST(SimulatorHIDEvent, ShortSwipeStillHasOneStepAndRestsOnTheEnd)
{
    // The way from (10,10) to (13,14) is 5 long, half of the step length 10, yet one move is still
    // made. The end point is then touched again before the lift, so the finger rests there. One
    // step gives three pauses, which share the 0.3 seconds.
    const std::vector<SimulatorHIDEvent> events = elementsOf(SimulatorHIDEvent::swipe(10, 10, 13, 14, 10, 0.3));
    // The pauses are written as 0.3 / 3 because that quotient and the literal 0.1 are different
    // doubles, and the lists are compared element by element.
    const std::vector<SimulatorHIDEvent> expected{
        SimulatorHIDEvent::touch(down, 10, 10), SimulatorHIDEvent::delay(0.3 / 3), SimulatorHIDEvent::touch(down, 13, 14),
        SimulatorHIDEvent::delay(0.3 / 3),      SimulatorHIDEvent::touch(down, 13, 14), SimulatorHIDEvent::delay(0.3 / 3),
        SimulatorHIDEvent::touch(up, 13, 14)};
    EXPECT_EQ(events, expected);
}

TEST(SimulatorHIDEvent, EdgeSwipesRunFromTheEdgeToTheCentre)
{
    struct Case {
        SimulatorHIDEdge edge;
        HIDPoint start;
    };
    // Each swipe starts one point inside its edge, halfway along it: on 390 by 844 the bottom
    // start is (390 / 2, 844 - 1) = (195,843) and the right one is (390 - 1, 844 / 2) = (389,422).
    // All end at the centre, (195,422).
    for (const Case& sample : {Case{SimulatorHIDEdge::top, {195, 1}}, Case{SimulatorHIDEdge::bottom, {195, 843}},
                               Case{SimulatorHIDEdge::left, {1, 422}}, Case{SimulatorHIDEdge::right, {389, 422}}}) {
        const std::vector<SimulatorHIDEvent> events = elementsOf(SimulatorHIDEvent::edgeSwipe(sample.edge, 390, 844, 1, 0));
        EXPECT_EQ(events.front(), SimulatorHIDEvent::touch(down, sample.start.x, sample.start.y, sample.edge)) << name(sample.edge).toStdString();
        // The edge stays on the lift as well as on the first touch, so a release without it would
        // not match.
        EXPECT_EQ(events.back(), SimulatorHIDEvent::touch(up, 195, 422, sample.edge)) << name(sample.edge).toStdString();
    }
    // With no edge the builder still returns a full gesture. Seven events is the shape of a swipe
    // with a single step, as in the short swipe above.
    const std::vector<SimulatorHIDEvent> none = elementsOf(SimulatorHIDEvent::edgeSwipe(SimulatorHIDEdge::none, 390, 844, 0.3, 0));
    EXPECT_EQ(none.size(), 7u);
}

TEST(SimulatorHIDEvent, DragPressesStepsAndReleasesAtTheEnd)
{
    // A distance of 20 in steps of 10 gives two moves, each followed by 0.2 / 2 = 0.1 seconds. The
    // 0.5 is spent on the start point before the first move. The 0.3 is a separate delay before
    // the lift and is not merged with the last step's pause.
    const std::vector<SimulatorHIDEvent> events = elementsOf(SimulatorHIDEvent::drag(0, 0, 0, 20, 10, 0.5, 0.2, 0.3));
    const std::vector<SimulatorHIDEvent> expected{SimulatorHIDEvent::touch(down, 0, 0),  SimulatorHIDEvent::delay(0.5),
                                                  SimulatorHIDEvent::touch(down, 0, 10), SimulatorHIDEvent::delay(0.1),
                                                  SimulatorHIDEvent::touch(down, 0, 20), SimulatorHIDEvent::delay(0.1),
                                                  SimulatorHIDEvent::delay(0.3),         SimulatorHIDEvent::touch(up, 0, 20)};
    EXPECT_EQ(events, expected);
}

TEST(SimulatorHIDEvent, PanRepeatsTheStartWhenAnInterpolatedPointLeavesTheSquare)
{
    // make returns an optional. Both corners lie in the unit square, bounds included, so it can be
    // dereferenced without a check.
    const SimulatorTrackpadPoint from = *SimulatorTrackpadPoint::make(0, 0);
    const SimulatorTrackpadPoint to = *SimulatorTrackpadPoint::make(1, 1);
    const std::vector<SimulatorHIDEvent> events = elementsOf(SimulatorHIDEvent::pan(from, to, 1, 1));
    // The diagonal is about 1.41 long and is cut in two, so the one point in between is (0.5,0.5)
    // and each pause is half of the 1 second. The end point is sent once, as the ended phase,
    // without a changed event before it.
    const std::vector<SimulatorHIDEvent> expected{SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase::began, from), SimulatorHIDEvent::delay(0.5),
                                                  SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase::changed, *SimulatorTrackpadPoint::make(0.5, 0.5)),
                                                  SimulatorHIDEvent::delay(0.5), SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase::ended, to)};
    EXPECT_EQ(events, expected);
}

TEST(SimulatorHIDEvent, PinchWithScaleOneStillHasTwoSteps)
{
    // The fingers sit 50 to the left and right of the centre, at x = 50 and x = 150. Scale 1
    // leaves them there, so the start, the two steps and the final rest are the same event. The
    // four pauses of 0.25 fill the 1 second.
    const std::vector<SimulatorHIDEvent> events = elementsOf(SimulatorHIDEvent::pinchAt(100, 200, 1, 1, 50));
    const SimulatorHIDEvent held = SimulatorHIDEvent::twoFingerTouch(down, {50, 200}, {150, 200});
    const SimulatorHIDEvent pause = SimulatorHIDEvent::delay(0.25);
    const std::vector<SimulatorHIDEvent> expected{held, pause, held, pause, held, pause, held, pause,
                                                  SimulatorHIDEvent::twoFingerTouch(up, {50, 200}, {150, 200})};
    EXPECT_EQ(events, expected);
}

TEST(SimulatorHIDEvent, PressBuildersGiveDownThenUp)
{
    EXPECT_EQ(SimulatorHIDEvent::shortButtonPress(SimulatorHIDButton::lock),
              SimulatorHIDEvent::composite({SimulatorHIDEvent::button(down, SimulatorHIDButton::lock), SimulatorHIDEvent::button(up, SimulatorHIDButton::lock)}));
    // Each key is released before the next goes down, so the two presses never overlap.
    EXPECT_EQ(SimulatorHIDEvent::shortKeyPressSequence({4, 5}),
              SimulatorHIDEvent::composite({SimulatorHIDEvent::keyboard(down, 4), SimulatorHIDEvent::keyboard(up, 4), SimulatorHIDEvent::keyboard(down, 5),
                                            SimulatorHIDEvent::keyboard(up, 5)}));
    // An empty key list is no error; it gives a composite without elements.
    EXPECT_EQ(SimulatorHIDEvent::shortKeyPressSequence({}).description(), QStringLiteral("Composite []"));
    EXPECT_EQ(SimulatorHIDEvent::tapAt(1, 2, 0.1),
              SimulatorHIDEvent::composite({SimulatorHIDEvent::touch(down, 1, 2), SimulatorHIDEvent::delay(0.1), SimulatorHIDEvent::touch(up, 1, 2)}));
}

TEST(SimulatorHIDEvent, LogDescriptionsHideKeysAndPointsUnlessDetailed)
{
    struct Case {
        SimulatorHIDEvent event;
        const char* redacted;
        const char* detailed;
    };
    // Whole numbers keep one decimal ("12.0") while fractions print as they are ("0.25"). An edge
    // is mentioned only when the touch has one. A delay reads the same at both levels, and a
    // composite passes its level on to its elements.
    const std::vector<Case> cases{
        {SimulatorHIDEvent::touch(down, 12, 0.25), "Touch <hidden>", "Touch down at (12.0,0.25)"},
        {SimulatorHIDEvent::touch(up, 1, 2, SimulatorHIDEdge::left), "Touch <hidden>", "Touch up at (1.0,2.0) from the left edge"},
        {SimulatorHIDEvent::button(down, SimulatorHIDButton::volumeUp), "Button <hidden>", "Button volume_up down"},
        {SimulatorHIDEvent::remoteButton(up, SimulatorHIDRemoteButton::menu), "Remote <hidden>", "Remote menu up"},
        {SimulatorHIDEvent::keyboard(down, 4), "Key <hidden>", "Keyboard Code=4 down"},
        {SimulatorHIDEvent::twoFingerTouch(up, {1, 2}, {3, 4}), "TwoFingerTouch <hidden>", "TwoFingerTouch up at (1.0,2.0) (3.0,4.0)"},
        {SimulatorHIDEvent::trackpad(SimulatorTrackpadPhase::began, *SimulatorTrackpadPoint::make(0.5, 1)), "Trackpad <hidden>",
         "Trackpad began at (0.5,1.0)"},
        {SimulatorHIDEvent::watchButton(down, SimulatorWatchButton::side), "WatchButton <hidden>", "WatchButton side down"},
        {SimulatorHIDEvent::crown(down, 2.5), "Crown <hidden>", "Crown rotate 2.5"},
        {SimulatorHIDEvent::crown(up, 0), "Crown <hidden>", "Crown release"},
        {SimulatorHIDEvent::delay(0.1), "Delay for 0.1", "Delay for 0.1"},
        {SimulatorHIDEvent::composite({SimulatorHIDEvent::touch(down, 1, 2), SimulatorHIDEvent::delay(0.1)}), "Composite [Touch <hidden>, Delay for 0.1]",
         "Composite [Touch down at (1.0,2.0), Delay for 0.1]"},
    };
    for (const Case& sample : cases) {
        EXPECT_EQ(sample.event.logDescription(SimulatorHIDEventLogging::redacted), QString::fromUtf8(sample.redacted));
        EXPECT_EQ(sample.event.logDescription(SimulatorHIDEventLogging::detailed), QString::fromUtf8(sample.detailed));
        // The plain description equals the redacted form, so code that prints an event without
        // choosing a level reveals no key or point.
        EXPECT_EQ(sample.event.description(), QString::fromUtf8(sample.redacted));
    }
}

TEST(SimulatorHIDEvent, EqualityAndHashAgreeForSignedZeroAndNestedComposites)
{
    // 0.0 == -0.0 although their bits differ. A hash taken from the raw bits would break the rule
    // that equal events hash alike, and lookups in hashed containers would miss.
    const SimulatorHIDEvent positive = SimulatorHIDEvent::composite({SimulatorHIDEvent::touch(down, 0.0, 1)});
    const SimulatorHIDEvent negative = SimulatorHIDEvent::composite({SimulatorHIDEvent::touch(down, -0.0, 1)});
    EXPECT_EQ(positive, negative);
    EXPECT_EQ(positive.hashValue(), negative.hashValue());
    // A delay of NaN follows the floating-point rule and equals nothing, not even another one
    // built the same way.
    EXPECT_NE(SimulatorHIDEvent::delay(std::nan("")), SimulatorHIDEvent::delay(std::nan("")));
    EXPECT_NE(SimulatorHIDEvent::keyboard(down, 4), SimulatorHIDEvent::keyboard(up, 4));
    EXPECT_NE(SimulatorHIDEvent::composite({}), SimulatorHIDEvent::composite({SimulatorHIDEvent::delay(0)}));
    EXPECT_FALSE(SimulatorHIDEvent::delay(1).subEvents());
}

TEST(SimulatorHIDError, SentencesCarryTheirPayloads)
{
    EXPECT_EQ(SimulatorHIDError::machSendFailed(7, QStringLiteral("(ipc/send) invalid destination port"), 0x10000003).message(),
              QStringLiteral("mach_msg to PurpleWorkspacePort 7 failed: (ipc/send) invalid destination port (kr=0x10000003)"));
    // A negative code prints as a sign and a magnitude in hex: -16 becomes 0x-10, not its two's
    // complement digits.
    EXPECT_EQ(SimulatorHIDError::machSendFailed(7, QStringLiteral("x"), -16).message(), QStringLiteral("mach_msg to PurpleWorkspacePort 7 failed: x (kr=0x-10)"));
    EXPECT_EQ(SimulatorHIDError::legacyInputSuppressed(QStringLiteral("Touch")).message(),
              QStringLiteral("Touch over Indigo is suppressed: CoreSimulator-1155.4 (Xcode 27) and later do not reliably deliver legacy Indigo touch "
                             "events. Use the DTUHID transport, which is the default on this CoreSimulator."));
    EXPECT_EQ(SimulatorHIDError::dtuhidSimulatorNotBooted(QStringLiteral("svc"), radureriredad::TargetState::shutdown).message(),
              QStringLiteral("The simulator is Shutdown, not booted, so the dtuhidd service (svc) cannot be looked up"));
    EXPECT_EQ(SimulatorHIDError::crownUnsupportedOnProductFamily(radureriredad::ProductFamily::appleTV).message(),
              QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not appleTV"));
    const SimulatorHIDError refusal = SimulatorHIDError::crownUnsupportedOnIndigoTransport();
    // The first argument is the error that ended the gesture and the list holds what went wrong
    // while releasing it. The sentence gives them in that order, so the cause stays in front.
    EXPECT_EQ(SimulatorHIDError::cleanupFailed(std::make_exception_ptr(refusal), {std::make_exception_ptr(refusal)}).message(),
              QStringLiteral("Digital Crown rotation requires the DTUHID transport; releasing the gesture then failed: Digital Crown rotation "
                             "requires the DTUHID transport"));
    // The last probe's error is carried as an exception pointer, and its own sentence ends up in
    // the parentheses.
    EXPECT_EQ(SimulatorHIDError::dtuhidUnresponsive(5, std::make_exception_ptr(SimulatorHIDError::dtuhidConnectionFailed())).message(),
              QStringLiteral("dtuhidd did not answer a liveness probe in 5 attempts (Could not create the dtuhidd host XPC connection) — the daemon is "
                             "not running and launchd is not keeping it up, so every HID event sent to it would be discarded without error"));
}
