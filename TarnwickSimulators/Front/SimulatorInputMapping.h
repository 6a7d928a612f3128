#pragma once

#include "Front/SimulatorInput.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDEvent.h"

#include <QSizeF>

namespace tarnwicksimulators::SimulatorInputMapping {

// The HID event of one input; points are the input's fractions times the
// screen's size in points.
riduzudidoduravavi::SimulatorHIDEvent hidEvent(const SimulatorInput& input, QSizeF pointSize);
// True for inputs aimed at a point, which need the screen's size.
bool needsScreenSize(const SimulatorInput& input);

// "top", "left", "bottom", "right" exactly; anything else is no edge.
riduzudidoduravavi::SimulatorHIDEdge edge(const std::optional<QString>& name);
// "lock", "siri", "volumeUp", "volumeDown" exactly; anything else is the home button.
riduzudidoduravavi::SimulatorHIDButton button(const QString& name);

} // namespace tarnwicksimulators::SimulatorInputMapping
