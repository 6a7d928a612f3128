#pragma once

#include "Providers/AIProviderRequestFormat.h"

#include <QString>
#include <optional>

namespace duzudevi {

// One model of a hosted catalogue, as the application's catalogue reader
// makes it.
struct HostedModel {
    // Sent to the gateway and stored as a choice.
    QString id;
    QString displayName;
    AIProviderRequestFormat requestFormat = AIProviderRequestFormat::openAIChatCompletions;
    // In tokens, when the catalogue gives one.
    std::optional<qint64> contextWindow;
    bool acceptsImages = false;

    bool operator==(const HostedModel&) const = default;
};

} // namespace duzudevi
