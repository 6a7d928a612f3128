/*
 * Builds a device integration's catalog from the tool list its integration class supplies.
 * catalog() picks the list by kind and passes it to catalogOf(), which takes it by value, so
 * sorting works on a copy and the integration's own list keeps its order.
 */
#include "Core/DeviceData/DeviceIntegrationCatalogs.h"

#include "Core/DeviceData/Calendar/CalendarIntegration.h"
#include "Core/DeviceData/Contacts/ContactsIntegration.h"
#include "Core/DeviceData/Location/MapsIntegration.h"
#include "Core/DeviceData/Photos/PhotosIntegration.h"
#include "Core/DeviceData/Reminders/RemindersIntegration.h"

#include <algorithm>

namespace vosk::DeviceIntegrationCatalogs {

using duzudevi::CatalogTool;
using duzudevi::DeviceIntegrationKind;

namespace {

const std::vector<CatalogTool>& toolsOf(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return CalendarIntegration::tools();
    case DeviceIntegrationKind::reminders:
        return RemindersIntegration::tools();
    case DeviceIntegrationKind::contacts:
        return ContactsIntegration::tools();
    case DeviceIntegrationKind::photos:
        return PhotosIntegration::tools();
    case DeviceIntegrationKind::maps:
        return MapsIntegration::tools();
    }
    // Not reached: every kind has its case above.
    return MapsIntegration::tools();
}

} // namespace

duzudevi::IntegrationCatalog catalog(DeviceIntegrationKind kind)
{
    return catalogOf(toolsOf(kind));
}

duzudevi::IntegrationCatalog catalogOf(std::vector<CatalogTool> tools)
{
    // Code points of the composed forms, never the locale's collation.
    std::stable_sort(tools.begin(), tools.end(), [](const CatalogTool& left, const CatalogTool& right) {
        // Comparing QStrings directly would go by UTF-16 units, where U+1F600 (stored from 0xD83D)
        // sorts before U+FF21; as UCS-4 it sorts after. Names equal once composed keep their given
        // order, since the sort is stable.
        return left.name.normalized(QString::NormalizationForm_C).toUcs4()
            < right.name.normalized(QString::NormalizationForm_C).toUcs4();
    });
    duzudevi::IntegrationCatalog catalog;
    catalog.tools = std::move(tools);
    // A constant time keeps catalogs built from the same tools the same on every call.
    catalog.fetchedAt = duzudevi::Date::fromUnixSeconds(0);
    return catalog;
}

} // namespace vosk::DeviceIntegrationCatalogs
