/*
 * Checks whole messages: requests and responses are encoded, decoded and matched to each other,
 * and results are turned into lines of JSON and property lists. Much of the expected JSON is exact
 * text with sorted keys, so a change to key order, slash escaping or the version number 6 breaks
 * several tests at once. pingRequest supplies the request that the response tests answer, and
 * protocolErrorOf turns a thrown protocol error into a value to compare. The property-list test
 * also starts plistutil, which has to be installed where QProcess can find it.
 */
#include "BridgeJsonText.h"

#include "SimulatorBridgeProtocol/Guest/BridgeProtocolError.h"
#include "SimulatorBridgeProtocol/Guest/BridgeResponse.h"
#include "SimulatorBridgeProtocol/Guest/PropertyListWriteError.h"
#include "SimulatorBridgeProtocol/Json/BridgeEncodingError.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <limits>

using namespace simulatorbridgeprotocol;
using namespace bridgetests;

namespace {

// Fixed, so that an encoded message can be compared as a whole text.
const QString pingId = QStringLiteral("4F1A");

BridgeRequest pingRequest()
{
    return BridgeRequest(BridgeCommand{BridgeCommand::Ping{}}, pingId);
}

// Runs the step and returns the kind of protocol error it throws. Other exceptions,
// JsonDecodeError among them, are not caught here and fail the calling test. The version is
// written just when a protocol error arrives and a pointer was given, so callers set it to 0 first
// to see the change.
BridgeProtocolError::Kind protocolErrorOf(const std::function<void()>& step, qint64* version = nullptr)
{
    try {
        step();
    } catch (const BridgeProtocolError& error) {
        if (version)
            *version = error.version();
        return error.kind();
    }
    // The return type has no value for "nothing was thrown", so a step that succeeds has to end in
    // an exception, which GoogleTest reports as a failure.
    throw std::runtime_error("no protocol error");
}

// The XML that plistutil, the property-list tool of the libplist package, makes of the bytes.
QString readBackWithPlistutil(const QByteArray& bytes)
{
    // Deletes the folder and the file in it when the function returns, after the output has been
    // read.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("configuration.plist"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    // Closing flushes QFile's buffer. Without it the other process could find an empty or
    // shortened file.
    file.close();
    QProcess tool;
    tool.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("xml")});
    // Blocks until the tool ends, for up to Qt's default of 30 seconds, so that the output is
    // complete when it is read. If the tool cannot start, the output is empty and the callers'
    // searches for tags fail.
    tool.waitForFinished();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// A small answer whose flag makes the order visible when several are put in one result.
BridgeAnswer lockScreenAnswer(bool locked)
{
    return BridgeAnswer{BridgeLockScreenState{locked}};
}

} // namespace

// Keys come out sorted, whatever the order of the constructor's arguments, and a slash is written
// as \/. Absent values are left out instead of being written as null, while an empty answers list
// is still written.
TEST(BridgeGuestProtocol, RequestAndResponseTexts)
{
    EXPECT_EQ(pingRequest().encoded().toStdString(), R"({"command":{"ping":{}},"id":"4F1A","version":6})");
    BridgeCommand::Proxy proxy{BridgeCommand::Proxy::Case::set, QStringLiteral("proxy.example/x"), 80, BridgeCommand::Proxy::Kind::http};
    EXPECT_EQ(BridgeRequest(BridgeCommand{proxy}, pingId).encoded().toStdString(),
              R"({"command":{"proxy":{"action":{"set":{"host":"proxy.example\/x","kind":"http","port":80}}}},"id":"4F1A","version":6})");
    // The response takes its id from the request it is given, here 4F1A.
    EXPECT_EQ(BridgeResponse(pingRequest(), BridgeResult{}).encoded().toStdString(),
              R"({"id":"4F1A","result":{"answers":[],"exitCode":0},"version":6})");
    // With no request there is no id to repeat, so the member is missing from the text.
    EXPECT_EQ(BridgeResponse(std::nullopt, BridgeResult{1, std::nullopt, {}}).encoded().toStdString(),
              R"({"result":{"answers":[],"exitCode":1},"version":6})");
}

