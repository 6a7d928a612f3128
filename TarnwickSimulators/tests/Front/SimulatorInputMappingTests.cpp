/*
 * Checks the pure mapping from the app's input values to HID events, with no device involved.
 * Touches arrive as fractions of the screen and are scaled by its size, while names of edges and
 * buttons are matched exactly and otherwise replaced by a fallback. Keys and button presses need
 * no screen size.
 */
#include "Front/SimulatorInputMapping.h"

#include <gtest/gtest.h>

using namespace tarnwicksimulators;
using riduzudidoduravavi::SimulatorHIDButton;
using riduzudidoduravavi::SimulatorHIDDirection;
using riduzudidoduravavi::SimulatorHIDEdge;
using riduzudidoduravavi::SimulatorHIDEvent;

namespace {

const QSizeF screen(390, 844);

// Uses a fixed point, so the expected position is the same for each phase: 0.5 of 390 is 195 and
// 0.25 of 844 is 211.
SimulatorHIDEvent touchEvent(SimulatorTouchPhase phase, std::optional<QString> edge = std::nullopt)
{
    return SimulatorInputMapping::hidEvent({SimulatorInput::Touch{phase, 0.5, 0.25, std::move(edge)}}, screen);
}

} // namespace

TEST(SimulatorInputMapping, TouchPhasesScaleAndOnlyTwoLifts)
{
    // Phase 2 is the one that lifts. The others tried here, 3 and -1 included, count as down, so
    // an unexpected phase is not rejected.
    const struct {
        SimulatorTouchPhase phase;
        SimulatorHIDDirection direction;
    } cases[] = {{0, SimulatorHIDDirection::down}, {1, SimulatorHIDDirection::down}, {2, SimulatorHIDDirection::up},
                 {3, SimulatorHIDDirection::down}, {-1, SimulatorHIDDirection::down}};
    for (const auto& each : cases)
        EXPECT_EQ(touchEvent(each.phase), SimulatorHIDEvent::touch(each.direction, 195, 211, SimulatorHIDEdge::none))
            << each.phase;

    // Opposite corners show that the fractions are multiplied straight through: 0 gives 0, and 1
    // gives the full 390 and 844, not the last pixel before them.
    const SimulatorHIDEvent pinch =
        SimulatorInputMapping::hidEvent({SimulatorInput::TwoFingerTouch{2, 0, 0, 1, 1}}, screen);
    EXPECT_EQ(pinch, SimulatorHIDEvent::twoFingerTouch(SimulatorHIDDirection::up, {0, 0}, {390, 844}));
}

TEST(SimulatorInputMapping, EdgesAndButtonsMatchExactlyOrFallBack)
{
    // Matching is exact in case and in spaces: "Top" and "top " give no edge, the same as a
    // missing name.
    const std::pair<std::optional<QString>, SimulatorHIDEdge> edges[] = {
        {QStringLiteral("top"), SimulatorHIDEdge::top},       {QStringLiteral("left"), SimulatorHIDEdge::left},
        {QStringLiteral("bottom"), SimulatorHIDEdge::bottom}, {QStringLiteral("right"), SimulatorHIDEdge::right},
        {QStringLiteral("Top"), SimulatorHIDEdge::none},      {QStringLiteral("top "), SimulatorHIDEdge::none},
        {std::nullopt, SimulatorHIDEdge::none}};
    for (const auto& [name, edge] : edges)
        EXPECT_EQ(SimulatorInputMapping::edge(name), edge) << name.value_or(QStringLiteral("(none)")).toStdString();

    // An unknown name falls back to the home button, so "Lock" presses home and is not ignored.
    // This differs from edges, where the fallback is none.
    const std::pair<QString, SimulatorHIDButton> buttons[] = {
        {QStringLiteral("lock"), SimulatorHIDButton::lock},         {QStringLiteral("siri"), SimulatorHIDButton::siri},
        {QStringLiteral("volumeUp"), SimulatorHIDButton::volumeUp}, {QStringLiteral("volumeDown"), SimulatorHIDButton::volumeDown},
        {QStringLiteral("home"), SimulatorHIDButton::homeButton},   {QString(), SimulatorHIDButton::homeButton},
        {QStringLiteral("Lock"), SimulatorHIDButton::homeButton}};
    for (const auto& [name, button] : buttons)
        EXPECT_EQ(SimulatorInputMapping::hidEvent({SimulatorInput::Press{name}}, screen), SimulatorHIDEvent::shortButtonPress(button))
            << name.toStdString();
}

TEST(SimulatorInputMapping, KeysPassTheirUsageThroughAndNeedNoScreenSize)
{
    // The false flag means the key is released, which maps to the direction up. The usage 0x04
    // must come out unchanged.
    const SimulatorInput key{SimulatorInput::Key{0x04, false}};
    // A default QSizeF is not a valid size, which shows that the key mapping does not look at it.
    EXPECT_EQ(SimulatorInputMapping::hidEvent(key, QSizeF()), SimulatorHIDEvent::keyboard(SimulatorHIDDirection::up, 0x04));
    EXPECT_FALSE(SimulatorInputMapping::needsScreenSize(key));
    EXPECT_FALSE(SimulatorInputMapping::needsScreenSize({SimulatorInput::Press{QStringLiteral("lock")}}));
    // A touch needs the size because its fractions are multiplied by it.
    EXPECT_TRUE(SimulatorInputMapping::needsScreenSize({SimulatorInput::Touch{0, 0.5, 0.5, std::nullopt}}));
}
