#pragma once

#include "Core/Models/HostedModelListing.h"
#include "Core/Models/ModelLimit.h"

#include <optional>
#include <vector>

namespace vosk {

// The free models of one allowance tier as the model picker shows them.
struct ModelGroup {
    // None for the models that no tier limits.
    std::optional<ModelLimit> limit;
    std::vector<HostedModelListing> models;
    // Filled for staff accounts only.
    std::vector<HostedModelListing> testModels;

    // The limit's key; empty for the group without limit.
    QString identity() const { return limit ? limit->key : QString(); }

    bool operator==(const ModelGroup&) const = default;
};

} // namespace vosk
