#include "Core/Integrations/AgentTools/IntegrationSchemaCache.h"

#include "Core/Integrations/AgentTools/IntegrationSchema.h"

namespace vosk::IntegrationTools {

std::vector<std::shared_ptr<const duzudevi::WrittenInputSchema>>
IntegrationSchemaCache::modelInputSchemas(const QString& integrationID, const std::vector<duzudevi::CatalogTool>& tools)
{
    std::vector<std::shared_ptr<const duzudevi::WrittenInputSchema>> schemas;
    schemas.reserve(tools.size());
    const std::scoped_lock guard(m_lock);
    CatalogSchemas kept = m_catalogs.take(integrationID);
    CatalogSchemas current;
    for (const duzudevi::CatalogTool& tool : tools) {
        const auto found = kept.find(tool.name);
        if (found != kept.end() && isSameSchema(found->second.source, tool.inputSchema)) {
            schemas.push_back(found->second.forModel);
            current.insert_or_assign(tool.name, std::move(found->second));
            kept.erase(found);
            continue;
        }
        auto forModel = std::make_shared<const duzudevi::WrittenInputSchema>(modelInputSchema(tool.inputSchema));
        ++m_normalisedCount;
        schemas.push_back(forModel);
        current.insert_or_assign(tool.name, Kept{tool.inputSchema, std::move(forModel)});
    }
    m_catalogs.insert(integrationID, std::move(current));
    return schemas;
}

int IntegrationSchemaCache::normalisedCount() const
{
    const std::scoped_lock guard(m_lock);
    return m_normalisedCount;
}

bool IntegrationSchemaCache::isSameSchema(const duzudevi::JSONValue& kept, const duzudevi::JSONValue& given)
{
    // The same shared tree at once (the kept source holds it, so its address
    // cannot be taken by another meanwhile); else an equal one, as a catalog
    // read again or a resource tool made anew gives.
    const duzudevi::JSONValue::Object* keptObject = kept.objectValue();
    return (keptObject && keptObject == given.objectValue()) || kept == given;
}

} // namespace vosk::IntegrationTools
