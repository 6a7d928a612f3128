#pragma once

#include "RADurerirEdad/Frameworks/FrameworkLoader.h"

namespace riduzudidoduravavi::SimulatorControlFrameworkLoader {

// The process's three loaders, each made once on first use.
radureriredad::FrameworkLoader& essentialFrameworks();
radureriredad::FrameworkLoader& xcodeFrameworks();
radureriredad::FrameworkLoader& accessibilityFrameworks();

} // namespace riduzudidoduravavi::SimulatorControlFrameworkLoader