TEST(BridgeGuestProtocol, EveryCommandRoundTripsAndSaysWhetherItMayBeRetried)
{
    using C = BridgeCommand;
    // Pairs a command with whether sending it a second time is allowed.
    struct Row {
        BridgeCommand command;
        bool mayRetry;
    };
    // Rows that read state may be retried, and rows that change it may not: listing DNS is true,
    // setting or clearing it false. The checks after the loop pick rows 6, 9, 13 and 16 by
    // position, so a new row belongs at the end. The restore data is given with its length of 2,
    // because it starts with a zero byte that would otherwise end the string.
    const std::vector<Row> rows{
        {C{C::ClearContacts{}}, false},
        {C{C::ClearPhotos{}}, false},
        {C{C::DNS{C::DNS::Case::list, {}}}, true},
        {C{C::DNS{C::DNS::Case::set, {QStringLiteral("1.1.1.1")}}}, false},
        {C{C::DNS{C::DNS::Case::clear, {}}}, false},
        {C{C::DynamicStore{C::DynamicStore::Case::snapshot, QStringLiteral("State:/Network"), {}}}, true},
        {C{C::DynamicStore{C::DynamicStore::Case::restore, QStringLiteral("k"), QByteArray("\x00\xff", 2)}}, false},
        {C{C::Proxy{C::Proxy::Case::list, {}, 0, C::Proxy::Kind::http}}, true},
        {C{C::Proxy{C::Proxy::Case::set, QStringLiteral("h"), -1, C::Proxy::Kind::socks}}, false},
        {C{C::Notifications{C::Notifications::Case::list, std::nullopt}}, true},
        {C{C::Notifications{C::Notifications::Case::delivered, QStringLiteral("a.b")}}, true},
        {C{C::Notifications{C::Notifications::Case::clearDelivered, QStringLiteral("a.b")}}, false},
        {C{C::Health{C::Health::Case::list, QStringLiteral("a.b"), {}}}, true},
        {C{C::Health{C::Health::Case::approve, QStringLiteral("a.b"), {}}}, false},
        {C{C::LockScreen{C::LockScreen::Case::state}}, true},
        {C{C::LockScreen{C::LockScreen::Case::unlock}}, false},
        {C::accessibility(BridgeAXRequest::displays()), true},
        {C::accessibility(BridgeAXRequest{BridgeAXRequest::DeviceSettingWrite{QStringLiteral("s"), true}}), false},
        {C{C::Ping{}}, true},
        {C{C::Shutdown{}}, false},
    };
    for (const Row& row : rows) {
        const std::string text = writtenText(row.command);
        EXPECT_EQ(decodeText<BridgeCommand>(text), row.command) << text;
        EXPECT_EQ(row.command.mayRetry(), row.mayRetry) << text;
    }
    // The two bytes 00 ff split into the six-bit groups 0, 15 and 60, which are A, P and 8 in
    // Base64, plus one = for padding.
    EXPECT_EQ(writtenText(rows[6].command), R"({"dynamicStore":{"action":{"restore":{"key":"k","snapshot":"AP8="}}}})");
    // The empty list has to be written, since reading an approve command without typeIDs is an
    // error.
    EXPECT_EQ(writtenText(rows[13].command), R"({"health":{"action":{"approve":{"bundleID":"a.b","typeIDs":[]}}}})");
    EXPECT_EQ(writtenText(rows[16].command), R"({"accessibility":{"action":{"displays":{}}}})");
    // A list without a bundle, read with a null or without the member, writes an empty object.
    EXPECT_EQ(decodeText<BridgeCommand>(R"({"notifications": {"action": {"list": {"bundleID": null}}}})"), rows[9].command);
    EXPECT_EQ(writtenText(rows[9].command), R"({"notifications":{"action":{"list":{}}}})");
}

