#include "Core/UnreadableFiles/UnreadableFile.h"

#include "Core/DeviceData/DeviceIntegrationCatalogs.h"
#include "Core/Integrations/AppIntegrationStore.h"

#include "Integrations/Integration.h"
#include "Integrations/IntegrationKind.h"
#include "Integrations/IntegrationStore.h"

#include "TemporaryFolder.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::app_integration_store_tests {
namespace {

// The app's own set-aside routine names the damaged list as the person finds it.
TEST(AppIntegrationStore, ADamagedListIsSetAsideBesideItselfWithAStamp)
{
    const testsupport::TemporaryFolder folder;
    folder.writeFile(QStringLiteral("ZRIntegrations/integrations.json"), "[{]");
    duzudevi::IntegrationStore store(
        duzudevi::IntegrationStoreSetup{folder.filePath(QStringLiteral("ZRIntegrations")), &setAsideUnreadableFile, {}});
    const auto outcome = store.withLock([](duzudevi::IntegrationStore::Locked& locked) {
        locked.integrations();
        return locked.setAside();
    });
    EXPECT_EQ(outcome, duzudevi::IntegrationStore::SetAsideOutcome::setAside);
    const QStringList files = QDir(folder.filePath(QStringLiteral("ZRIntegrations"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^integrations\\.unreadable-\\d{8}-\\d{6}\\.json$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral("ZRIntegrations/") + files[0]), QByteArray("[{]"));
}

// The app's store answers each of this computer's data sources with its kind's
// fixed catalog, read from no file.
TEST(AppIntegrationStore, EachDeviceIntegrationHasItsKindsCatalog)
{
    const testsupport::TemporaryFolder folder;
    duzudevi::IntegrationStore store(AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations"))));
    for (const duzudevi::DeviceIntegrationKind kind : duzudevi::DeviceIntegrationKinds::all()) {
        SCOPED_TRACE(duzudevi::DeviceIntegrationKinds::rawValue(kind).toStdString());
        duzudevi::Integration device;
        device.id = duzudevi::DeviceIntegrationKinds::rawValue(kind);
        device.slug = device.id;
        device.name = duzudevi::DeviceIntegrationKinds::displayName(kind);
        device.kind = duzudevi::IntegrationKind::device(kind);
        const std::optional<duzudevi::IntegrationCatalog> catalog = store.catalog(device);
        ASSERT_TRUE(catalog.has_value());
        EXPECT_EQ(*catalog, DeviceIntegrationCatalogs::catalog(kind));
        EXPECT_FALSE(catalog->tools.empty());
    }
}

} // namespace
} // namespace vosk::app_integration_store_tests
