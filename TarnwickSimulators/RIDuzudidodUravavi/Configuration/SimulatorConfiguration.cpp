/*
 * Builds simulator configurations from framework objects and defines when two of them are equal.
 * Missing device types, runtimes or properties become placeholder texts or empty optionals and not
 * errors. availableConfigurations() runs the service context's lists through a
 * CoreSimulatorRuntimeIndex and converts each match back by its positions. Equality and hash()
 * build on the same keys, so a change to one needs the same change in the other.
 */
#include "RIDuzudidodUravavi/Configuration/SimulatorConfiguration.h"

#include "RIDuzudidodUravavi/Configuration/CoreSimulatorRuntimeIndex.h"
#include "RIDuzudidodUravavi/Context/SimulatorServiceContext.h"

#include <QHash>

namespace riduzudidoduravavi {

namespace {

// The identifier decides when there is one; the model name only stands in for a missing
// identifier.
QString deviceKey(const SimulatorConfiguration& configuration)
{
    return configuration.deviceTypeIdentifier.value_or(configuration.device.model.rawValue);
}

// A runtime with an identifier never equals one without, even if name and version agree. Name and
// version count only when both identifiers are missing.
bool sameRuntime(const SimulatorConfiguration& left, const SimulatorConfiguration& right)
{
    if (left.runtimeIdentifier.has_value() != right.runtimeIdentifier.has_value())
        return false;
    if (left.runtimeIdentifier)
        return *left.runtimeIdentifier == *right.runtimeIdentifier;
    return left.os.name == right.os.name && left.os.versionString == right.os.versionString;
}

} // namespace

radureriredad::ProductFamily productFamilyFromNumber(std::optional<quint64> familyID)
{
    using radureriredad::ProductFamily;
    // The cast below relies on the enumerators of ProductFamily having the values 1 to 5. A
    // missing number, 0 or 6 gives unknown.
    if (!familyID || *familyID < 1 || *familyID > 5)
        return ProductFamily::unknown;
    return ProductFamily(*familyID);
}

SimulatorConfiguration SimulatorConfiguration::from(const coresim::SimDeviceType* deviceType,
                                                    const coresim::SimRuntime* runtime)
{
    SimulatorConfiguration configuration;
    const std::optional<QString> model = deviceType ? deviceType->name() : std::nullopt;
    configuration.device = {radureriredad::DeviceModel{model.value_or(QStringLiteral("unknown"))},
                            productFamilyFromNumber(deviceType ? deviceType->productFamilyID() : std::nullopt)};
    const std::optional<QString> osName = runtime ? runtime->name() : std::nullopt;
    const std::optional<QString> version = runtime ? runtime->versionString() : std::nullopt;
    configuration.os = radureriredad::OSVersion(radureriredad::OSVersionName{osName.value_or(QStringLiteral("unknown"))},
                                                version.value_or(QString()));
    // These stay empty when the source is missing, so the placeholder "unknown" above never passes
    // for an identifier.
    configuration.deviceTypeIdentifier = deviceType ? deviceType->identifier() : std::nullopt;
    configuration.runtimeIdentifier = runtime ? runtime->identifier() : std::nullopt;
    configuration.runtimeBuildVersion = runtime ? runtime->buildVersionString() : std::nullopt;
    return configuration;
}

SimulatorConfiguration SimulatorConfiguration::from(const coresim::SimDevice& device)
{
    // The local shared pointers keep both objects alive while from() reads them through raw
    // pointers.
    const std::shared_ptr<coresim::SimDeviceType> deviceType = device.deviceType();
    const std::shared_ptr<coresim::SimRuntime> runtime = device.runtime();
    return from(deviceType.get(), runtime.get());
}

std::vector<SimulatorConfiguration> SimulatorConfiguration::availableConfigurations()
{
    const std::shared_ptr<SimulatorServiceContext> context = SimulatorServiceContext::sharedServiceContext();
    const CoreSimulatorRuntimeIndex index(context->supportedDeviceTypes(), context->supportedRuntimes());
    std::vector<SimulatorConfiguration> configurations;
    for (const SimulatorRuntimeIndex::Match& match : index.index().matches())
        configurations.push_back(from(index.deviceTypes()[match.device].get(), index.runtimes()[match.runtime].get()));
    return configurations;
}

QString SimulatorConfiguration::description() const
{
    return QStringLiteral("Device '%1' | OS Version '%2'").arg(device.model.rawValue, os.name.rawValue);
}

// The product family is not compared, nor is the OS name when both sides have a runtime
// identifier.
bool SimulatorConfiguration::operator==(const SimulatorConfiguration& other) const
{
    return deviceKey(*this) == deviceKey(other) && sameRuntime(*this, other)
        && runtimeBuildVersion == other.runtimeBuildVersion;
}

std::size_t SimulatorConfiguration::hash() const
{
    // The leading 1 or 2 keeps runtimes keyed by identifier apart from those keyed by name and
    // version, as sameRuntime() does.
    const std::size_t runtimeKey = runtimeIdentifier ? qHashMulti(0, 1, *runtimeIdentifier)
                                                     : qHashMulti(0, 2, os.name.rawValue, os.versionString);
    // has_value() goes in as well, because a missing build version and an empty one are unequal
    // but would both be hashed as an empty string.
    return qHashMulti(0, deviceKey(*this), runtimeKey, runtimeBuildVersion.value_or(QString()),
                      runtimeBuildVersion.has_value());
}

} // namespace riduzudidoduravavi