// Compares two calls on the same request. The arguments are the word rpc and the encoded request,
// and the id inside must be new on each call.
TEST(BridgeGuestProtocol, AccessibilityArgumentsCarryAFreshIdentifierAndThrowRatherThanComeBackEmpty)
{
    const BridgeAXRequest request{BridgeAXRequest::DeviceSettingRead{QStringLiteral("voiceOver/x")}};
    const QStringList first = request.arguments();
    const QStringList second = request.arguments();
    // ASSERT stops the test here if the list is short, because the lines below index into it.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0], "rpc");
    // Accepts upper-case digits without braces, so an id in QUuid's default text form, lower case
    // and in braces, would not match.
    const QRegularExpression uuid(QStringLiteral("\"id\":\"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\""));
    const QRegularExpressionMatch match = uuid.match(first[1]);
    ASSERT_TRUE(match.hasMatch()) << first[1].toStdString();
    QString withoutId = first[1];
    // The id is different on each run. Putting a fixed word in its place lets the rest be compared
    // exactly.
    withoutId.replace(match.captured(1), QStringLiteral("ID"));
    EXPECT_EQ(withoutId, R"({"command":{"accessibility":{"action":{"deviceSettingRead":{"setting":"voiceOver\/x"}}}},"id":"ID","version":6})");
    EXPECT_NE(first[1], second[1]);
    QString secondWithoutId = second[1];
    secondWithoutId.replace(uuid.match(second[1]).captured(1), QStringLiteral("ID"));
    // With the ids masked the texts agree, so the id is the whole difference between the two
    // calls.
    EXPECT_EQ(secondWithoutId, withoutId);

    // Reads the argument back as the receiving side would, to show that the command and the id
    // survive.
    const BridgeRequest back = BridgeRequest::decode(first[1].toUtf8());
    EXPECT_EQ(back.command, request.command());
    EXPECT_EQ(back.id, match.captured(1));

    // JSON has no way to write infinity. Both routes to the arguments, from the accessibility
    // request and from a BridgeRequest around its command, must throw and not return a list that
    // lacks the request.
    const BridgeAXRequest unwritable{BridgeAXRequest::HitTest{std::numeric_limits<double>::infinity(), 0, {}, {}, {}, {}}};
    EXPECT_THROW(unwritable.arguments(), BridgeEncodingError);
    EXPECT_THROW(BridgeRequest(unwritable.command(), pingId).arguments(), BridgeEncodingError);
}

TEST(BridgeGuestProtocol, RequestsAreReadVersionFirst)
{
    qint64 version = 0;
    // The command here is unreadable as well, since it names no known case. Getting the version
    // error shows that the version is judged before the command is read.
    EXPECT_EQ(protocolErrorOf([] { BridgeRequest::decode(R"({"version": 5, "id": "a", "command": {"nothing": 1}})"); }, &version),
              BridgeProtocolError::Kind::unsupportedVersion);
    EXPECT_EQ(version, 5);
    EXPECT_TRUE(decodeError<BridgeCommand>("{}").contains(invalidKeyCount));
    // A version of the wrong JSON type is a decoding error, not an unsupported version.
    EXPECT_THROW(BridgeRequest::decode(R"({"version": "6", "id": "a", "command": {"ping": {}}})"), duzudevi::JsonDecodeError);
    EXPECT_THROW(BridgeRequest::decode(R"({"version": 6, "command": {"ping": {}}})"), duzudevi::JsonDecodeError);
    EXPECT_EQ(BridgeRequest::decode(R"({"version": 6, "id": "4F1A", "command": {"ping": {}}, "extra": []})"), pingRequest());

    // Finding the id is lenient: text that is not JSON, a missing id and an id that is not a
    // string all give no value, and nothing is thrown.
    EXPECT_EQ(BridgeRequest::identity("not json"), std::nullopt);
    EXPECT_EQ(BridgeRequest::identity(R"({"version": 6})"), std::nullopt);
    EXPECT_EQ(BridgeRequest::identity(R"({"id": 4})"), std::nullopt);
    // The id is still found although neither the version nor the command could be accepted.
    EXPECT_EQ(BridgeRequest::identity(R"({"id": "x", "version": 99, "command": 1})"), "x");
}

