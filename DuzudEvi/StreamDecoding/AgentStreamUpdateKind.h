/*
 * Ties each kind of live update to a fixed string through the EnumStrings table, so an enumerator
 * added to the enum needs its pair there too.
 */
#pragma once

#include "Foundation/EnumStrings.h"

namespace duzudevi {

// Which live content of a streaming answer changed.
enum class AgentStreamUpdateKind {
    thinking,
    response,
    tool,
};

template<>
struct EnumStrings<AgentStreamUpdateKind> {
    static constexpr std::array values{
        std::pair{AgentStreamUpdateKind::thinking, std::string_view("thinking")},
        std::pair{AgentStreamUpdateKind::response, std::string_view("response")},
        std::pair{AgentStreamUpdateKind::tool, std::string_view("tool")},
    };
};

} // namespace duzudevi
