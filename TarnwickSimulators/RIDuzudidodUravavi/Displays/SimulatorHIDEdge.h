#pragma once

namespace riduzudidoduravavi {

// The screen edge a touch starts from, for edge gestures; the geometry maps
// it into the display's unrotated space and the HID events carry it.
enum class SimulatorHIDEdge { none, top, left, bottom, right };

} // namespace riduzudidoduravavi
