#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace vosk {

// What one browse call does; the raw values are the wire strings, in the
// order the tool's schema and its refusal list them.
enum class BrowseAction { look, open, click, type, scroll, read, back, foreground };

} // namespace vosk

namespace duzudevi {

template<>
struct EnumStrings<vosk::BrowseAction> {
    static constexpr std::array values{
        std::pair{vosk::BrowseAction::look, std::string_view("look")},
        std::pair{vosk::BrowseAction::open, std::string_view("open")},
        std::pair{vosk::BrowseAction::click, std::string_view("click")},
        std::pair{vosk::BrowseAction::type, std::string_view("type")},
        std::pair{vosk::BrowseAction::scroll, std::string_view("scroll")},
        std::pair{vosk::BrowseAction::read, std::string_view("read")},
        std::pair{vosk::BrowseAction::back, std::string_view("back")},
        std::pair{vosk::BrowseAction::foreground, std::string_view("foreground")},
    };
};

} // namespace duzudevi
