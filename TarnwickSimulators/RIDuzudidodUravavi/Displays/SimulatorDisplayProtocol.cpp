/*
 * Turns the guest's displayinfo reply into one report value, checking every rule on the way. The
 * reply is decoded into records, and interpret then picks a reading: legacy when no record tells
 * its activity, otherwise by activity, which may switch to a transition when the records show a
 * display changing over. A broken rule is thrown as a malformed device error from deep inside the
 * readers, and interpretReply turns what was thrown into a failed report.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayProtocol.h"

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReply.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecodingError.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace riduzudidoduravavi::SimulatorDisplayProtocol {

namespace {

// Being noreturn, it lets functions end on a broken rule without returning a value.
[[noreturn]] void breaks(const char* rule)
{
    throw SimulatorCoreDeviceError::malformed(QString::fromLatin1(rule));
}

// An optional key reads as none when it is absent or null.
template<class T>
std::optional<T> optionalEntry(const XPCKeyedDecodingContainer& container, const QString& key)
{
    // The key is looked up first to cover an absent one; decoding as an optional then covers null.
    if (!container.contains(key))
        return std::nullopt;
    return container.decode<std::optional<T>>(key);
}

// One zero side is enough. Negative sizes don't reach this, since readGeometry rejects them.
bool isEmptyRectangle(const QRectF& rectangle)
{
    return rectangle.width() == 0 || rectangle.height() == 0;
}

struct RecordGeometry {
    QRectF rectangle;
    bool integrated = false;
};

// Checks the rules shared by every kind of reading and throws at the first one broken. A zero size
// passes here, because whether it is allowed depends on the reading.
RecordGeometry readGeometry(const Record& record)
{
    // The limit counts UTF-8 bytes, not characters: 400 characters of three bytes each make 1200
    // and are refused.
    if (record.name.toUtf8().size() > maximumTextBytes)
        breaks("name");
    if (record.pointScale < 1)
        breaks("Invalid display scale");
    if (record.typeKeys.size() != 1)
        breaks("Invalid display type");
    // The shape must be proved before the indexing below. Bounds of [[0, 0], [1170, 2532]] are an
    // origin and a size, giving a rectangle of 1170 x 2532 at (0, 0).
    const bool twoPairs = record.bounds.size() == 2
                          && std::all_of(record.bounds.begin(), record.bounds.end(),
                                         [](const std::vector<double>& pair) { return pair.size() == 2; });
    if (!twoPairs)
        breaks("Invalid bounds");
    const double x = record.bounds[0][0], y = record.bounds[0][1];
    const double width = record.bounds[1][0], height = record.bounds[1][1];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        breaks("Non-finite coordinate");
    if (width < 0 || height < 0)
        breaks("Negative size");
    // A type key other than "integrated" is no error; the display just counts as not integrated.
    return {QRectF(x, y, width, height), record.typeKeys.front() == QLatin1String("integrated")};
}

bool isValidIdentity(const std::optional<QString>& uniqueId)
{
    return uniqueId && !uniqueId->isEmpty() && uniqueId->toUtf8().size() <= maximumTextBytes;
}

// A missing state compares unequal to both texts and so counts as not lit.
bool isLitBacklight(const std::optional<QString>& state)
{
    return state == QStringLiteral("activeOn") || state == QStringLiteral("activeDimmed");
}

bool isLegacyReport(const std::vector<Record>& records)
{
    // all_of is true for an empty list, so without this check an empty report would be read as
    // legacy instead of as a list of no displays.
    if (records.empty())
        return false;
    return std::all_of(records.begin(), records.end(), [](const Record& record) {
        return !record.active && (!record.backlightState || *record.backlightState == QStringLiteral("unknown"));
    });
}

SimulatorDisplayReport readLegacy(const std::vector<Record>& records)
{
    std::vector<SimulatorDisplayGeometry> integrated;
    // Legacy records need no identity. Those that are not integrated are dropped, but only after
    // their geometry has passed the checks.
    for (const Record& record : records) {
        const RecordGeometry geometry = readGeometry(record);
        if (!geometry.integrated)
            continue;
        if (isEmptyRectangle(geometry.rectangle))
            breaks("Invalid integrated display geometry");
        integrated.push_back({geometry.rectangle, double(record.pointScale), record.currentOrientation});
    }
    return SimulatorDisplayReport::legacy(std::move(integrated));
}

SimulatorDisplay displayOf(const Record& record, const RecordGeometry& geometry, SimulatorDisplayActivity activity)
{
    // Both callers check the identity first, so the empty fallback is not reached through them.
    return SimulatorDisplay{record.uniqueId.value_or(QString()), record.name, activity, record.primary,
                            geometry.integrated, geometry.rectangle, double(record.pointScale), record.currentOrientation};
}

// A display switching on while another still reports active; the incoming
// display is named only when it is certain (a geometry failure here is dropped).
SimulatorDisplayReport readTransition(const std::vector<Record>& records)
{
    std::vector<const Record*> active;
    for (const Record& record : records) {
        // Comparing with true leaves out records whose active flag is missing as well as those set
        // to false.
        if (record.active == true)
            active.push_back(&record);
    }
    // With two active records, or one without a usable identity, nobody can say which display is
    // coming, so none is named.
    if (active.size() != 1 || !isValidIdentity(active.front()->uniqueId))
        return SimulatorDisplayReport::transitioning(std::nullopt);
    try {
        const RecordGeometry geometry = readGeometry(*active.front());
        if (!geometry.integrated || isEmptyRectangle(geometry.rectangle))
            return SimulatorDisplayReport::transitioning(std::nullopt);
        return SimulatorDisplayReport::transitioning(displayOf(*active.front(), geometry, SimulatorDisplayActivity::active));
    } catch (const SimulatorCoreDeviceError&) {
        return SimulatorDisplayReport::transitioning(std::nullopt);
    }
}

// Used only when no record has an active flag. A state text outside the known ones fails the
// report instead of being guessed as inactive.
SimulatorDisplayActivity activityByBacklight(const std::optional<QString>& state)
{
    if (!state)
        breaks("Display has no activity");
    if (isLitBacklight(state))
        return SimulatorDisplayActivity::active;
    if (*state == QStringLiteral("off") || *state == QStringLiteral("inactiveOn"))
        return SimulatorDisplayActivity::inactive;
    if (*state == QStringLiteral("unknown"))
        return SimulatorDisplayActivity::unknown;
    breaks("Unknown backlight state");
}

SimulatorDisplayReport readActivity(const std::vector<Record>& records)
{
    // One record with an active flag makes the flag required on all of them, so the two sources of
    // activity are never mixed in a report.
    const bool activitySource = std::any_of(records.begin(), records.end(), [](const Record& record) { return record.active.has_value(); });
    std::vector<SimulatorDisplay> displays;
    std::set<QString> identities;
    for (const Record& record : records) {
        const RecordGeometry geometry = readGeometry(record);
        // The set's insert reports false for an ID already seen, so the second of two equal
        // identities fails the report.
        if (!isValidIdentity(record.uniqueId) || !identities.insert(*record.uniqueId).second)
            breaks("Duplicate or empty display identity");
        SimulatorDisplayActivity activity;
        if (activitySource) {
            if (!record.active)
                breaks("Display has no activity");
            // Not active yet still lit means a changeover. The whole report becomes a transition:
            // displays gathered so far are dropped and later records don't get this loop's checks.
            if (!*record.active && isLitBacklight(record.backlightState))
                return readTransition(records);
            activity = *record.active ? SimulatorDisplayActivity::active : SimulatorDisplayActivity::inactive;
        } else {
            activity = activityByBacklight(record.backlightState);
        }
        // Empty bounds are accepted for a display that is inactive or unknown.
        if (activity == SimulatorDisplayActivity::active && isEmptyRectangle(geometry.rectangle))
            breaks("Active display has empty bounds");
        displays.push_back(displayOf(record, geometry, activity));
    }
    // Ordering by the unique identity makes the result independent of the order in which the guest
    // lists its displays.
    std::sort(displays.begin(), displays.end(),
              [](const SimulatorDisplay& a, const SimulatorDisplay& b) { return a.uniqueID < b.uniqueID; });
    return SimulatorDisplayReport::displays(std::move(displays));
}

} // namespace

Record Record::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    Record record;
    record.uniqueId = optionalEntry<QString>(container, QStringLiteral("uniqueId"));
    record.name = container.decode<QString>(QStringLiteral("name"));
    record.active = optionalEntry<bool>(container, QStringLiteral("active"));
    record.backlightState = optionalEntry<QString>(container, QStringLiteral("backlightState"));
    record.primary = container.decode<bool>(QStringLiteral("primary"));
    record.bounds = container.decode<std::vector<std::vector<double>>>(QStringLiteral("bounds"));
    record.pointScale = container.decode<qint64>(QStringLiteral("pointScale"));
    const QString orientation = container.decode<QString>(QStringLiteral("currentOrientation"));
    // An unknown orientation fails the decoding, with the key's path in the error, rather than
    // falling back to upright.
    const std::optional<SimulatorDisplayRotation> rotation = displayRotationFromRawValue(orientation);
    if (!rotation) {
        const CodingPath path = appending(container.codingPath(), namedKey(QStringLiteral("currentOrientation")));
        throw XPCDecodingError::dataCorrupted(
            {path, QStringLiteral("Cannot initialize SimulatorDisplayRotation from invalid String value ") + orientation});
    }
    record.currentOrientation = *rotation;
    // Only the key names under "type" are kept, not their values; readGeometry later requires
    // exactly one.
    record.typeKeys = container.nestedContainer(QStringLiteral("type")).allKeys([](const QString&) { return true; });
    return record;
}

Report Report::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return Report{container.decode<bool>(QStringLiteral("current")),
                  container.decode<std::vector<Record>>(QStringLiteral("displays"))};
}

SimulatorDisplayReport interpret(bool current, const std::vector<Record>& records)
{
    if (!current)
        breaks("Report is not current");
    // 32 records are accepted and 33 refused, before any record is examined.
    if (records.size() > maximumDisplays)
        breaks("Too many displays");
    return isLegacyReport(records) ? readLegacy(records) : readActivity(records);
}

SimulatorDisplayReport interpretReply(const XPCObject& reply)
{
    try {
        // Decoding and interpretation share one try block, so a failure in either ends up as a
        // failed report.
        const Report report = CoreDeviceReplyReading::read<CoreDeviceReply::Envelope<Report>>(reply).output;
        return interpret(report.current, report.displays);
    } catch (const SimulatorCoreDeviceError& error) {
        // A device error keeps its own value; other exceptions are wrapped below as malformed,
        // with their description as the text.
        return SimulatorDisplayReport::failed(error);
    } catch (const std::exception& error) {
        return SimulatorDisplayReport::failed(SimulatorCoreDeviceError::malformed(duzudevi::UserFacingError::descriptionOf(error)));
    }
}

} // namespace riduzudidoduravavi::SimulatorDisplayProtocol
