#include "Core/Packs/CapabilityPack.h"

namespace vosk {

const std::vector<AgentDefinition>& CapabilityPack::agents() const
{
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

std::optional<QString> CapabilityPack::stringArgument(const duzudevi::Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto found = parameters.find(key);
    if (found == parameters.end() || !found->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(found->get<std::string>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace vosk
