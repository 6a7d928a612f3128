/*
 * Supplies the answers of a pack that has no sub-agents, project template or icon.
 */
#include "Core/Packs/CapabilityPack.h"

namespace vosk {

const std::vector<AgentDefinition>& CapabilityPack::agents() const
{
    // Static because the caller receives a reference.
    static const std::vector<AgentDefinition> none;
    return none;
}

std::optional<QList<TemplateFile>> CapabilityPack::projectTemplate(const QString&) const
{
    return std::nullopt;
}

std::optional<QString> CapabilityPack::iconURL(const RepositoryProbe&) const
{
    return std::nullopt;
}

} // namespace vosk
