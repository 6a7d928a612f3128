#pragma once

#include "Foundation/EnumStrings.h"

namespace duzudevi {

// When an item may be read. The Secret Service has no such classes: its
// store keeps the choice as an attribute of the item, with no effect.
enum class KeychainProtection { whenUnlocked, afterFirstUnlockThisDeviceOnly };

template<>
struct EnumStrings<KeychainProtection> {
    static constexpr std::array values{
        std::pair{KeychainProtection::whenUnlocked, std::string_view("whenUnlocked")},
        std::pair{KeychainProtection::afterFirstUnlockThisDeviceOnly,
                  std::string_view("afterFirstUnlockThisDeviceOnly")},
    };
};

} // namespace duzudevi
