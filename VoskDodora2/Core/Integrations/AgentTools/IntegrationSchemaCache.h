#pragma once

#include "WireFormats/WrittenInputSchema.h"
#include "Integrations/CatalogTool.h"
#include "Values/JSONValue.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vosk::IntegrationTools {

// The model's input schemas of each integration's tools, normalised once per
// catalog rather than for every tool list, as compact JSON text that every
// list shares. Each is kept with the stored
// schema it was made from; the store hands out one shared tree per schema
// until it reads a changed catalog, so a tool whose schema is another tree
// is normalised again, and the integration's schemas are replaced as a whole
// by those of its catalog as it stands. Safe to use from any thread.
class IntegrationSchemaCache {
public:
    // The model's input schemas of the integration's tools, in the order given.
    std::vector<std::shared_ptr<const duzudevi::WrittenInputSchema>>
    modelInputSchemas(const QString& integrationID, const std::vector<duzudevi::CatalogTool>& tools);

    // How many schemas were normalised so far (not taken from the cache).
    int normalisedCount() const;

private:
    struct Kept {
        duzudevi::JSONValue source;
        std::shared_ptr<const duzudevi::WrittenInputSchema> forModel;
    };
    // One catalog's schemas by tool name.
    using CatalogSchemas = std::map<QString, Kept>;

    static bool isSameSchema(const duzudevi::JSONValue& kept, const duzudevi::JSONValue& given);

    mutable std::mutex m_lock;
    QHash<QString, CatalogSchemas> m_catalogs;
    int m_normalisedCount = 0;
};

} // namespace vosk::IntegrationTools
