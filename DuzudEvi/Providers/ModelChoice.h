#pragma once

#include "Providers/AIProvider.h"

#include <QHashFunctions>
#include <QString>

namespace duzudevi {

// A provider together with a model id within it; serves as a key of sets and maps.
struct ModelChoice {
    // The model id is kept without surrounding white space and line breaks.
    ModelChoice(AIProvider provider, const QString& model);

    AIProvider provider;
    QString model;

    bool operator==(const ModelChoice&) const = default;
};

// Combines the provider's raw value, then the model id.
size_t qHash(const ModelChoice& choice, size_t seed = 0) noexcept;

} // namespace duzudevi
