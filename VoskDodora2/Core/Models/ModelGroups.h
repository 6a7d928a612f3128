#pragma once

#include "Core/Models/ModelGroup.h"

#include <optional>
#include <vector>

namespace vosk::ModelGroups {

// The free models grouped by allowance tier: first the group without limit
// (always, even when empty), then one group per tier in the tiers' order,
// followed by the tiers that listings name but the list lacks (named after
// their capitalised keys). A tier group without models and test models is
// left out; test models are grouped for staff only.
std::vector<ModelGroup> make(const std::vector<HostedModelListing>& listings, const std::vector<ModelLimit>& limits,
                             bool isStaff);

// The limit of the first group that holds the model; none for the group
// without limit and for a model in no group.
std::optional<ModelLimit> limitOf(const std::vector<ModelGroup>& groups, const QString& modelID);

// Every word's first letter raised and the rest lowered ("pro plan" -> "Pro Plan").
QString capitalized(const QString& key);

} // namespace vosk::ModelGroups
