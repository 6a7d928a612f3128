#include "RADurerirEdad/Targets/TargetCommandCache.h"
#include "RADurerirEdad/Targets/TargetConfiguration.h"
#include "RADurerirEdad/Targets/TargetDetails.h"
#include "RADurerirEdad/Targets/TargetInfo.h"
#include "RADurerirEdad/Targets/TargetScreenInfo.h"
#include "RADurerirEdad/Targets/TargetSettingsService.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

using namespace radureriredad;

namespace {

class PlainTarget : public TargetInfo {
public:
    PlainTarget(TargetType type, QString version, ProductFamily family, QString model, TargetState state, QString udid)
        : m_type(type)
        , m_os(OSVersion(OSVersionName{QStringLiteral("iOS ") + version}))
        , m_device{DeviceModel{std::move(model)}, family}
        , m_state(state)
        , m_udid(std::move(udid))
    {
    }

    QString uniqueIdentifier() const override { return m_udid; }
    QString udid() const override { return m_udid; }
    QString name() const override { return QStringLiteral("Phone"); }
    DeviceType deviceType() const override { return m_device; }
    std::vector<BinaryArchitecture> architectures() const override { return {}; }
    OSVersion osVersion() const override { return m_os; }
    std::map<QString, std::any> extendedInformation() const override { return {}; }
    TargetType targetType() const override { return m_type; }
    TargetState state() const override { return m_state; }

private:
    TargetType m_type;
    OSVersion m_os;
    DeviceType m_device;
    TargetState m_state;
    QString m_udid;
};

PlainTarget phone(TargetState state, QString udid = QStringLiteral("A"), QString version = QStringLiteral("17.0"))
{
    return PlainTarget(TargetType::simulator, std::move(version), ProductFamily::iPhone, QStringLiteral("iPhone 15"),
                       state, std::move(udid));
}

} // namespace

TEST(TargetState, RawValuesAndWordsRoundTripAndNothingElseReads)
{
    for (quint64 raw : {8ULL, 42ULL, 98ULL, 100ULL})
        EXPECT_FALSE(targetStateFromRawValue(raw)) << raw;
    EXPECT_EQ(targetStateFromRawValue(99), TargetState::unknown);
    EXPECT_EQ(targetStateOrUnknown(8), TargetState::unknown);
    for (TargetState state : allTargetStates()) {
        EXPECT_EQ(targetStateFromRawValue(quint64(state)), state);
        EXPECT_EQ(targetStateStringFromRawValue(stateText(state)), stateString(state));
    }
    EXPECT_EQ(stateText(TargetState::shuttingDown), "Shutting Down");
    EXPECT_EQ(stateText(TargetState::restoreOS), "RestoreOS");
    EXPECT_FALSE(targetStateStringFromRawValue(QStringLiteral("shutting down")));
    EXPECT_FALSE(targetStateStringFromRawValue(QStringLiteral("ShuttingDown")));
}

TEST(TargetType, OnlySingleBitsAndTheirWords)
{
    EXPECT_FALSE(targetTypeFromRawValue(3));
    EXPECT_EQ(targetTypeFromRawValue(4), TargetType::localMac);
    EXPECT_EQ(stringRepresentation(TargetType::none), "Unknown");
    EXPECT_EQ(stringRepresentation(TargetType::localMac), "Mac");
    EXPECT_EQ(productFamilyFromRawValue(5), ProductFamily::mac);
    EXPECT_FALSE(productFamilyFromRawValue(6));
    EXPECT_EQ(stringRepresentation(ProductFamily::appleTV), "tv");
    EXPECT_EQ(duzudevi::enumFromString<TargetSettingsService>(QStringLiteral("notification")),
              TargetSettingsService::notification);
    EXPECT_FALSE(duzudevi::enumFromString<TargetSettingsService>(QStringLiteral("Notification")));
}

TEST(OSVersion, ParsesNamesAndVersionsAsTheTableSays)
{
    struct Case {
        QString text;
        OperatingSystemVersion version;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("17.0.1"), {17, 0, 1}}, {QStringLiteral("17"), {17, 0, 0}}, {QString(), {0, 0, 0}},
        {QStringLiteral("17.x"), {17, 0, 0}},   {QStringLiteral("1_2-3"), {1, 2, 3}}, {QStringLiteral("+4.5"), {4, 5, 0}},
        {QStringLiteral("99999999999999999999.1"), {0, 1, 0}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(OSVersion::operatingSystemVersion(test.text), test.version) << test.text.toStdString();
    }
    const OSVersion watch = OSVersion::generic(QStringLiteral("watchOS 10.2"));
    EXPECT_EQ(watch.versionString, "10.2");
    EXPECT_EQ(watch.version(), (OperatingSystemVersion{10, 2, 0}));
    EXPECT_EQ(OSVersion::generic(QStringLiteral("Vision Pro")).versionString, "");
    EXPECT_EQ(OSVersion(OSVersionName{QStringLiteral("a")}, QStringLiteral("17.0"))
                  .compare(OSVersion(OSVersionName{QStringLiteral("b")}, QStringLiteral("17.0.0"))),
              0);
    EXPECT_LT(OSVersion(OSVersionName{}, QStringLiteral("16.4.1")).compare(OSVersion(OSVersionName{}, QStringLiteral("17.0"))),
              0);
    EXPECT_EQ(watch.description(), "OS 'watchOS 10.2'");
}

