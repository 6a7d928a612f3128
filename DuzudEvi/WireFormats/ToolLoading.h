#pragma once

#include "Foundation/EnumStrings.h"
#include "Providers/AIProvider.h"

#include <QString>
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

// On demand for the OpenAI models the picker offers by name, which know
// "tool_search"; up front for every other provider and model.
ToolLoading toolLoadingFor(AIProvider provider, const QString& model);

} // namespace duzudevi
