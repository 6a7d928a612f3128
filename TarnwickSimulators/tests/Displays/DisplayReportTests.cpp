/*
 * Builds display info replies as XPC objects and checks which SimulatorDisplayReport the protocol
 * reads from them. RecordFields describes one display, recordObject turns it into a dictionary,
 * displayInfoReply wraps the records in a full reply, and reportOf passes that to interpretReply.
 * The fields present in the records decide how the reply is read: with activity, with backlight
 * states, or as a legacy report of geometries. Unusable replies come back as failed reports rather
 * than exceptions, so tests can compare them like other results.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayProtocol.h"

#include <gtest/gtest.h>

#include <limits>

using namespace riduzudidoduravavi;

namespace {

// A display record as a guest sends it; fields are changed per case.
struct RecordFields {
    // The optional fields can be left out of the record entirely, which differs from sending them
    // with an empty or false value.
    std::optional<QByteArray> uniqueId = QByteArray("A");
    QByteArray name = "Built-in";
    std::optional<bool> active = true;
    std::optional<QByteArray> backlightState;
    bool primary = true;
    // The first pair is the origin and the second is width and height. Nested vectors, and not a
    // rectangle, allow a case to send the wrong count of numbers.
    std::vector<std::vector<double>> bounds = {{0, 0}, {1170, 2532}};
    qint64 pointScale = 3;
    QByteArray orientation = "rot0";
    // A list, so that a case can claim two types at once.
    std::vector<QByteArray> typeKeys = {"integrated"};
};

// Puts one record into the layout the protocol reads. Keys whose optional is empty are not
// written, and that absence is what the legacy and backlight cases rely on.
XPCObject recordObject(const RecordFields& fields)
{
    XPCObject record = XPCObject::dictionary();
    if (fields.uniqueId)
        record.setValue("uniqueId", XPCObject::string(*fields.uniqueId));
    record.setValue("name", XPCObject::string(fields.name));
    if (fields.active)
        record.setValue("active", XPCObject::boolean(*fields.active));
    if (fields.backlightState)
        record.setValue("backlightState", XPCObject::string(*fields.backlightState));
    record.setValue("primary", XPCObject::boolean(fields.primary));
    XPCObject bounds = XPCObject::array();
    for (const std::vector<double>& pair : fields.bounds) {
        XPCObject numbers = XPCObject::array();
        for (const double number : pair)
            numbers.append(XPCObject::doubleValue(number));
        bounds.append(numbers);
    }
    record.setValue("bounds", bounds);
    record.setValue("pointScale", XPCObject::int64(fields.pointScale));
    record.setValue("currentOrientation", XPCObject::string(fields.orientation));
    XPCObject type = XPCObject::dictionary();
    // The type is expressed by which key is present; its value is an empty dictionary.
    for (const QByteArray& key : fields.typeKeys)
        type.setValue(key, XPCObject::dictionary());
    record.setValue("type", type);
    return record;
}

// The report sits under the CoreDevice.output key, with the current flag next to the display list.
// Passing false for current makes the reply outdated without touching its records.
XPCObject displayInfoReply(const std::vector<RecordFields>& records, bool current = true)
{
    XPCObject displays = XPCObject::array();
    for (const RecordFields& fields : records)
        displays.append(recordObject(fields));
    XPCObject report = XPCObject::dictionary();
    report.setValue("current", XPCObject::boolean(current));
    report.setValue("displays", displays);
    XPCObject reply = XPCObject::dictionary();
    reply.setValue("CoreDevice.output", report);
    return reply;
}

SimulatorDisplayReport reportOf(const std::vector<RecordFields>& records, bool current = true)
{
    return SimulatorDisplayProtocol::interpretReply(displayInfoReply(records, current));
}

// Makes the expected failed report, so a case compares the error's kind and text in one step.
SimulatorDisplayReport malformed(const char* text)
{
    return SimulatorDisplayReport::failed(SimulatorCoreDeviceError::malformed(QString::fromLatin1(text)));
}

RecordFields record(QByteArray uniqueId, std::optional<bool> active)
{
    RecordFields fields;
    fields.uniqueId = std::move(uniqueId);
    fields.active = active;
    return fields;
}

// Leaves out the active flag. Without a backlight state either, the record carries no sign of
// activity at all, as in a legacy report.
RecordFields withoutActivity(std::optional<QByteArray> backlight)
{
    RecordFields fields;
    fields.active = std::nullopt;
    fields.backlightState = std::move(backlight);
    return fields;
}

} // namespace

TEST(SimulatorDisplayReport, ReadsActivityReportsSortedByIdentity)
{
    RecordFields external = record("b", false);
    external.typeKeys = {"external"};
    external.orientation = "rot90";
    // The external display b is sent ahead of a, so finding a first in the result shows the
    // sorting and not the order of arrival.
    const SimulatorDisplayReport report = reportOf({external, record("a", true)});
    // An ASSERT, because the next line reads through asDisplays(), which is empty for other kinds
    // of report.
    ASSERT_TRUE(report.asDisplays()) << "not a displays report";
    const std::vector<SimulatorDisplay>& displays = report.asDisplays()->displays;
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].uniqueID, QStringLiteral("a"));
    EXPECT_TRUE(displays[0].isIntegrated);
    EXPECT_EQ(displays[0].activity, SimulatorDisplayActivity::active);
    EXPECT_EQ(displays[1].uniqueID, QStringLiteral("b"));
    EXPECT_FALSE(displays[1].isIntegrated);
    EXPECT_EQ(displays[1].rotation, SimulatorDisplayRotation::clockwise);
    // The scale is sent as the integer 3 and read back as a floating-point number.
    EXPECT_EQ(displays[1].scale, 3.0);
    // An empty list is a valid report of no displays, neither legacy nor failed.
    EXPECT_EQ(reportOf({}), SimulatorDisplayReport::displays({}));
}

TEST(SimulatorDisplayReport, AppliesTheReportRules)
{
    RecordFields negative;
    // A height of -1 is refused as a negative size. A height of zero falls under a separate rule
    // that depends on the activity, tested further down.
    negative.bounds = {{0, 0}, {390, -1}};
    RecordFields threeNumbers;
    threeNumbers.bounds = {{0, 0, 1}, {390, 844}};
    RecordFields notANumber;
    notANumber.bounds = {{0, std::numeric_limits<double>::quiet_NaN()}, {390, 844}};
    RecordFields flatScale;
    flatScale.pointScale = 0;
    RecordFields twoTypes;
    twoTypes.typeKeys = {"integrated", "external"};
    RecordFields longName;
    longName.name = QByteArray(1025, 'n');
    RecordFields emptyActive;
    // Zero height makes the bounds empty. For the active display that is an error, while the
    // inactive copy made below is accepted.
    emptyActive.bounds = {{0, 0}, {390, 0}};
    RecordFields emptyInactive = emptyActive;
    emptyInactive.active = false;
    // The state blinking is not a known one. It fails the report even though the second record has
    // a valid backlight state.
    RecordFields unknownLight = withoutActivity(QByteArray("blinking"));

    struct Case {
        const char* name;
        std::vector<RecordFields> records;
        SimulatorDisplayReport expected;
    };
    // Identities have to be unique and non-empty across the report. Once one record states its
    // activity, a record with neither active flag nor backlight is an error and is not read as
    // legacy.
    const std::vector<Case> cases = {
        {"negative size", {negative}, malformed("Negative size")},
        {"three numbers", {threeNumbers}, malformed("Invalid bounds")},
        {"NaN", {notANumber}, malformed("Non-finite coordinate")},
        {"scale 0", {flatScale}, malformed("Invalid display scale")},
        {"two types", {twoTypes}, malformed("Invalid display type")},
        {"long name", {longName}, malformed("name")},
        {"duplicate identity", {record("a", true), record("a", false)}, malformed("Duplicate or empty display identity")},
        {"empty identity", {record("", true)}, malformed("Duplicate or empty display identity")},
        {"activity on one record only", {record("a", true), withoutActivity(std::nullopt)}, malformed("Display has no activity")},
        {"active empty bounds", {emptyActive}, malformed("Active display has empty bounds")},
        {"unknown backlight", {unknownLight, withoutActivity(QByteArray("off"))}, malformed("Unknown backlight state")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportOf(c.records), c.expected) << c.name;
    EXPECT_TRUE(reportOf({emptyInactive}).asDisplays()) << "an inactive display may be empty";
}

TEST(SimulatorDisplayReport, LimitsAndCurrencyComeFirst)
{
    // 32 displays are still accepted and 33 are refused. The records get distinct identities, as
    // duplicates would fail the report for another reason.
    std::vector<RecordFields> thirtyTwo;
    for (int index = 0; index < 32; ++index)
        thirtyTwo.push_back(record(QByteArray::number(index), index == 0));
    EXPECT_TRUE(reportOf(thirtyTwo).asDisplays());
    // These 33 records also share one identity, and the first has unusable bounds. The answer is
    // still the message about too many displays, which shows that the count is checked before the
    // records are looked at.
    std::vector<RecordFields> thirtyThree(33, RecordFields{});
    thirtyThree.front().bounds = {{0}};
    EXPECT_EQ(reportOf(thirtyThree), malformed("Too many displays"));
    // The record is valid by itself, so the refusal comes from the current flag alone.
    EXPECT_EQ(reportOf({record("a", true)}, false), malformed("Report is not current"));
}

TEST(SimulatorDisplayReport, ReadsLegacyAndBacklightReports)
{
    // The external display does not appear in the legacy result, which holds the geometry of the
    // integrated one alone. Its backlight state of unknown does not turn the report into a
    // backlight report.
    RecordFields external = withoutActivity(QByteArray("unknown"));
    external.typeKeys = {"external"};
    const SimulatorDisplayReport legacy = reportOf({withoutActivity(std::nullopt), external});
    EXPECT_EQ(legacy, SimulatorDisplayReport::legacy({SimulatorDisplayGeometry{QRectF(0, 0, 1170, 2532), 3, SimulatorDisplayRotation::upright}}));

    // Legacy geometry has no activity that could excuse empty bounds, so a width of zero fails the
    // report.
    RecordFields zeroWide = withoutActivity(std::nullopt);
    zeroWide.bounds = {{0, 0}, {0, 2532}};
    EXPECT_EQ(reportOf({zeroWide}), malformed("Invalid integrated display geometry"));

    // The backlight states stand in for the missing active flag: activeDimmed reads as active,
    // inactiveOn as inactive, and unknown stays unknown. The identities A, B and C keep the sorted
    // result in the order used by the indexes below.
    RecordFields lit = withoutActivity(QByteArray("activeDimmed"));
    RecordFields dark = withoutActivity(QByteArray("inactiveOn"));
    dark.uniqueId = QByteArray("B");
    RecordFields unknown = withoutActivity(QByteArray("unknown"));
    unknown.uniqueId = QByteArray("C");
    const SimulatorDisplayReport backlit = reportOf({lit, dark, unknown});
    ASSERT_TRUE(backlit.asDisplays());
    EXPECT_EQ(backlit.asDisplays()->displays[0].activity, SimulatorDisplayActivity::active);
    EXPECT_EQ(backlit.asDisplays()->displays[1].activity, SimulatorDisplayActivity::inactive);
    EXPECT_EQ(backlit.asDisplays()->displays[2].activity, SimulatorDisplayActivity::unknown);
}

TEST(SimulatorDisplayReport, AWakingDisplayMakesTheReportTransitioning)
{
    // Display B says it is not active while its backlight is already lit. That contradiction is
    // what makes the whole report a transition.
    RecordFields waking = record("B", false);
    waking.backlightState = QByteArray("activeDimmed");
    const SimulatorDisplayReport report = reportOf({record("A", true), waking});
    ASSERT_TRUE(report.asTransitioning());
    ASSERT_TRUE(report.asTransitioning()->incoming.has_value());
    // The incoming display is A, the one flagged active, and not the waking display B.
    EXPECT_EQ(report.asTransitioning()->incoming->uniqueID, QStringLiteral("A"));

    // The incoming display has to be the single active integrated one. Here the active display is
    // external, and in the next check both A and C are active, so neither report names an incoming
    // display.
    RecordFields externalActive = record("A", true);
    externalActive.typeKeys = {"external"};
    EXPECT_EQ(reportOf({externalActive, waking}), SimulatorDisplayReport::transitioning(std::nullopt));
    EXPECT_EQ(reportOf({record("A", true), record("C", true), waking}), SimulatorDisplayReport::transitioning(std::nullopt));
}

TEST(SimulatorDisplayReport, UndecodableRepliesBecomeFailedReports)
{
    // The name rot45 is no known rotation. The failure text gives the path to the field, with
    // Index 0 for the first record, followed by the value that was refused.
    RecordFields tilted;
    tilted.orientation = "rot45";
    const SimulatorDisplayReport report = reportOf({tilted});
    ASSERT_TRUE(report.asFailed());
    EXPECT_EQ(report.asFailed()->error.kind(), SimulatorCoreDeviceError::Kind::malformed);
    EXPECT_EQ(report.asFailed()->error.text(),
              QStringLiteral("CoreDevice.output.displays.Index 0.currentOrientation: Cannot initialize SimulatorDisplayRotation "
                             "from invalid String value rot45"));

    // A reply that carries an error in place of output becomes an unavailable failure, with the
    // text put together from domain and code: Guest.Domain and 4 give Guest.Domain (4).
    XPCObject providerRefusal = XPCObject::dictionary();
    XPCObject error = XPCObject::dictionary();
    error.setValue("domain", XPCObject::string("Guest.Domain"));
    error.setValue("code", XPCObject::int64(4));
    providerRefusal.setValue("CoreDevice.error", error);
    EXPECT_EQ(SimulatorDisplayProtocol::interpretReply(providerRefusal),
              SimulatorDisplayReport::failed(SimulatorCoreDeviceError::unavailable(QStringLiteral("Guest.Domain (4)"))));
    // Even a reply that is not a dictionary ends as a failed report and does not throw.
    EXPECT_TRUE(SimulatorDisplayProtocol::interpretReply(XPCObject::string("garbage")).asFailed());
}
