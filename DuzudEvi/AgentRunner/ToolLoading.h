#pragma once

#include "Foundation/EnumStrings.h"

#include <array>

namespace duzudevi {

// Whether a request sends every tool definition up front, or a shorter list
// plus "tool_search", through which the model loads the other tools in groups.
enum class ToolLoading { upFront, onDemand };

template<>
struct EnumStrings<ToolLoading> {
    static constexpr std::array values{
        std::pair{ToolLoading::upFront, std::string_view("upFront")},
        std::pair{ToolLoading::onDemand, std::string_view("onDemand")},
    };
};

} // namespace duzudevi
