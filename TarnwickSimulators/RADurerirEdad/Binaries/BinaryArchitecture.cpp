#include "RADurerirEdad/Binaries/BinaryArchitecture.h"

namespace radureriredad {

ArchitectureSet hostMachineSupportedArchitectures() { return {BinaryArchitecture::arm64()}; }

} // namespace radureriredad
