/*
 * Matches device types with the runtimes that can run them and resolves a creation request to one
 * pair of positions. matches() lists every usable pair, while resolve() first settles on exactly
 * one device and then takes the newest runtime that serves it. Newness comes from
 * compareRuntimes(), which uses compareNumerically() so that numbers inside build strings count by
 * value. When nothing fits, or several devices do, resolve() throws a SimulatorConfigurationError
 * containing the printed rows.
 */
#include "RIDuzudidodUravavi/Configuration/SimulatorRuntimeIndex.h"

#include "RIDuzudidodUravavi/Configuration/SimulatorConfigurationError.h"

#include "RADurerirEdad/Targets/OSVersion.h"

#include <QStringList>

namespace riduzudidoduravavi {

namespace {

// The text must match exactly, including case; a name is not tried when the selector asks for an
// identifier.
bool selects(const SimulatorSelector& selector, const QString& identifier, const QString& name)
{
    return selector.kind == SimulatorSelector::Kind::identifier ? selector.text == identifier : selector.text == name;
}

// An unavailable runtime serves no device, whatever its list of supported devices says.
bool serves(const SimulatorRuntimeIndex::Runtime& runtime, const SimulatorRuntimeIndex::Device& device)
{
    return runtime.available && runtime.supportedDevices.count(device.identifier) > 0;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString printedDevice(const SimulatorRuntimeIndex::Device& device)
{
    return QStringLiteral("RIDuzudidodUravavi.SimulatorRuntimeIndex.Device(identifier: %1, name: %2)")
        .arg(quoted(device.identifier), quoted(device.name));
}

QString printedRuntime(const SimulatorRuntimeIndex::Runtime& runtime)
{
    QStringList supported;
    for (const QString& identifier : runtime.supportedDevices)
        supported.append(quoted(identifier));
    return QStringLiteral("RIDuzudidodUravavi.SimulatorRuntimeIndex.Runtime(identifier: %1, name: %2, version: %3, "
                          "build: %4, available: %5, supportedDevices: Set([%6]))")
        .arg(quoted(runtime.identifier), quoted(runtime.name), quoted(runtime.version), quoted(runtime.build),
             runtime.available ? QStringLiteral("true") : QStringLiteral("false"), supported.join(QStringLiteral(", ")));
}

int threeWay(int order)
{
    return order == 0 ? 0 : (order < 0 ? -1 : 1);
}

// Newer runtimes order after older ones: version, then build, then identifier.
int compareRuntimes(const SimulatorRuntimeIndex::Runtime& left, const SimulatorRuntimeIndex::Runtime& right)
{
    const radureriredad::OSVersion leftVersion(radureriredad::OSVersionName{left.name}, left.version);
    const radureriredad::OSVersion rightVersion(radureriredad::OSVersionName{right.name}, right.version);
    if (int order = leftVersion.compare(rightVersion))
        return order;
    // Build "21A9" comes before "21A10": 21 and A are equal, then 9 is less than 10. A plain
    // string comparison would put "21A10" first.
    if (int order = compareNumerically(left.build, right.build))
        return order;
    // The last tie-break, so two runtimes compare as equal only if their identifiers are equal
    // too.
    return threeWay(QString::compare(left.identifier, right.identifier, Qt::CaseSensitive));
}

// Returns the position just after the digits that begin at start, or start itself if there is no
// digit there.
qsizetype digitRunEnd(const QString& text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end;
}

// Compares without converting to an integer, so long runs cannot overflow. Once leading zeros are
// gone, the longer run is the larger number, and runs of equal length compare digit by digit.
int compareDigitRuns(QStringView left, QStringView right)
{
    // One digit always stays, so "000" becomes "0" and "007" equals "7".
    while (left.size() > 1 && left.front() == QLatin1Char('0'))
        left = left.mid(1);
    while (right.size() > 1 && right.front() == QLatin1Char('0'))
        right = right.mid(1);
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return threeWay(left.compare(right));
}

} // namespace

// Walks both strings together, taking a run of digits as one number wherever both sides have one.
// Strings that differ only in leading zeros give 0, so a result of 0 does not mean the texts are
// identical.
int compareNumerically(const QString& left, const QString& right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        if (left.at(l).isDigit() && right.at(r).isDigit()) {
            const qsizetype leftEnd = digitRunEnd(left, l);
            const qsizetype rightEnd = digitRunEnd(right, r);
            if (int order = compareDigitRuns(QStringView(left).mid(l, leftEnd - l), QStringView(right).mid(r, rightEnd - r)))
                return order;
            l = leftEnd;
            r = rightEnd;
            continue;
        }
        // Reached when at least one side is not a digit; the characters then compare by code, with
        // case counting.
        if (left.at(l) != right.at(r))
            return left.at(l) < right.at(r) ? -1 : 1;
        ++l;
        ++r;
    }
    if (l == left.size() && r == right.size())
        return 0;
    // The string that runs out first is the smaller, so "21A" comes before "21A5".
    return l == left.size() ? -1 : 1;
}

std::vector<SimulatorRuntimeIndex::Match> SimulatorRuntimeIndex::matches() const
{
    std::vector<Match> result;
    // Runtimes form the outer loop, so the pairs come grouped by runtime, with devices in row
    // order inside each group.
    for (std::size_t runtime = 0; runtime < runtimes.size(); ++runtime) {
        for (std::size_t device = 0; device < devices.size(); ++device) {
            if (serves(runtimes[runtime], devices[device]))
                result.push_back({device, runtime});
        }
    }
    return result;
}

SimulatorRuntimeIndex::Match SimulatorRuntimeIndex::resolve(const SimulatorCreationRequest& request) const
{
    std::vector<std::size_t> deviceMatches;
    for (std::size_t device = 0; device < devices.size(); ++device) {
        if (selects(request.device, devices[device].identifier, devices[device].name))
            deviceMatches.push_back(device);
    }
    // The device is settled before any runtime is looked at, so a request wrong in both parts
    // reports the device.
    if (deviceMatches.empty())
        throw SimulatorConfigurationError::noMatchingDeviceType(printed(devices));
    // Several rows can share a name, or even an identifier. The choice is left to the caller, and
    // the error lists only the rows in question.
    if (deviceMatches.size() > 1) {
        std::vector<Device> ambiguous;
        for (std::size_t device : deviceMatches)
            ambiguous.push_back(devices[device]);
        throw SimulatorConfigurationError::ambiguousDeviceType(printed(ambiguous));
    }
    const Device& chosen = devices[deviceMatches.front()];
    std::optional<std::size_t> pick;
    for (std::size_t runtime = 0; runtime < runtimes.size(); ++runtime) {
        const Runtime& candidate = runtimes[runtime];
        if (!serves(candidate, chosen))
            continue;
        // A runtime selector only narrows the candidates. If it names several runtimes, the newest
        // of them still wins; without a selector, all that serve the device compete.
        if (request.runtime && !selects(*request.runtime, candidate.identifier, candidate.name))
            continue;
        // Only a strictly newer runtime replaces the pick, so among equals the earliest row stays.
        if (!pick || compareRuntimes(runtimes[*pick], candidate) < 0)
            pick = runtime;
    }
    // Also reached when the requested runtime exists but is unavailable or does not support the
    // device. The listing shows each runtime's flag and supported devices, which tells these cases
    // apart.
    if (!pick)
        throw SimulatorConfigurationError::noMatchingRuntime(printed(runtimes));
    return {deviceMatches.front(), *pick};
}

// An empty list prints as "[]", so the error text still shows that there was nothing to choose
// from.
QString SimulatorRuntimeIndex::printed(const std::vector<Device>& list)
{
    QStringList entries;
    for (const Device& device : list)
        entries.append(printedDevice(device));
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString SimulatorRuntimeIndex::printed(const std::vector<Runtime>& list)
{
    QStringList entries;
    for (const Runtime& runtime : list)
        entries.append(printedRuntime(runtime));
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace riduzudidoduravavi