TEST(BridgeGuestProtocol, ResponsesAreAcceptedOnlyForTheirRequest)
{
    const BridgeRequest request = pingRequest();
    // Wraps a call as a step for protocolErrorOf. The request is held by reference and must
    // outlive the step, which it does because both live in this test.
    const auto decodeFor = [&request](const char* text) { return [&request, text] { BridgeResponse::decode(text, request); }; };
    const auto validateFor = [&request](const char* text) { return [&request, text] { BridgeResponse::validate(text, request); }; };
    qint64 version = 0;
    // Wrong in two ways, version 7 and a foreign id. The expected error shows that the version is
    // checked before the id.
    const char* newerAndWrongId = R"({"version": 7, "id": "other", "result": {"exitCode": 0, "answers": []}})";
    EXPECT_EQ(protocolErrorOf(decodeFor(newerAndWrongId), &version), BridgeProtocolError::Kind::unsupportedVersion);
    EXPECT_EQ(version, 7);
    EXPECT_EQ(protocolErrorOf(validateFor(newerAndWrongId)), BridgeProtocolError::Kind::unsupportedVersion);
    // A response without an id counts as one for another request.
    const char* noId = R"({"version": 6, "result": {"exitCode": 0, "answers": []}})";
    EXPECT_EQ(protocolErrorOf(decodeFor(noId)), BridgeProtocolError::Kind::mismatchedResponse);
    EXPECT_EQ(protocolErrorOf(validateFor(noId)), BridgeProtocolError::Kind::mismatchedResponse);
    // The result has no exitCode. decode reads the whole message before it looks at the version,
    // so it reports the missing member, while validate gets to the version without reading the
    // result. A caller that wants the version error for a newer message has to use validate.
    const char* newerUnreadable = R"({"version": 7, "id": "4F1A", "result": {"answers": []}})";
    EXPECT_THROW(BridgeResponse::decode(newerUnreadable, request), duzudevi::JsonDecodeError);
    EXPECT_EQ(protocolErrorOf(validateFor(newerUnreadable)), BridgeProtocolError::Kind::unsupportedVersion);
    // Ids compare canonically.
    const BridgeRequest accented(BridgeCommand{BridgeCommand::Ping{}}, QString::fromUtf8("caf\xc3\xa9"));
    // The id is spelled with a combining accent and the request's with a single character.
    const BridgeResponse answered(QString::fromUtf8("cafe\xcc\x81"), BridgeResult{});
    EXPECT_EQ(BridgeResponse::decode(answered.encoded(), accented).result, BridgeResult{});
}

// Lines end in a newline each. An error that is present but empty adds nothing, not even a blank
// line, an error alone gets no newline, and an error with answers is set apart from them by one.
TEST(BridgeGuestProtocol, ReportedOutputJoinsTheErrorAndTheJsonLines)
{
    const std::vector<BridgeAnswer> twoAnswers{lockScreenAnswer(true), lockScreenAnswer(false)};
    const QString lines = QStringLiteral("{\"locked\":true}\n{\"locked\":false}\n");
    EXPECT_EQ((BridgeResult{0, BridgeText(QString()), twoAnswers}).jsonLines(), lines);
    EXPECT_EQ((BridgeResult{0, BridgeText(QString()), twoAnswers}).reportedOutput(), lines);
    EXPECT_EQ((BridgeResult{3, BridgeText(QStringLiteral("boom")), {}}).reportedOutput(), "boom");
    EXPECT_EQ((BridgeResult{3, BridgeText(QStringLiteral("boom")), twoAnswers}).reportedOutput(), "boom\n" + lines);
    EXPECT_EQ(BridgeResult{}.reportedOutput(), "");

    BridgeDeliveredNotification never{QStringLiteral("a"), QStringLiteral("i"), QStringLiteral("t"), QStringLiteral("s"),
                                      QStringLiteral("b"), QStringLiteral("th"), std::numeric_limits<double>::infinity()};
    // The first answer could be written. The throw shows that one bad answer stops the whole
    // output, with no partial lines returned.
    const BridgeResult unwritable{0, std::nullopt, {lockScreenAnswer(true), BridgeAnswer{never}}};
    EXPECT_THROW(unwritable.jsonLines(), BridgeEncodingError);
    EXPECT_THROW(unwritable.reportedOutput(), BridgeEncodingError);
}

