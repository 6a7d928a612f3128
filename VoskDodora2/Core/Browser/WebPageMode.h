#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace vosk {

// Whether a page is drawn on a screen at the moment: "full" while it sits in
// a window (animation frames run), "static" while it sits in none (it is laid
// out and its scripts run, but nothing drawn by animation frames shows).
enum class WebPageMode { full, staticPage };

} // namespace vosk

template<>
struct duzudevi::EnumStrings<vosk::WebPageMode> {
    static constexpr std::array values{std::pair{vosk::WebPageMode::full, std::string_view("full")},
                                       std::pair{vosk::WebPageMode::staticPage, std::string_view("static")}};
};
