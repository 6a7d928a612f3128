#pragma once

namespace riduzudidoduravavi {

// How HID events are written to the log.
enum class SimulatorHIDEventLogging { redacted, detailed };

} // namespace riduzudidoduravavi
