/*
 * Turns the simulator's loosely typed property dictionary for an app into an InstalledApplication.
 * installedApplicationFromProperties checks the types first and reads the values only afterwards.
 * propertyValueText supplies the readable text that its errors quote.
 */
#include "RIDuzudidodUravavi/Applications/ApplicationProperties.h"

#include "RIDuzudidodUravavi/Applications/SimulatorApplicationErrors.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

#include <QUrl>

namespace riduzudidoduravavi {

namespace ApplicationInfoKey = radureriredad::ApplicationInstallInfoKey;

namespace {

struct TextEntry {
    const char* key;
    const char* label;
};

// The order matters: when several entries are missing or of the wrong type, the error names the
// first one listed here.
constexpr TextEntry requiredTextEntries[] = {
    {ApplicationInfoKey::bundleName, "Bundle Name"},
    {ApplicationInfoKey::bundleIdentifier, "Bundle Identifier"},
    {ApplicationInfoKey::path, "App Path"},
    {ApplicationInfoKey::applicationType, "Install Type"},
};

} // namespace

QString propertyValueText(const QVariant& value)
{
    // Nested dictionaries are handled by recursion, and QVariantMap iterates in key order, so
    // equal dictionaries give equal text.
    if (value.typeId() == QMetaType::QVariantMap) {
        std::vector<std::pair<QString, QString>> entries;
        const QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            entries.emplace_back(entry.key(), propertyValueText(entry.value()));
        return radureriredad::CollectionInformation::oneLineDescription(entries);
    }
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl().toString();
    if (value.typeId() == QMetaType::QStringList)
        return radureriredad::CollectionInformation::oneLineDescription(value.toStringList());
    return value.toString();
}

radureriredad::InstalledApplication installedApplicationFromProperties(const QVariantMap& properties)
{
    for (const TextEntry& entry : requiredTextEntries) {
        const QString key = QLatin1String(entry.key);
        const auto found = properties.find(key);
        // The stored type must be exactly QString. A number is refused too, although QVariant
        // could convert it to text.
        if (found == properties.end() || found->typeId() != QMetaType::QString)
            throw SimulatorApplicationLookupError::installInfoFieldNotAString(
                QLatin1String(entry.label), found == properties.end() ? QStringLiteral("nil") : propertyValueText(*found),
                key, propertyValueText(properties));
    }
    std::optional<QString> dataContainer;
    const auto container = properties.find(QStringLiteral("DataContainer"));
    if (container != properties.end()) {
        if (container->typeId() != QMetaType::QUrl)
            throw SimulatorApplicationLookupError::dataContainerNotAURL(
                propertyValueText(*container), QStringLiteral("DataContainer"), propertyValueText(properties));
        dataContainer = container->toUrl().path();
    }
    radureriredad::InstalledApplication application;
    // The descriptor comes from the bundle on disk. The name and identifier in the dictionary are
    // checked above but not copied into the result.
    application.bundle =
        radureriredad::BundleDescriptor::read(properties.value(QLatin1String(ApplicationInfoKey::path)).toString(), false);
    application.installType = radureriredad::InstalledApplication::installTypeFrom(
        properties.value(QLatin1String(ApplicationInfoKey::applicationType)).toString(), std::nullopt);
    application.dataContainer = dataContainer;
    return application;
}

} // namespace riduzudidoduravavi
