/*
 * Settles the default model once, at construction, and finds models by id with a linear search
 * that returns a copy.
 */
#include "Providers/HostedModelCatalog.h"

#include <algorithm>

namespace duzudevi {

HostedModelCatalog::HostedModelCatalog(std::vector<HostedModel> models, const std::optional<QString>& defaultModelID)
    : m_models(std::move(models))
{
    if (defaultModelID)
        m_defaultModel = model(*defaultModelID);
    // This also covers a default id that matches nothing: models "a" and "b" with default "c" give
    // "a".
    if (!m_defaultModel && !m_models.empty())
        m_defaultModel = m_models.front();
}

std::optional<HostedModel> HostedModelCatalog::model(const QString& id) const
{
    const auto found = std::ranges::find(m_models, id, &HostedModel::id);
    if (found == m_models.end())
        return std::nullopt;
    return *found;
}

} // namespace duzudevi
