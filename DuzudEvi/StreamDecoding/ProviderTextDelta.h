#pragma once

#include <QString>

namespace duzudevi {

// A piece of streamed text that a format state found in one event.
struct ProviderTextDelta {
    enum class Kind { thinking, response };

    Kind kind = Kind::response;
    QString text;

    static ProviderTextDelta thinking(QString text) { return {Kind::thinking, std::move(text)}; }
    static ProviderTextDelta response(QString text) { return {Kind::response, std::move(text)}; }

    bool operator==(const ProviderTextDelta&) const = default;
};

} // namespace duzudevi
