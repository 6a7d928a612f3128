#pragma once

#include "Providers/HostedModel.h"

#include <QString>
#include <optional>
#include <vector>

namespace duzudevi {

// The models of one hosted provider, in the catalogue's order, and the one
// used when no valid choice is stored.
class HostedModelCatalog {
public:
    // No models and no default: what a register holds until the application sets one.
    HostedModelCatalog() = default;
    // The default is the first model with defaultModelID, else the first
    // model; an empty list has none.
    HostedModelCatalog(std::vector<HostedModel> models, const std::optional<QString>& defaultModelID);

    static HostedModelCatalog empty() { return {}; }

    const std::vector<HostedModel>& models() const { return m_models; }
    const std::optional<HostedModel>& defaultModel() const { return m_defaultModel; }

    // The first model with exactly this id; the default plays no part.
    std::optional<HostedModel> model(const QString& id) const;

    bool operator==(const HostedModelCatalog&) const = default;

private:
    std::vector<HostedModel> m_models;
    std::optional<HostedModel> m_defaultModel;
};

} // namespace duzudevi
