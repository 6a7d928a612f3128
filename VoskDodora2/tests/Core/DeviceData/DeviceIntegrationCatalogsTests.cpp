/*
 * Checks the tool catalogs built for the device integrations: a hand-made list pins the sort order
 * and the fields left unset, then each kind's catalog is compared with the tools its integration
 * declares. Both tests compare only names, in order, through the same helper.
 */
#include "Core/DeviceData/Calendar/CalendarIntegration.h"
#include "Core/DeviceData/Contacts/ContactsIntegration.h"
#include "Core/DeviceData/DeviceIntegrationCatalogs.h"
#include "Core/DeviceData/Location/MapsIntegration.h"
#include "Core/DeviceData/Photos/PhotosIntegration.h"
#include "Core/DeviceData/Reminders/RemindersIntegration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_integration_catalogs_tests {
namespace {

using duzudevi::CatalogTool;

// Sorting goes by name, so the other fields keep their defaults.
CatalogTool toolNamed(const QString& name)
{
    CatalogTool tool;
    tool.name = name;
    return tool;
}

// Keeps the order of the tools, so comparing two results checks the order as well as the names.
QStringList namesOf(const std::vector<CatalogTool>& tools)
{
    QStringList names;
    for (const CatalogTool& tool : tools)
        names.append(tool.name);
    return names;
}

TEST(DeviceIntegrationCatalogs, ToolsAreSortedByCodePointsAndFetchedAtTheEpoch)
{
    // "Z" before "a" by code point where a locale would put it last; a
    // decomposed "é" sorts as the composed one; é (U+00E9) after every ASCII letter.
    const std::vector<CatalogTool> written{toolNamed(QStringLiteral("update_event")), toolNamed(QStringLiteral("e\u0301vent")),
                                           toolNamed(QStringLiteral("find_events")), toolNamed(QStringLiteral("Zone")),
                                           toolNamed(QStringLiteral("create_event")), toolNamed(QStringLiteral("zebra"))};
    const duzudevi::IntegrationCatalog catalog = DeviceIntegrationCatalogs::catalogOf(written);
    // The last name starts with a plain e followed by a combining accent. Compared as stored it
    // would come between create_event and find_events; it comes last because it is compared in
    // composed form. The name itself is returned unchanged, still decomposed.
    EXPECT_EQ(namesOf(catalog.tools), (QStringList{QStringLiteral("Zone"), QStringLiteral("create_event"),
                                                   QStringLiteral("find_events"), QStringLiteral("update_event"),
                                                   QStringLiteral("zebra"), QStringLiteral("e\u0301vent")}));
    // The tools come from code and not from a server, so a fixed time keeps the catalog equal from
    // one build to the next, and the server's details stay unset.
    EXPECT_EQ(catalog.fetchedAt.unixSeconds(), 0.0);
    EXPECT_TRUE(catalog.excludedTools.empty());
    EXPECT_EQ(catalog.server, std::nullopt);
    EXPECT_EQ(catalog.instructions, std::nullopt);
    EXPECT_EQ(catalog.connection, std::nullopt);
    EXPECT_EQ(catalog.ttlMs, std::nullopt);
    EXPECT_EQ(catalog.supportsResources, std::nullopt);
    EXPECT_EQ(catalog.prompts, std::nullopt);
}

TEST(DeviceIntegrationCatalogs, EachKindListsItsOwnToolsSorted)
{
    using duzudevi::DeviceIntegrationKind;
    // Holds pointers to the lists behind tools(), so those must be references to lists that
    // outlive the loop.
    const std::vector<std::pair<DeviceIntegrationKind, const std::vector<CatalogTool>*>> kinds{
        {DeviceIntegrationKind::calendar, &CalendarIntegration::tools()},
        {DeviceIntegrationKind::reminders, &RemindersIntegration::tools()},
        {DeviceIntegrationKind::contacts, &ContactsIntegration::tools()},
        {DeviceIntegrationKind::photos, &PhotosIntegration::tools()},
        {DeviceIntegrationKind::maps, &MapsIntegration::tools()},
    };
    for (const auto& [kind, tools] : kinds) {
        SCOPED_TRACE(duzudevi::DeviceIntegrationKinds::rawValue(kind).toStdString());
        const duzudevi::IntegrationCatalog catalog = DeviceIntegrationCatalogs::catalog(kind);
        QStringList expected = namesOf(*tools);
        // Plain QString order agrees with the catalog's order as long as the tool names are ASCII.
        std::sort(expected.begin(), expected.end());
        // Without it, a kind with no tools would pass by comparing two empty lists.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(namesOf(catalog.tools), expected);
        EXPECT_EQ(catalog.fetchedAt.unixSeconds(), 0.0);
    }
}

} // namespace
} // namespace vosk::device_integration_catalogs_tests
