#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace vosk {

// How a browser page is laid out: as on a phone, or as on a desktop screen.
enum class WebPageViewport { phone, desktop };

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::WebPageViewport> {
    static constexpr std::array values{std::pair{vosk::WebPageViewport::phone, std::string_view("phone")},
                                       std::pair{vosk::WebPageViewport::desktop, std::string_view("desktop")}};
};
