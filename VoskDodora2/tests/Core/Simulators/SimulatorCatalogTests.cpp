/*
 * Checks how SimulatorCatalog turns a JSON listing of runtimes and device types into models, and
 * how it filters them and picks a default. The small builders make runtime and device entries, and
 * catalogOf sends them through JSON text so that parse does its whole job. The remaining tests
 * cover the stored form of a pick and the order of version numbers.
 */
#include "Core/Simulators/SimulatorCatalog.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

namespace vosk::simulator_catalog_tests {
namespace {

using duzudevi::Json;

Json runtime(const char* id, const char* version, Json types, const char* platform = "iOS", Json available = true)
{
    return {{"platform", platform}, {"isAvailable", available}, {"identifier", id}, {"version", version}, {"supportedDeviceTypes", types}};
}

Json deviceType(const char* id, const char* name, const char* family = "iPhone")
{
    return {{"identifier", id}, {"name", name}, {"productFamily", family}};
}

SimulatorCatalog catalogOf(const Json& runtimes)
{
    return SimulatorCatalog::parse(duzudevi::JsonText::compact(Json{{"runtimes", runtimes}}));
}

QStringList runtimeVersions(const SimulatorModel& model)
{
    QStringList versions;
    for (const SimulatorRuntime& runtime : model.runtimes)
        versions.append(runtime.version);
    return versions;
}

TEST(SimulatorCatalog, runtimesGoNewestFirstAndOnlyAvailableIOSRuntimesCount)
{
    // The list names the same iPhone twice and adds a watch; the catalog must merge the first two
    // and drop the last.
    const Json phone = Json::array({deviceType("p", "iPhone 17"), deviceType("p", "iPhone 17"), deviceType("w", "Watch", "Apple Watch")});
    // The runtimes stand out of order on purpose. The watchOS entry and the unavailable one carry
    // the highest version, so counting either would put 26.0 first. The last entry has no device
    // types and must add no model without spoiling the rest.
    const SimulatorCatalog catalog = catalogOf(Json::array({
        runtime("r179", "17.9", phone),
        runtime("r1710", "17.10", phone),
        runtime("r18", "18.0", Json::array({deviceType("pad", "iPad Air", "iPad"), deviceType("p", "iPhone 17")})),
        runtime("watch", "26.0", phone, "watchOS"),
        runtime("gone", "26.0", phone, "iOS", false),
        Json{{"platform", "iOS"}, {"isAvailable", true}, {"identifier", "bare"}, {"version", "19.0"}},
    }));
    ASSERT_EQ(catalog.models.size(), 2u);
    EXPECT_EQ(catalog.models[0].id, "pad") << "the newest runtime's models come first";
    EXPECT_EQ(catalog.models[0].family, SimulatorFamily::iPad);
    // Runtimes of one device gather under one model, newest first, and 17.10 ranks above 17.9.
    EXPECT_EQ(runtimeVersions(catalog.models[1]), (QStringList{"18.0", "17.10", "17.9"}));

    // Text that is no JSON, a wrong root and a wrong member type all give an empty catalog, not an
    // exception.
    for (const QByteArray& unreadable : {QByteArray("noise {"), QByteArray("[]"), QByteArray(R"({"runtimes": 3})")})
        EXPECT_TRUE(SimulatorCatalog::parse(unreadable).models.empty()) << unreadable.toStdString();
}

TEST(SimulatorCatalog, theMinimumVersionFiltersRuntimesAndTheDefaultPrefersAProThatIsNoMax)
{
    const SimulatorCatalog catalog = catalogOf(Json::array({
        runtime("r26", "26.0",
                Json::array({deviceType("max", "iPhone 16 Pro Max"), deviceType("pro", "iPhone 16 Pro"), deviceType("e", "iPhone 16e")})),
        runtime("r164", "16.4", Json::array({deviceType("old", "iPhone 11"), deviceType("pro", "iPhone 16 Pro")})),
    }));
    EXPECT_EQ(catalog.modelsOf(SimulatorFamily::iPhone, QStringLiteral("17.0")).size(), 3u) << "the model with only 16.4 goes";
    // A model that stays still loses its runtimes below the minimum: the iPhone 16 Pro keeps 26.0
    // and drops 16.4.
    EXPECT_EQ(runtimeVersions(catalog.modelsOf(SimulatorFamily::iPhone, QStringLiteral("17.0"))[1]), QStringList{"26.0"});
    EXPECT_EQ(runtimeVersions(catalog.modelsOf(SimulatorFamily::iPhone, QString())[1]), (QStringList{"26.0", "16.4"}));

    const std::optional<SimulatorPick> pick = catalog.defaultPick(std::nullopt);
    // The Pro Max is listed first but passed over, and the pick takes the newest of the two
    // runtimes that offer the Pro.
    EXPECT_EQ(pick, (SimulatorPick{"pro", "r26", "iPhone 16 Pro", SimulatorFamily::iPhone}));
    EXPECT_TRUE(catalog.offers(*pick, QStringLiteral("26.0")));
    // Both the device and its runtime must be on offer: r164 exists but is below 17.0, and the
    // next pick names a runtime the catalog lacks.
    EXPECT_FALSE(catalog.offers(SimulatorPick{"pro", "r164", "iPhone 16 Pro", SimulatorFamily::iPhone}, QStringLiteral("17.0")));
    EXPECT_FALSE(catalog.offers(SimulatorPick{"pro", "removed", "iPhone 16 Pro", SimulatorFamily::iPhone}, std::nullopt));

    // The match on Pro minds its case, so "iPhone 16 pro" does not count and the choice falls to
    // the first iPhone listed.
    const SimulatorCatalog noPro = catalogOf(
        Json::array({runtime("r", "26.0", Json::array({deviceType("max", "iPhone 16 Pro Max"), deviceType("low", "iPhone 16 pro")}))}));
    EXPECT_EQ(noPro.defaultPick(std::nullopt)->deviceType, "max");
    // Without an iPhone the default falls back to an iPad; an empty catalog gives no pick.
    const SimulatorCatalog pads = catalogOf(Json::array({runtime("r", "26.0", Json::array({deviceType("pad", "iPad mini", "iPad")}))}));
    EXPECT_EQ(pads.defaultPick(std::nullopt)->deviceType, "pad");
    EXPECT_FALSE(SimulatorCatalog().defaultPick(std::nullopt));
}

TEST(SimulatorPick, aPickRoundTripsAndNeedsAllFourKeys)
{
    const SimulatorPick pick{"type", "runtime", "iPad Air", SimulatorFamily::iPad};
    EXPECT_EQ(duzudevi::decodeJson<SimulatorPick>(pick.toJson()), pick);
    // A missing family and an unknown one both throw, so a damaged pick is not read as some
    // default family.
    EXPECT_THROW(duzudevi::decodeJson<SimulatorPick>(Json{{"deviceType", "t"}, {"runtime", "r"}, {"name", "n"}}), duzudevi::JsonDecodeError);
    EXPECT_THROW(duzudevi::decodeJson<SimulatorPick>(Json{{"deviceType", "t"}, {"runtime", "r"}, {"name", "n"}, {"family", "Watch"}}),
                 duzudevi::JsonDecodeError);
}

TEST(SimulatorCatalog, versionsCompareTheirNumbersByValue)
{
    EXPECT_GT(compareVersions(QStringLiteral("17.10"), QStringLiteral("17.9")), 0);
    EXPECT_EQ(compareVersions(QStringLiteral("18.0"), QStringLiteral("18.0")), 0);
    EXPECT_LT(compareVersions(QStringLiteral("9.0"), QStringLiteral("10.0")), 0);
    // A missing part is not read as zero: "17" sorts before "17.0".
    EXPECT_LT(compareVersions(QStringLiteral("17"), QStringLiteral("17.0")), 0);
}

} // namespace
} // namespace vosk::simulator_catalog_tests