TEST(TargetInfo, OrdersByTypeVersionFamilyModelStateThenUdid)
{
    std::vector<PlainTarget> targets = {
        phone(TargetState::unknown), phone(TargetState::booted), phone(TargetState::shutdown),
        phone(TargetState::shutdown, QStringLiteral("0")), phone(TargetState::booted, QStringLiteral("Z"), QStringLiteral("16.4")),
        PlainTarget(TargetType::device, QStringLiteral("1.0"), ProductFamily::unknown, QStringLiteral("A"),
                    TargetState::creating, QStringLiteral("0")),
    };
    std::vector<const TargetInfo*> sorted;
    for (const PlainTarget& target : targets)
        sorted.push_back(&target);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->compare(*b) < 0; });
    QStringList order;
    for (const TargetInfo* target : sorted)
        order.append(target->udid() + QLatin1Char(':') + stateText(target->state()));
    EXPECT_EQ(order.join(QLatin1Char(' ')), "Z:Booted 0:Shutdown A:Shutdown A:Booted A:Unknown 0:Creating");
    EXPECT_EQ(phone(TargetState::booted, QStringLiteral("UDID")).targetDescription(),
              "UDID | Phone | Booted | iPhone 15 | OS 'iOS 17.0' ");
}

TEST(TargetConfiguration, CompatibleArchitecturesAreTheUnionOfTheTable)
{
    const ArchitectureSet both =
        TargetConfiguration::baseArchsToCompatibleArch({BinaryArchitecture::arm64(), BinaryArchitecture::armv7()});
    EXPECT_EQ(both, (ArchitectureSet{BinaryArchitecture::arm64(), BinaryArchitecture::armv7s(), BinaryArchitecture::armv7()}));
    EXPECT_TRUE(TargetConfiguration::baseArchsToCompatibleArch({BinaryArchitecture::x86_64()}).empty());
    EXPECT_TRUE(TargetConfiguration::baseArchsToCompatibleArch({}).empty());
    EXPECT_EQ(TargetConfiguration::baseArchsToCompatibleArch({BinaryArchitecture::arm64eX1()}).size(), 5u);
}

TEST(TargetDetails, UnsupportedKeysAndScreenInfoText)
{
    const TargetDetails displaysOnly = TargetDetails::unsupported({TargetDetailKey::displays});
    ASSERT_TRUE(displaysOnly.displays);
    EXPECT_TRUE(displaysOnly.displays->isUnsupported());
    EXPECT_FALSE(displaysOnly.diagnostics);
    const TargetDetails none = TargetDetails::unsupported({});
    EXPECT_FALSE(none.displays || none.diagnostics);
    EXPECT_EQ((TargetScreenInfo{1179, 2556, 3}.description()), "Screen Pixels 1179,2556 | Scale 3.000000X");
}

TEST(TargetCommandCache, BuildsOncePerTypeRetriesAFailedBuildAndKeepsARegisteredValue)
{
    struct Commands {
        int value = 0;
    };
    struct Other { };
    TargetCommandCache cache;
    std::atomic_int builds = 0;
    std::function<std::shared_ptr<Commands>()> build = [&] {
        ++builds;
        return std::make_shared<Commands>();
    };
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<Commands>> results(8);
    for (std::size_t index = 0; index < results.size(); ++index)
        threads.emplace_back([&, index] { results[index] = cache.resolve(build); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(builds, 1);
    for (const auto& result : results)
        EXPECT_EQ(result, results.front());

    std::function<std::shared_ptr<Other>()> failing = []() -> std::shared_ptr<Other> { throw std::runtime_error("no"); };
    EXPECT_THROW(cache.resolve(failing), std::runtime_error);
    std::function<std::shared_ptr<Other>()> working = [] { return std::make_shared<Other>(); };
    EXPECT_TRUE(cache.resolve(working));

    TargetCommandCache second;
    auto registered = std::make_shared<Commands>(Commands{7});
    second.registerValue(registered);
    EXPECT_EQ(second.resolve(build), registered);
    EXPECT_EQ(builds, 1);
}
