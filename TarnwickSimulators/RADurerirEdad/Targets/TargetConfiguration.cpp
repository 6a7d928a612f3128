#include "RADurerirEdad/Targets/TargetConfiguration.h"

#include <map>

namespace radureriredad::TargetConfiguration {

ArchitectureSet baseArchsToCompatibleArch(const std::vector<BinaryArchitecture>& bases)
{
    using A = BinaryArchitecture;
    static const std::map<QString, ArchitectureSet> compatible = {
        {A::arm64eX1().rawValue, {A::arm64eX1(), A::arm64e(), A::arm64(), A::armv7s(), A::armv7()}},
        {A::arm64e().rawValue, {A::arm64e(), A::arm64(), A::armv7s(), A::armv7()}},
        {A::arm64().rawValue, {A::arm64(), A::armv7s(), A::armv7()}},
        {A::armv7s().rawValue, {A::armv7s(), A::armv7()}},
        {A::armv7().rawValue, {A::armv7()}},
    };
    ArchitectureSet result;
    for (const BinaryArchitecture& base : bases) {
        const auto found = compatible.find(base.rawValue);
        if (found != compatible.end())
            result.insert(found->second.begin(), found->second.end());
    }
    return result;
}

} // namespace radureriredad::TargetConfiguration