TEST(BridgeGuestProtocol, JsonLinesHoldThePayloadAlone)
{
    // The line leaves out the case name and the label that the full form on the next line puts
    // around the payload.
    EXPECT_EQ(lockScreenAnswer(true).jsonLine(), R"({"locked":true})");
    EXPECT_EQ(writtenText(lockScreenAnswer(true)), R"({"lockScreen":{"state":{"locked":true}}})");
    EXPECT_EQ(BridgeAnswer{BridgeAnswer::DynamicStoreSnapshot{}}.jsonLine(), R"("")");
    // The bytes fb ff give the groups 62, 63 and 60, so this covers + and / of the standard Base64
    // alphabet, and the slash is then escaped for JSON.
    EXPECT_EQ(BridgeAnswer{BridgeAnswer::DynamicStoreSnapshot{QByteArray("\xfb\xff", 2)}}.jsonLine(), R"("+\/8=")");

    const BridgeNotificationSettings unknownApp(QStringLiteral("a.b"), std::nullopt);
    EXPECT_FALSE(unknownApp.found);
    EXPECT_EQ(BridgeAnswer{unknownApp}.jsonLine(), R"({"bundleID":"a.b","found":false})");
    // The third setting is absent and settings() still returns the rest, so that one is optional.
    BridgeNotificationSettings partial(QStringLiteral("a.b"), BridgeNotificationSettings::Settings{true, 2, std::nullopt, false});
    EXPECT_EQ(partial.settings(), (BridgeNotificationSettings::Settings{true, 2, std::nullopt, false}));
    // Without an authorization status there are no settings, even though found is still true.
    partial.authorizationStatus.reset();
    EXPECT_EQ(partial.settings(), std::nullopt);
    BridgeNotificationSettings notFound = partial;
    // Puts the status back so that found is the reason the settings are withheld.
    notFound.authorizationStatus = 2;
    notFound.found = false;
    EXPECT_EQ(notFound.settings(), std::nullopt);

    const BridgeDeliveredNotification undated{QStringLiteral("a"), QStringLiteral("i"), QStringLiteral("t"), QStringLiteral("s"),
                                              QStringLiteral("b"), QStringLiteral("th"), std::nullopt};
    EXPECT_EQ(BridgeAnswer{undated}.jsonLine().indexOf(QStringLiteral("date")), -1);
    EXPECT_EQ(BridgeAnswer{BridgeHealthAnswer::clear(QStringLiteral("a.b"), true, std::nullopt)}.jsonLine(),
              R"({"action":"clear","bundleID":"a.b","ok":true})");
}

TEST(BridgeGuestProtocol, HealthAnswersBuiltForEachCase)
{
    using Health = BridgeHealthAnswer;
    // Pins the length of the two messages, so an edit that adds or drops a character fails here.
    EXPECT_EQ(Health::nothingResolvedError.size(), 33);
    EXPECT_EQ(Health::noAuthorizationSpellingError.size(), 73);
    // Empty type lists are written as [], while the two absent values leave no member behind.
    EXPECT_EQ(writtenText(Health::write(Health::WriteAction::revoke, QStringLiteral("a"), true, {}, {}, std::nullopt, std::nullopt)),
              R"({"action":"revoke","bundleID":"a","ok":true,"resolvedTypes":[],"unresolvedTypes":[]})");
    EXPECT_EQ(writtenText(Health::nothingResolved(Health::WriteAction::approve, QStringLiteral("a"), {QStringLiteral("HKX")})),
              R"({"action":"approve","bundleID":"a","error":"no resolvable HK types in request","ok":false,"unresolvedTypes":["HKX"]})");
    EXPECT_EQ(writtenText(Health::timedOut(Health::Action::list, QStringLiteral("a"), QStringLiteral("slow"))),
              R"({"action":"list","bundleID":"a","completionStatus":"timedOut","error":"slow","ok":false})");
    // An empty object is a valid record, equal to a default one, so a record has no required
    // members.
    const Health listed = decodeText<Health>(R"({"action": "list", "bundleID": "a", "ok": true, "records": [{}]})");
    ASSERT_TRUE(listed.records);
    EXPECT_EQ(*listed.records, std::vector<BridgeHealthRecord>{BridgeHealthRecord{}});
}

