#include "Core/DeviceData/DeviceIntegrationCatalogs.h"

#include <algorithm>

namespace vosk::DeviceIntegrationCatalogs {

using duzudevi::CatalogTool;

duzudevi::IntegrationCatalog catalogOf(std::vector<CatalogTool> tools)
{
    // Code points of the composed forms, never the locale's collation.
    std::stable_sort(tools.begin(), tools.end(), [](const CatalogTool& left, const CatalogTool& right) {
        return left.name.normalized(QString::NormalizationForm_C).toUcs4()
            < right.name.normalized(QString::NormalizationForm_C).toUcs4();
    });
    duzudevi::IntegrationCatalog catalog;
    catalog.tools = std::move(tools);
    catalog.fetchedAt = duzudevi::Date::fromUnixSeconds(0);
    return catalog;
}

} // namespace vosk::DeviceIntegrationCatalogs
