/*
 * Checks the arithmetic and the rules that carry an interaction from what is seen on a display to
 * the target it is sent to. Geometry converts points and edges from the rotated view into the
 * unrotated space, in points and not in pixels. Interaction targets are compared by what matters
 * for routing, and confirmSelection compares a requested selection with the routed display and the
 * current configuration. The sample display measures 1170 x 2532 pixels at scale 3, which gives
 * the 390 x 844 points found throughout the expected values.
 */
#include "RIDuzudidodUravavi/Displays/DisplayRouting.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace riduzudidoduravavi;
using radureriredad::DisplaySelection;

namespace {

// The bounds stay in unrotated pixels whatever the rotation is, and the rotation is applied when
// points, sizes or edges are asked for.
SimulatorDisplayGeometry phoneGeometry(SimulatorDisplayRotation rotation)
{
    return {QRectF(0, 0, 1170, 2532), 3, rotation};
}

SimulatorDisplay phoneDisplay(QString uniqueID = QStringLiteral("A"))
{
    return {std::move(uniqueID), QStringLiteral("Built-in"), SimulatorDisplayActivity::active, true, true,
            QRectF(0, 0, 1170, 2532), 3, SimulatorDisplayRotation::upright};
}

// Error is named by the caller and Work is deduced from the lambda. Exceptions of other types pass
// through and fail the test, so the type is checked along with the text.
template<class Error, class Work>
QString failureText(Work work)
{
    try {
        work();
    } catch (const Error& error) {
        return error.errorDescription();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

TEST(SimulatorDisplayGeometry, MapsSeenPointsIntoTheUnrotatedSpace)
{
    struct Case {
        SimulatorDisplayRotation rotation;
        QPointF seen;
        QPointF unrotated;
    };
    // Clockwise, a seen point (x, y) becomes (y, 844 - x): (0, 0) gives (0, 844) and (844, 390)
    // gives (390, 0). Upside down mirrors both axes, so the seen origin lands on the far corner
    // (390, 844).
    const Case cases[] = {
        {SimulatorDisplayRotation::upright, {10, 20}, {10, 20}},
        {SimulatorDisplayRotation::clockwise, {0, 0}, {0, 844}},
        {SimulatorDisplayRotation::clockwise, {844, 390}, {390, 0}},
        {SimulatorDisplayRotation::counterclockwise, {0, 0}, {390, 0}},
        {SimulatorDisplayRotation::upsideDown, {0, 0}, {390, 844}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(phoneGeometry(c.rotation).unrotatedPoint(c.seen), c.unrotated) << rawValue(c.rotation).toStdString();
    }
    // The unrotated size ignores the rotation, while pointSize() is the size as seen, with width
    // and height swapped by a quarter turn.
    EXPECT_EQ(phoneGeometry(SimulatorDisplayRotation::clockwise).unrotatedPointSize(), QSizeF(390, 844));
    EXPECT_EQ(phoneGeometry(SimulatorDisplayRotation::clockwise).pointSize(), QSizeF(844, 390));
}

TEST(SimulatorDisplayGeometry, RefusesPointsOutsideThePointBounds)
{
    const SimulatorDisplayGeometry geometry = phoneGeometry(SimulatorDisplayRotation::upright);
    // The far corner itself still counts as inside. The next two checks step 0.001 beyond the
    // right and the left limit, and both are refused.
    EXPECT_EQ(geometry.unrotatedPoint({390, 844}), QPointF(390, 844));
    EXPECT_EQ(failureText<SimulatorDisplayInteractionError>([&] { geometry.unrotatedPoint({390.001, 0}); }),
              QStringLiteral("Touch point (390.001, 0.0) is outside the display's point bounds (390.0 x 844.0)"));
    EXPECT_EQ(failureText<SimulatorDisplayInteractionError>([&] { geometry.unrotatedPoint({-0.001, 0}); }),
              QStringLiteral("Touch point (-0.001, 0.0) is outside the display's point bounds (390.0 x 844.0)"));
    // NaN compares false with any limit, so a range comparison alone could let it through or
    // describe it wrongly. It has a message of its own that names the offending coordinate.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(failureText<SimulatorDisplayInteractionError>([&] { geometry.unrotatedPoint({nan, 5}); }),
              QStringLiteral("Touch point (nan, 5.0) is not a real position (x is NaN) within the display's point bounds (390.0 x 844.0)"));
    // Built directly, without a geometry, so the message has no point bounds to mention. Both bad
    // coordinates are named, with infinite and NaN told apart.
    EXPECT_EQ(SimulatorDisplayInteractionError::nonFinitePoint({std::numeric_limits<double>::infinity(), nan}).errorDescription(),
              QStringLiteral("Touch point (inf, nan) is not a real position (x is infinite, y is NaN)"));
}

TEST(SimulatorDisplayGeometry, MapsEdgesBackByTheRotation)
{
    // The order here is the column order of the expected edges in the table below, so the two must
    // be changed together.
    const SimulatorDisplayRotation rotations[] = {SimulatorDisplayRotation::upright, SimulatorDisplayRotation::clockwise,
                                                  SimulatorDisplayRotation::upsideDown, SimulatorDisplayRotation::counterclockwise};
    struct Row {
        SimulatorHIDEdge seen;
        SimulatorHIDEdge expected[4];
    };
    using E = SimulatorHIDEdge;
    // Clockwise moves top to left, left to bottom, bottom to right and right to top. This agrees
    // with the point mapping: a seen point (x, 0) on the top edge becomes (0, 844 - x), which lies
    // on the left edge. The none edge stays none under all four rotations.
    const Row table[] = {
        {E::top, {E::top, E::left, E::bottom, E::right}},
        {E::left, {E::left, E::bottom, E::right, E::top}},
        {E::bottom, {E::bottom, E::right, E::top, E::left}},
        {E::right, {E::right, E::top, E::left, E::bottom}},
        {E::none, {E::none, E::none, E::none, E::none}},
    };
    for (const Row& row : table) {
        // The printed index tells which rotation failed, for example 1 for clockwise.
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(phoneGeometry(rotations[index]).unrotatedEdge(row.seen), row.expected[index]) << index;
    }
}

TEST(SimulatorDisplayGeometry, RoundsSurfaceSizesAndReadsOnlyExactRotationNames)
{
    // The pixel size is rounded to the nearest whole number, 1170.5 up to 1171 and 2532.4 down to
    // 2532. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((SimulatorDisplayGeometry{QRectF(0, 0, 1170.5, 2532.4), 3, SimulatorDisplayRotation::upright}).surfacePixelSize(),
              QSizeF(1171, 2532));
    EXPECT_EQ(displayRotationFromRawValue(QStringLiteral("rot90")), SimulatorDisplayRotation::clockwise);
    // Names are matched with their exact case, and an unknown one yields an empty optional instead
    // of falling back to upright.
    for (const QString& text : {QStringLiteral("ROT90"), QStringLiteral("Rot0"), QStringLiteral("rot45"), QString()})
        EXPECT_FALSE(displayRotationFromRawValue(text).has_value()) << text.toStdString();
    EXPECT_EQ(exifOrientation(SimulatorDisplayRotation::counterclockwise), 8);
}

TEST(SimulatorInteractionDisplay, SameTargetIgnoresNameAndPrimaryOnly)
{
    // Equality looks at more than isSameTarget does. A renamed display that is no longer primary
    // is unequal to the original but still receives the same interactions.
    SimulatorDisplay renamed = phoneDisplay();
    renamed.name = QStringLiteral("Other name");
    renamed.isPrimary = false;
    EXPECT_FALSE(renamed == phoneDisplay());
    EXPECT_TRUE(SimulatorInteractionDisplay::identified(renamed).isSameTarget(SimulatorInteractionDisplay::identified(phoneDisplay())));

    // Activity does count for the target, so a display that went inactive is no longer the same
    // one.
    SimulatorDisplay dimmed = phoneDisplay();
    dimmed.activity = SimulatorDisplayActivity::inactive;
    EXPECT_FALSE(SimulatorInteractionDisplay::identified(dimmed).isSameTarget(SimulatorInteractionDisplay::identified(phoneDisplay())));

    // Both are made from the same display, yet a target known by geometry alone matches no
    // identified one, even where the geometries agree.
    const auto legacy = SimulatorInteractionDisplay::legacy(phoneDisplay().geometry());
    const auto identified = SimulatorInteractionDisplay::identified(phoneDisplay());
    EXPECT_FALSE(legacy == identified);
    EXPECT_FALSE(legacy.isSameTarget(identified));
    // size() is in pixels, taken from the bounds without dividing by the scale.
    EXPECT_EQ(phoneDisplay().size(), QSizeF(1170, 2532));
}

TEST(DisplaySelection, ConfirmsRoutedInteractions)
{
    const auto routed = std::optional(SimulatorInteractionDisplay::identified(phoneDisplay(QStringLiteral("A"))));
    const auto legacy = std::optional(SimulatorInteractionDisplay::legacy(phoneDisplay().geometry()));
    // Just the generation is filled in, because the selection checks below compare nothing else of
    // the configuration.
    SimulatorDisplayConfiguration generation8;
    generation8.generation = 8;

    // An active selection asks for nothing specific, so it passes without a routed display or a
    // configuration.
    EXPECT_NO_THROW(confirmSelection(DisplaySelection::active(), std::nullopt, std::nullopt));
    EXPECT_NO_THROW(confirmSelection(DisplaySelection::display(QStringLiteral("A")), routed, std::nullopt));
    // Main is refused even though a routed display and a configuration are both present.
    EXPECT_EQ(failureText<SimulatorDisplayInteractionError>([&] { confirmSelection(DisplaySelection::main(), routed, generation8); }),
              QStringLiteral("Simulator does not support an interaction bound to the main display"));
    // The legacy target has no identifier, so it cannot be confirmed as display A, although it was
    // built from that display's geometry.
    EXPECT_EQ(failureText<SimulatorDisplayInteractionError>(
                  [&] { confirmSelection(DisplaySelection::display(QStringLiteral("A")), legacy, generation8); }),
              QStringLiteral("Display A is not the active integrated display"));
    EXPECT_EQ(failureText<SimulatorDisplayInteractionError>(
                  [&] { confirmSelection(DisplaySelection::display(QStringLiteral("B")), routed, generation8); }),
              QStringLiteral("Display B is not the active integrated display"));
    // A selection bound to generation 7 no longer holds once the configuration is at 8. A
    // configuration that is absent is treated as a change too, with the same message.
    EXPECT_EQ(failureText<SimulatorDisplayError>([&] { confirmSelection(DisplaySelection::configuration(7), routed, generation8); }),
              QStringLiteral("Simulator display changed during the operation"));
    EXPECT_EQ(failureText<SimulatorDisplayError>([&] { confirmSelection(DisplaySelection::configuration(7), routed, std::nullopt); }),
              QStringLiteral("Simulator display changed during the operation"));
    // For a configuration selection the matching generation is enough, and no routed display is
    // needed.
    EXPECT_NO_THROW(confirmSelection(DisplaySelection::configuration(8), std::nullopt, generation8));
}

TEST(DisplaySelection, DescribesAndHashesByCaseAndPayload)
{
    // A configuration is described with a word before its number, while a display is described by
    // its bare identifier.
    EXPECT_EQ(DisplaySelection::configuration(12).description(), QStringLiteral("configuration 12"));
    EXPECT_EQ(DisplaySelection::display(QStringLiteral("X1")).description(), QStringLiteral("X1"));
    EXPECT_EQ(DisplaySelection::main().description(), QStringLiteral("main"));
    EXPECT_EQ(DisplaySelection::active().description(), QStringLiteral("active"));
    EXPECT_EQ(DisplaySelection::display(QStringLiteral("a")), DisplaySelection::display(QStringLiteral("a")));
    EXPECT_FALSE(DisplaySelection::main() == DisplaySelection::active());
    // Equal selections must hash alike, or lookups in Qt's hash containers would miss them.
    EXPECT_EQ(qHash(DisplaySelection::configuration(3)), qHash(DisplaySelection::configuration(3)));
}

TEST(RoutedDisplay, BoundsArePointSizesAndOnlySelectedRoutesCarryAnIdentifier)
{
    // The bounds are in points: 1170 / 3 = 390 and 2532 / 3 = 844. The second argument comes back
    // as the accessibility identifier.
    const auto upright = RoutedDisplay<AccessibilityRoute>::selected(phoneDisplay(), 7);
    EXPECT_EQ(upright.bounds(), QRectF(0, 0, 390, 844));
    EXPECT_EQ(upright.accessibilityID(), 7u);
    SimulatorDisplay turned = phoneDisplay();
    turned.rotation = SimulatorDisplayRotation::clockwise;
    // Clockwise rotation swaps the sides, so the routed bounds follow the view as seen and not the
    // unrotated pixels.
    EXPECT_EQ(RoutedDisplay<DigitizerRoute>::selected(turned, 2).bounds(), QRectF(0, 0, 844, 390));
    // A sole route is made without an identifier and has none to return, which also makes it
    // unequal to the selected route for the same display.
    const auto sole = RoutedDisplay<AccessibilityRoute>::sole(SimulatorInteractionDisplay::identified(phoneDisplay()));
    EXPECT_FALSE(sole.accessibilityID().has_value());
    EXPECT_FALSE(sole == upright);
}