TEST(BridgeGuestProtocol, NetworkConfigurationsAreBinaryPropertyListsThatReadBack)
{
    // One value for each of array, integer, boolean and real, to see that none turns into another
    // kind on the way.
    const QVariantMap settings{{QStringLiteral("ServerAddresses"), QStringList{QStringLiteral("1.1.1.1")}},
                               {QStringLiteral("Port"), 53},
                               {QStringLiteral("Enabled"), true},
                               {QStringLiteral("Weight"), 0.5}};
    const BridgeNetworkConfiguration configuration = BridgeNetworkConfiguration::fromValue(settings);
    EXPECT_TRUE(configuration.propertyList.startsWith("bplist00"));
    const QString xml = readBackWithPlistutil(configuration.propertyList);
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>ServerAddresses</key>")) && xml.contains(QStringLiteral("<string>1.1.1.1</string>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<key>Port</key>")) && xml.contains(QStringLiteral("<integer>53</integer>")));
    // The tag is left open because the tool may write more digits after 0.5.
    EXPECT_TRUE(xml.contains(QStringLiteral("<true/>")) && xml.contains(QStringLiteral("<real>0.5")));
    EXPECT_EQ(BridgeAnswer{configuration}.jsonLine(), R"({"Enabled":true,"Port":53,"ServerAddresses":["1.1.1.1"],"Weight":0.5})");
    EXPECT_EQ(decodeText<BridgeAnswer>(writtenText(BridgeAnswer{configuration})), BridgeAnswer{configuration});

    // The top value may be a plain string. It need not be a map.
    const BridgeNetworkConfiguration bare = BridgeNetworkConfiguration::fromValue(QStringLiteral("http://proxy"));
    EXPECT_TRUE(readBackWithPlistutil(bare.propertyList).contains(QStringLiteral("<string>http://proxy</string>")));
    EXPECT_EQ(BridgeAnswer{bare}.jsonLine(), R"("http:\/\/proxy")");

    // A null is fine in JSON but has no form in a property list, so the error comes from the
    // property-list writer. A map with integer keys and a NaN are refused as JSON values instead.
    EXPECT_THROW(BridgeNetworkConfiguration::fromValue(QVariantMap{{QStringLiteral("a"), QVariant()}}), PropertyListWriteError);
    EXPECT_EQ(protocolErrorOf([] { BridgeNetworkConfiguration::fromValue(QVariant::fromValue(QMap<int, QVariant>{{1, 2}})); }),
              BridgeProtocolError::Kind::invalidJSONValue);
    EXPECT_EQ(protocolErrorOf([] { BridgeNetworkConfiguration::fromValue(std::numeric_limits<double>::quiet_NaN()); }),
              BridgeProtocolError::Kind::invalidJSONValue);
    // Bytes that are no property list can be stored. The error comes when they have to be turned
    // into JSON.
    EXPECT_THROW((BridgeAnswer{BridgeNetworkConfiguration{QByteArray("no plist")}}.jsonLine()), BridgeEncodingError);

    // The result's property list is a dynamic-store snapshot, never a configuration.
    const BridgeResult onlyConfiguration{0, std::nullopt, {BridgeAnswer{configuration}}};
    EXPECT_EQ(onlyConfiguration.propertyList(), std::nullopt);
    const BridgeResult snapshots{0, std::nullopt,
                                 {BridgeAnswer{configuration}, BridgeAnswer{BridgeAnswer::DynamicStoreSnapshot{"first"}},
                                  BridgeAnswer{BridgeAnswer::DynamicStoreSnapshot{"second"}}}};
    // The configuration in front is skipped, and of the two snapshots the first one is taken.
    EXPECT_EQ(snapshots.propertyList(), QByteArray("first"));
    const BridgeAXAnswer firstAccessibility{BridgeAXSettingResponse{true}};
    const BridgeResult accessibility{0, std::nullopt,
                                     {lockScreenAnswer(true), BridgeAnswer{firstAccessibility},
                                      BridgeAnswer{BridgeAXAnswer{BridgeAXSettingResponse{false}}}}};
    // The same rule for accessibility answers: the lock-screen answer is passed over and the first
    // match is returned, not the last.
    EXPECT_EQ(accessibility.accessibility(), firstAccessibility);
    EXPECT_EQ(BridgeResult{}.accessibility(), std::nullopt);
}
