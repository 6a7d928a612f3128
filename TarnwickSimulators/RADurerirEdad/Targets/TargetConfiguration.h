#pragma once

#include "RADurerirEdad/Binaries/BinaryArchitecture.h"

#include <vector>

namespace radureriredad::TargetConfiguration {

// The architectures a target of any of the given bases can run; a base
// outside the arm table ("x86_64") adds nothing.
ArchitectureSet baseArchsToCompatibleArch(const std::vector<BinaryArchitecture>& bases);

} // namespace radureriredad::TargetConfiguration
