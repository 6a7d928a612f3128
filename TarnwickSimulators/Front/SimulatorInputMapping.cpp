/*
 * Translates one queued app input into the HID event for it. hidEvent visits the input's variant
 * with EventOf, which scales positions to points and looks up edge and button names through the
 * two tables. Nothing here keeps state or reports an error: an unknown name or phase falls back to
 * a fixed choice.
 */
#include "Front/SimulatorInputMapping.h"

#include <array>
#include <utility>

namespace tarnwicksimulators::SimulatorInputMapping {

using riduzudidoduravavi::SimulatorHIDButton;
using riduzudidoduravavi::SimulatorHIDDirection;
using riduzudidoduravavi::SimulatorHIDEdge;
using riduzudidoduravavi::SimulatorHIDEvent;

namespace {

const std::array<std::pair<const char*, SimulatorHIDEdge>, 4> edgeNames{{
    {"top", SimulatorHIDEdge::top},
    {"left", SimulatorHIDEdge::left},
    {"bottom", SimulatorHIDEdge::bottom},
    {"right", SimulatorHIDEdge::right},
}};

const std::array<std::pair<const char*, SimulatorHIDButton>, 4> buttonNames{{
    {"lock", SimulatorHIDButton::lock},
    {"siri", SimulatorHIDButton::siri},
    {"volumeUp", SimulatorHIDButton::volumeUp},
    {"volumeDown", SimulatorHIDButton::volumeDown},
}};

// Phases 0 and 1 both give down, so a move is sent as a further down at a new position. An
// unlisted phase such as 7 is also a down, and just 2 lifts the finger.
SimulatorHIDDirection touchDirection(SimulatorTouchPhase phase)
{
    return phase == touchPhaseEnded ? SimulatorHIDDirection::up : SimulatorHIDDirection::down;
}

// One overload per alternative of SimulatorInput::value; a new alternative without its own
// overload stops std::visit from compiling.
struct EventOf {
    QSizeF size;

    SimulatorHIDEvent operator()(const SimulatorInput::Touch& touch) const
    {
        // On a screen of 390 by 844 points, a touch at x 0.5, y 0.25 lands at 195, 211.
        return SimulatorHIDEvent::touch(touchDirection(touch.phase), touch.x * size.width(), touch.y * size.height(), edge(touch.edge));
    }
    SimulatorHIDEvent operator()(const SimulatorInput::TwoFingerTouch& touch) const
    {
        return SimulatorHIDEvent::twoFingerTouch(touchDirection(touch.phase), {touch.x1 * size.width(), touch.y1 * size.height()},
                                                 {touch.x2 * size.width(), touch.y2 * size.height()});
    }
    SimulatorHIDEvent operator()(const SimulatorInput::Key& key) const
    {
        return SimulatorHIDEvent::keyboard(key.isDown ? SimulatorHIDDirection::down : SimulatorHIDDirection::up, key.usage);
    }
    SimulatorHIDEvent operator()(const SimulatorInput::Press& press) const
    {
        return SimulatorHIDEvent::shortButtonPress(button(press.button));
    }
};

} // namespace

SimulatorHIDEvent hidEvent(const SimulatorInput& input, QSizeF pointSize)
{
    return std::visit(EventOf{pointSize}, input.value);
}

// Keys and presses ignore the size in EventOf. For the two touch kinds it is a factor, so a zero
// size would put every touch at 0, 0.
bool needsScreenSize(const SimulatorInput& input)
{
    return std::holds_alternative<SimulatorInput::Touch>(input.value)
        || std::holds_alternative<SimulatorInput::TwoFingerTouch>(input.value);
}

SimulatorHIDEdge edge(const std::optional<QString>& name)
{
    if (!name)
        return SimulatorHIDEdge::none;
    for (const auto& [text, edge] : edgeNames) {
        if (*name == QLatin1String(text))
            return edge;
    }
    return SimulatorHIDEdge::none;
}

SimulatorHIDButton button(const QString& name)
{
    for (const auto& [text, button] : buttonNames) {
        if (name == QLatin1String(text))
            return button;
    }
    // "home" has no entry in the table and gets its button through this line. The comparison is
    // case-sensitive, so "volumeup" ends here too.
    return SimulatorHIDButton::homeButton;
}

} // namespace tarnwicksimulators::SimulatorInputMapping
