#pragma once

#include <string_view>

namespace duzudevi {

// A piece of streamed text that a format state found in one event: UTF-8,
// valid until the next event is read.
struct ProviderTextDelta {
    enum class Kind { thinking, response };

    Kind kind = Kind::response;
    std::string_view text;

    static ProviderTextDelta thinking(std::string_view text) { return {Kind::thinking, text}; }
    static ProviderTextDelta response(std::string_view text) { return {Kind::response, text}; }

    bool operator==(const ProviderTextDelta&) const = default;
};

} // namespace duzudevi
