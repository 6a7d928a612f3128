/*
 * Checks the value types that choose a device type and runtime for a new simulator, along with
 * boot options, error texts and failure kinds. The index tests build small catalogues by hand and
 * compare matches as pairs of positions, device first and runtime second.
 * CoreSimulatorRuntimeIndex is tested with framework objects, because its filtered device list
 * must line up with the positions in the index it builds. No test here opens a device set or
 * touches the disk.
 */
#include "RIDuzudidodUravavi/Configuration/CoreSimulatorRuntimeIndex.h"
#include "RIDuzudidodUravavi/Configuration/SimulatorBootConfiguration.h"
#include "RIDuzudidodUravavi/Configuration/SimulatorConfiguration.h"
#include "RIDuzudidodUravavi/Configuration/SimulatorConfigurationError.h"
#include "RIDuzudidodUravavi/Errors/SimulatorFailureKind.h"
#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"

#include "StandIn/CoreSimulator/StandInCatalogObjects.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;
using Index = SimulatorRuntimeIndex;

namespace {

Index::Runtime runtime(QString identifier, QString version, QString build, bool available, std::set<QString> devices)
{
    // A braced list is evaluated from left to right, so the name is built from the version before
    // the version is moved away. Swapping those two would leave the name without its number.
    return {identifier, QStringLiteral("iOS ") + version, std::move(version), std::move(build), available,
            std::move(devices)};
}

Index twoPhonesIndex()
{
    Index index;
    // Two types share the name Phone, which makes a lookup by that name ambiguous. No runtime
    // below lists type.phone2.
    index.devices = {{QStringLiteral("type.phone"), QStringLiteral("Phone")},
                     {QStringLiteral("type.pad"), QStringLiteral("Pad")},
                     {QStringLiteral("type.phone2"), QStringLiteral("Phone")}};
    // The newest runtime, 18.0, is marked unavailable. Code that picked by version alone would
    // choose it and fail the tests below.
    index.runtimes = {runtime(QStringLiteral("rt.17.0"), QStringLiteral("17.0"), QStringLiteral("21A1"), true,
                              {QStringLiteral("type.phone"), QStringLiteral("type.pad")}),
                      runtime(QStringLiteral("rt.17.4"), QStringLiteral("17.4"), QStringLiteral("21E9"), true,
                              {QStringLiteral("type.phone")}),
                      runtime(QStringLiteral("rt.18.0"), QStringLiteral("18.0"), QStringLiteral("22A1"), false,
                              {QStringLiteral("type.phone")})};
    return index;
}

// Returns the error's text, or a fixed text if the request resolves, so an unexpected success
// shows up as a mismatch in the comparison.
QString configurationErrorText(const Index& index, const SimulatorCreationRequest& request)
{
    try {
        index.resolve(request);
    } catch (const SimulatorConfigurationError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(SimulatorRuntimeIndex, MatchesAreRuntimeMajorAndSkipUnavailableRuntimes)
{
    const std::vector<Index::Match> matches = twoPhonesIndex().matches();
    // Runtime 0 comes first with its phone and pad, then runtime 1 with its phone. Runtime 2 is
    // unavailable and gives nothing, and device 2 is missing because no runtime serves it.
    EXPECT_EQ(matches, (std::vector<Index::Match>{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_TRUE(Index{}.matches().empty());
}

TEST(SimulatorRuntimeIndex, ResolvesTheNewestServingRuntimeOfTheOneDeviceType)
{
    const Index index = twoPhonesIndex();
    const auto request = [](SimulatorSelector device, std::optional<SimulatorSelector> runtime = std::nullopt) {
        return SimulatorCreationRequest{std::move(device), std::move(runtime)};
    };
    // Runtimes 0 and 1 both serve the phone and 17.4 is the newer, so position 1 wins. The pad on
    // the next line is served by 17.0 alone and gets position 0.
    EXPECT_EQ(index.resolve(request(SimulatorSelector::identifier(QStringLiteral("type.phone")))), (Index::Match{0, 1}));
    EXPECT_EQ(index.resolve(request(SimulatorSelector::name(QStringLiteral("Pad")))), (Index::Match{1, 0}));
    EXPECT_EQ(index.resolve(request(SimulatorSelector::identifier(QStringLiteral("type.phone")),
                                    SimulatorSelector::name(QStringLiteral("iOS 17.0")))),
              (Index::Match{0, 0}));
    // An unavailable runtime is never chosen, even by name.
    EXPECT_TRUE(configurationErrorText(index, request(SimulatorSelector::identifier(QStringLiteral("type.phone")),
                                                      SimulatorSelector::identifier(QStringLiteral("rt.18.0"))))
                    .startsWith("Could not obtain matching SimRuntime, no matches. Available Runtimes [RIDuzudidodUravavi."
                                "SimulatorRuntimeIndex.Runtime(identifier: \"rt.17.0\", name: \"iOS 17.0\", version: "
                                "\"17.0\", build: \"21A1\", available: true, supportedDevices: Set([\"type.pad\", "
                                "\"type.phone\"]))"));
    // The name is refused as ambiguous even though no runtime serves the second Phone. The device
    // type has to be settled by itself, without help from the runtimes.
    EXPECT_EQ(configurationErrorText(index, request(SimulatorSelector::name(QStringLiteral("Phone")))),
              "Matching Device Types is ambiguous: [RIDuzudidodUravavi.SimulatorRuntimeIndex.Device(identifier: "
              "\"type.phone\", name: \"Phone\"), RIDuzudidodUravavi.SimulatorRuntimeIndex.Device(identifier: "
              "\"type.phone2\", name: \"Phone\")]");
    // An empty index gives the ordinary error with an empty list.
    EXPECT_EQ(configurationErrorText(Index{}, request(SimulatorSelector::name(QStringLiteral("phone")))),
              "Could not obtain matching DeviceTypes, no matches. Available Device Types []");
    // Names are compared by exact case, so the lower case word matches neither Phone.
    EXPECT_TRUE(configurationErrorText(index, request(SimulatorSelector::name(QStringLiteral("phone"))))
                    .startsWith("Could not obtain matching DeviceTypes"));
}

TEST(SimulatorRuntimeIndex, TiesFallToTheNumericBuildThenTheIdentifier)
{
    Index index;
    index.devices = {{QStringLiteral("d"), QStringLiteral("D")}};
    // The three entries differ just slightly, and the expected winner is listed last, so taking
    // the first of equals would fail. Compared as plain text, build 21A9 would rank above 21A10,
    // because the character 9 is greater than 1.
    index.runtimes = {runtime(QStringLiteral("b"), QStringLiteral("17.0"), QStringLiteral("21A10"), true, {QStringLiteral("d")}),
                      runtime(QStringLiteral("a"), QStringLiteral("17.0"), QStringLiteral("21A9"), true, {QStringLiteral("d")}),
                      runtime(QStringLiteral("c"), QStringLiteral("17.0.0"), QStringLiteral("21A10"), true, {QStringLiteral("d")})};
    const SimulatorCreationRequest request{SimulatorSelector::identifier(QStringLiteral("d")), std::nullopt};
    EXPECT_EQ(index.resolve(request).runtime, 2u);
    // Runs of digits are compared by value, here 9 against 10.
    EXPECT_LT(compareNumerically(QStringLiteral("21A9"), QStringLiteral("21A10")), 0);
    // Leading zeros don't count: 007 and 7 are both seven.
    EXPECT_EQ(compareNumerically(QStringLiteral("a007"), QStringLiteral("a7")), 0);
    // Letters are still compared by case, and lower case b comes after capital B.
    EXPECT_GT(compareNumerically(QStringLiteral("b"), QStringLiteral("B")), 0);
}

TEST(CoreSimulatorRuntimeIndex, LeavesOutEntriesWithoutIdentifiersAndKeepsPositionsAligned)
{
    using simulatordevicesets::DeviceTypeRecord;
    using simulatordevicesets::RuntimeRecord;
    // A device type with a name but no identifier. Nothing could refer to it in a request by
    // identifier, so the index leaves it out.
    class Nameless : public coresim::SimDeviceType {
    public:
        std::optional<QString> identifier() const override { return std::nullopt; }
        std::optional<QString> name() const override { return QStringLiteral("Ghost"); }
        std::optional<quint64> productFamilyID() const override { return 1; }
        QSizeF mainScreenSize() const override { return {}; }
        double mainScreenScale() const override { return 1; }
    };
    // The entry to be dropped stands first on purpose. If only one of the two lists left it out,
    // every later position would be off by one.
    const std::vector<std::shared_ptr<coresim::SimDeviceType>> types = {
        std::make_shared<Nameless>(),
        std::make_shared<standin::StandInDeviceType>(DeviceTypeRecord{QStringLiteral("t.phone"), QString(), 1, 10, 20, 2}),
    };
    // The runtime says it supports t.pad, which is not among the device types given.
    const std::vector<std::shared_ptr<coresim::SimRuntime>> runtimes = {std::make_shared<standin::StandInRuntime>(
        RuntimeRecord{QStringLiteral("rt"), QStringLiteral("iOS"), QString(), QString(), true, QString(), {QStringLiteral("t.pad")}})};
    const CoreSimulatorRuntimeIndex index(types, runtimes);
    ASSERT_EQ(index.deviceTypes().size(), 1u);
    // Position 0 of the filtered list is the second input object, the same device that position 0
    // of the index describes.
    EXPECT_EQ(index.deviceTypes()[0], types[1]);
    // The record has no name of its own, so its identifier is used as the name.
    EXPECT_EQ(index.index().devices, (std::vector<Index::Device>{{QStringLiteral("t.phone"), QStringLiteral("t.phone")}}));
    EXPECT_EQ(index.index().runtimes.at(0).version, "");
    // Supported devices unknown to the index are dropped, which here leaves the set empty.
    EXPECT_TRUE(index.index().runtimes.at(0).supportedDevices.empty());
}

TEST(SimulatorConfiguration, IdentityUsesIdentifiersWhenBothCarryThem)
{
    SimulatorConfiguration first;
    first.device = radureriredad::DeviceType::generic(QStringLiteral("iPhone 15"));
    first.deviceTypeIdentifier = QStringLiteral("type.15");
    first.runtimeIdentifier = QStringLiteral("rt.17");
    // The copy differs in the device's name alone. With both identifiers present on each side,
    // that name does not take part in the comparison.
    SimulatorConfiguration renamed = first;
    renamed.device = radureriredad::DeviceType::generic(QStringLiteral("Another name"));
    EXPECT_EQ(first, renamed);
    // Equal values must have equal hashes, so the name has to stay out of the hash as well.
    EXPECT_EQ(first.hash(), renamed.hash());
    SimulatorConfiguration withoutRuntimeIdentifier = first;
    // With the runtime identifier missing on one side the two no longer count as equal, although
    // everything else is the same.
    withoutRuntimeIdentifier.runtimeIdentifier.reset();
    EXPECT_NE(first, withoutRuntimeIdentifier);
    SimulatorConfiguration built = first;
    // The build version still separates two configurations whose identifiers agree.
    built.runtimeBuildVersion = QStringLiteral("21A1");
    EXPECT_NE(first, built);
    // Null for both the device type and the runtime is accepted and described as unknown.
    EXPECT_EQ(SimulatorConfiguration::from(nullptr, nullptr).description(), "Device 'unknown' | OS Version 'unknown'");
    EXPECT_EQ(productFamilyFromNumber(5), radureriredad::ProductFamily::mac);
    // 0 stands for no particular family and maps to unknown instead of failing.
    EXPECT_EQ(productFamilyFromNumber(0), radureriredad::ProductFamily::unknown);
}

TEST(SimulatorCreationRequest, SelectorsCompareByCaseAndText)
{
    // The same text as an identifier and as a name makes two different selectors.
    EXPECT_NE(SimulatorSelector::identifier(QStringLiteral("x")), SimulatorSelector::name(QStringLiteral("x")));
    const SimulatorCreationRequest plain{SimulatorSelector::name(QStringLiteral("x")), std::nullopt};
    EXPECT_EQ(plain, (SimulatorCreationRequest{SimulatorSelector::name(QStringLiteral("x")), std::nullopt}));
    // A request that leaves the runtime open differs from one that names it, even where the texts
    // match.
    EXPECT_NE(plain, (SimulatorCreationRequest{SimulatorSelector::name(QStringLiteral("x")),
                                               SimulatorSelector::name(QStringLiteral("x"))}));
}

TEST(SimulatorBootConfiguration, DefaultOptionsDescriptionAndOrderFreeHash)
{
    const SimulatorBootConfiguration& standard = SimulatorBootConfiguration::defaultConfiguration();
    // Bit 8 is set, yet the description below lists no options, so this bit has no printed name.
    EXPECT_EQ(standard.options.rawValue, 8u);
    EXPECT_TRUE(standard.environment.empty());
    EXPECT_EQ(standard.description(), "Boot Environment {} | Options []");
    const SimulatorBootConfiguration both{SimulatorBootOptions::tieToProcessLifecycle() | SimulatorBootOptions::verifyUsable(),
                                          {{QStringLiteral("A"), QStringLiteral("1")}}};
    // The value 10 is 8 plus 2: the default's bit together with the one printed as Direct Launch.
    EXPECT_EQ(both.options.rawValue, 10u);
    EXPECT_EQ(both.description(), "Boot Environment {A => 1} | Options [Direct Launch]");
    // Bit 1 is kept as given and counts in the comparison, so a configuration with it differs from
    // an empty one.
    const SimulatorBootConfiguration odd{SimulatorBootOptions{1}, {}};
    EXPECT_EQ(odd.options.rawValue, 1u);
    EXPECT_NE(odd, (SimulatorBootConfiguration{SimulatorBootOptions{}, {}}));
    SimulatorBootOptions options;
    options.insert(SimulatorBootOptions::verifyUsable());
    EXPECT_TRUE(options.isSubset(both.options));
    EXPECT_TRUE(options.isDisjoint(SimulatorBootOptions::tieToProcessLifecycle()));
}

TEST(SimulatorStateError, TextsNameTheOperationAndTheState)
{
    // The operation is put into the sentence as it stands, so callers pass a phrase that reads
    // well after the word to, such as open a URL.
    EXPECT_EQ(SimulatorStateError::notShutdown(QStringLiteral("boot"), QStringLiteral("Booted")).message(),
              "Simulator must be shut down to boot, but it is in the Booted state");
    EXPECT_EQ(SimulatorStateError::notBooted(QStringLiteral("open a URL"), QStringLiteral("Shutdown")).message(),
              "Simulator must be booted to open a URL, but it is in the Shutdown state");
    EXPECT_EQ(SimulatorStateError::unknownState(QStringLiteral("boot")).message(),
              "Simulator is in an unknown state, cannot boot");
    EXPECT_EQ(WeakTargetError::simulator().message(), "Simulator deallocated");
}

TEST(SimulatorFailureKind, ClassifiesOwnKindsAndEverythingElseAsFailed)
{
    // An exception that also implements the classifying interface, which is how an error supplies
    // its own kind. The kind is passed in, so one class covers all the cases.
    class Classified : public std::exception, public SimulatorFailureClassifying {
    public:
        explicit Classified(SimulatorFailureKind kind)
            : m_kind(std::move(kind))
        {
        }
        SimulatorFailureKind failureKind() const override { return m_kind; }

    private:
        SimulatorFailureKind m_kind;
    };
    // The error is taken by value with its concrete type, because make_exception_ptr stores a copy
    // of the static type it is given. Through a reference to std::exception the copy would be cut
    // down and lose its classification.
    const auto kindOf = [](auto error) { return SimulatorFailureKind::of(std::make_exception_ptr(error)); };
    EXPECT_EQ(kindOf(Classified(SimulatorFailureKind::notReady())), SimulatorFailureKind::notReady());
    EXPECT_EQ(kindOf(Classified(SimulatorFailureKind::unsupported(QStringLiteral("motion")))),
              SimulatorFailureKind::unsupported(QStringLiteral("motion")));
    // An unsupported kind with an empty text says nothing useful and is turned into failed.
    EXPECT_EQ(kindOf(Classified(SimulatorFailureKind::unsupported(QString()))), SimulatorFailureKind::failed());
    // This error does not report a kind of its own here, so it falls back to failed.
    EXPECT_EQ(kindOf(SimulatorStateError::unknownState(QStringLiteral("boot"))), SimulatorFailureKind::failed());
    // The text belongs to the value: two unsupported kinds are equal only if their texts agree.
    EXPECT_NE(SimulatorFailureKind::unsupported(QStringLiteral("a")), SimulatorFailureKind::unsupported(QStringLiteral("b")));
}
