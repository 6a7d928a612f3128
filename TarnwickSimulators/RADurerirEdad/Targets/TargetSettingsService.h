#pragma once

#include "Foundation/EnumStrings.h"

#include <string_view>
#include <utility>

namespace radureriredad {

// A privacy service whose permission can be granted on a target.
enum class TargetSettingsService { contacts, photos, camera, location, microphone, url, notification, health };

} // namespace radureriredad

template<>
struct duzudevi::EnumStrings<radureriredad::TargetSettingsService> {
    using Service = radureriredad::TargetSettingsService;
    static constexpr std::array values{
        std::pair{Service::contacts, std::string_view("contacts")},
        std::pair{Service::photos, std::string_view("photos")},
        std::pair{Service::camera, std::string_view("camera")},
        std::pair{Service::location, std::string_view("location")},
        std::pair{Service::microphone, std::string_view("microphone")},
        std::pair{Service::url, std::string_view("url")},
        std::pair{Service::notification, std::string_view("notification")},
        std::pair{Service::health, std::string_view("health")},
    };
};
