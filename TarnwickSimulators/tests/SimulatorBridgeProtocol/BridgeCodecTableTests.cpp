/*
 * Checks how the protocol's types are read from JSON and when two of their values count as equal.
 * Most cases are rows of a table: reads turns a type into a decoder, decodeError runs it and gives
 * its outcome as text, and expectRows looks for the expected piece in that text. Accepted and
 * rejected inputs can therefore sit side by side, an accepted one expecting "decoded". Checks that
 * need the decoded value itself call decodeText and compare the result directly. The tests share
 * nothing but constant texts, so they can run in any order.
 */
#include "BridgeJsonText.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequest.h"
#include "SimulatorBridgeProtocol/Guest/BridgeAnswer.h"
#include "SimulatorBridgeProtocol/Guest/BridgeCommand.h"
#include "SimulatorBridgeProtocol/Guest/BridgeResult.h"

#include <gtest/gtest.h>

using namespace simulatorbridgeprotocol;
using namespace bridgetests;

namespace {

// One JSON text read as one type, and the start of the expected outcome.
struct CodecRow {
    // Printed when a row fails and used for nothing else. The type that is really read is the one
    // given to reads in the same row, so the two have to be kept in step by hand.
    std::string type;
    // Held as std::function so that rows reading different types fit in one vector.
    std::function<QString(const std::string&)> decode;
    std::string json;
    // Looked for anywhere in the outcome, so a row may start in the middle of a key path. The
    // piece `element.pid": the key is missing` holds the end of the path, its closing quote and
    // the reason, and leaves out what comes before.
    QString expected;
};

// Fixes the type at compile time and hands back a function of the text alone. The lambda captures
// nothing, so the result can be copied into rows without any lifetime to watch.
template<class T>
std::function<QString(const std::string&)> reads()
{
    return [](const std::string& text) { return decodeError<T>(text); };
}

// Runs a whole table in one test. EXPECT_TRUE does not stop at a failing row, so one run reports
// all the rows that fail. They all fail at the same source line, which is why the message has to
// carry the type, the text and the outcome to tell them apart.
void expectRows(const std::vector<CodecRow>& rows)
{
    for (const CodecRow& row : rows) {
        const QString outcome = row.decode(row.json);
        EXPECT_TRUE(outcome.contains(row.expected)) << row.type << " " << row.json << "\n  gave: " << outcome.toStdString();
    }
}

// Holds the three members a tree response cannot do without. It is placed once under the right
// label, "response", and once under "_0", so the label is the sole difference between the accepted
// and the rejected row.
const std::string treeInner = R"({"tree": {}, "pid": 1, "truncated": false})";
// A complete write request body. The row that uses it puts it under "_0", so the error it expects
// comes from the label and not from the body.
const std::string press = R"({"kind": {"perform": {"action": "press"}}, "x": 1, "y": 2})";

} // namespace

// Every tagged union: exactly one member naming a case; others ignored; the payload under its fixed label.
TEST(BridgeCodecTables, Unions)
{
    // What is counted is the number of members whose names are known cases. That makes {"unknown":
    // {}} fail just as {} does, with a count of zero, while {"ping": {}, "extra": 1} has a count
    // of one and decodes. Names match by exact letter case, so "Ping" counts as unknown. A union
    // inside a union follows the same rule and reports its own path: two cases under dns.action
    // give the count error at dns.action, not at the top. A case without required data still needs
    // an object, so true, null and [] are refused.
    expectRows({
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), "{}", invalidKeyCount},
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), R"({"tree": {"response": )" + treeInner + R"(}, "failure": {"reason": {}}})", invalidKeyCount},
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), R"({"tree": {"response": )" + treeInner + R"(}, "note": 1})", "decoded"},
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), R"({"tree": {"_0": )" + treeInner + "}}", "tree.response\": the key is missing"},
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), R"({"displays": {"inventory": {"displayScopedInteractions": true, "displayScopedTrees": false, "displayScopedQuiescence": false, "displays": []}}})", "decoded"},
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), R"({"quiescence": {"event": {"targetExited": {"pid": 3}}}})", "decoded"},
        {"BridgeAXAnswer", reads<BridgeAXAnswer>(), R"({"settingSnapshot": {"snapshot": {"setting": "x", "otherSettings": {}}}})", "decoded"},
        {"BridgeAXOutcome", reads<BridgeAXOutcome<BridgeAXSettingResponse>>(), R"({"success": {"value": {"enabled": true}}, "failure": {"reason": {}}})", invalidKeyCount},
        {"BridgeAXOutcome", reads<BridgeAXOutcome<BridgeAXSettingResponse>>(), R"({"failure": {}})", "the key is missing"},
        {"BridgeAXOutcome", reads<BridgeAXOutcome<BridgeAXSettingResponse>>(), R"({"failure": {"reason": {}}})", "decoded"},
        {"BridgeAXOutcome", reads<BridgeAXOutcome<BridgeAXSettingResponse>>(), R"({"success": {"_0": {"enabled": true}}})", "the key is missing"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"element": {"tree": {}, "pid": 42}})", "decoded"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"element": {"tree": {}}})", "element.pid\": the key is missing"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"element": {"_0": {}, "pid": 42}})", "element.tree\": the key is missing"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"empty": {"pid": 3}})", "decoded"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"empty": true})", "expected an object, found a boolean"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"empty": null})", "the value is null"},
        {"BridgeAXHitTestResponse", reads<BridgeAXHitTestResponse>(), R"({"element": {"tree": {}, "pid": 1}, "empty": {}})", invalidKeyCount},
        {"BridgeAXWriteResponse", reads<BridgeAXWriteResponse>(), R"({"written": {"pid": 7}, "note": 1})", "decoded"},
        {"BridgeAXWriteResponse", reads<BridgeAXWriteResponse>(), "{}", invalidKeyCount},
        {"BridgeAXQuiescenceEvent", reads<BridgeAXQuiescenceEvent>(), R"({"touches_completed": {"pid": 7}})", invalidKeyCount},
        {"BridgeAXQuiescenceEvent", reads<BridgeAXQuiescenceEvent>(), R"({"touchesCompleted": {"pid": 7}})", "decoded"},
        {"BridgeAXQuiescenceEvent", reads<BridgeAXQuiescenceEvent>(), R"({"targetExited": {}})", "the key is missing"},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"displays": {}})", "decoded"},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"displays": true})", "expected an object"},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"read": {}, "hitTest": {}})", invalidKeyCount},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"Read": {}})", invalidKeyCount},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"hitTest": {"x": 1, "y": 2, "clientType": 0}, "note": {}})", "decoded"},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"write": {"_0": )" + press + "}}", "write.request\": the key is missing"},
        {"BridgeAXWriteRequest.Kind", reads<BridgeAXWriteRequest::Kind>(), R"({"perform": {"action": "press"}, "setValue": {"value": ""}})", invalidKeyCount},
        {"BridgeAXWriteRequest.Kind", reads<BridgeAXWriteRequest::Kind>(), R"({"perform": {"_0": "press"}})", "the key is missing"},
        {"BridgeAnswer", reads<BridgeAnswer>(), "{}", invalidKeyCount},
        {"BridgeAnswer", reads<BridgeAnswer>(), R"({"unknown": {}})", invalidKeyCount},
        {"BridgeAnswer", reads<BridgeAnswer>(), R"({"lockScreen": {"state": {"locked": true}}, "ping": {"state": {}}})", "decoded"},
        {"BridgeAnswer", reads<BridgeAnswer>(), R"({"lockScreen": {"state": {"locked": true}}, "health": {"answer": {}}})", invalidKeyCount},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"ping": {"extra": 1}})", "decoded"},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"ping": []})", "expected an object, found an array"},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"ping": {}, "shutdown": {}})", invalidKeyCount},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"ping": {}, "extra": 1})", "decoded"},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"Ping": {}})", invalidKeyCount},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"dns": {}})", "dns.action\": the key is missing"},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"dns": {"action": {"list": {}, "clear": {}}}})", "dns.action\": " + invalidKeyCount},
    });
}

// Raw texts are read exactly: letter case, case names and other spellings fail as corrupted data.
TEST(BridgeCodecTables, RawValues)
{
    // Shared by the rejecting rows, so a change of wording in the decoder needs one change here.
    const QString unknown = QStringLiteral("is not one of the known values");
    // Several rejected spellings stand beside the accepted one: "runningboard" decodes and
    // "runningBoard" does not. The two failure rows give the same bad value under different keys.
    // Under "error_kind" it is checked and refused, while "kind" is not a key of that type, so its
    // value is skipped and the text decodes. Values inside lists are checked too, as "runLoopIdle"
    // in busySignals shows, and a bad value in an optional member such as completionStatus is an
    // error, not an absence.
    expectRows({
        {"BridgeAXTreeResponse", reads<BridgeAXTreeResponse>(), R"({"tree": {}, "pid": 1, "truncated": false, "method": "runningboard"})", "decoded"},
        {"BridgeAXTreeResponse", reads<BridgeAXTreeResponse>(), R"({"tree": {}, "pid": 1, "truncated": false, "method": "runningBoard"})", unknown},
        {"BridgeAXFailure", reads<BridgeAXFailure>(), R"({"error_kind": "assertionFailed"})", unknown},
        {"BridgeAXFailure", reads<BridgeAXFailure>(), R"({"kind": "assertionFailed"})", "decoded"},
        {"BridgeAXFailure", reads<BridgeAXFailure>(), R"({"effect": "Unknown"})", unknown},
        {"BridgeAXQuiescenceEvent", reads<BridgeAXQuiescenceEvent>(), R"({"state": {"state": "Quiet", "busySignals": [], "pid": 7}})", unknown},
        {"BridgeAXQuiescenceEvent", reads<BridgeAXQuiescenceEvent>(), R"({"state": {"state": "quiet", "busySignals": ["runLoopIdle"], "pid": 7}})", unknown},
        {"BridgeAXReadOptions", reads<BridgeAXReadOptions>(), R"({"maxDepth": 1, "maxNodes": 1, "explainUnreachable": false, "traversal": "viewHierarchy", "clientType": 0})", unknown},
        {"BridgeAXWriteRequest.Kind", reads<BridgeAXWriteRequest::Kind>(), R"({"perform": {"action": "Press"}})", unknown},
        {"BridgeAXWriteAssertion", reads<BridgeAXWriteAssertion>(), R"({"key": "XC_kAXXCAttributeIdentifier", "value": "Done"})", "decoded"},
        {"BridgeAXWriteAssertion", reads<BridgeAXWriteAssertion>(), R"({"key": "identifier", "value": "Done"})", unknown},
        {"BridgeAXModal", reads<BridgeAXModal>(), R"({"kind": "System", "elementType": "Alert"})", unknown},
        {"BridgeHealthAnswer", reads<BridgeHealthAnswer>(), R"({"action": "grant", "bundleID": "a", "ok": true})", unknown},
        {"BridgeHealthAnswer", reads<BridgeHealthAnswer>(), R"({"action": "list", "bundleID": "a", "ok": true, "completionStatus": "timedout"})", unknown},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"proxy": {"action": {"set": {"host": "h", "port": 80, "kind": "HTTP"}}}})", unknown},
    });
}

// Required members are required, with no defaults; optional ones read missing or null as absent.
TEST(BridgeCodecTables, RequiredMembers)
{
    // The pieces built from this put the member's name in front, so a row fails if the decoder
    // complains about a different member.
    const QString missing = QStringLiteral("the key is missing");
    // Missing and null are told apart in the message for a required member: leaving out y gives
    // "the key is missing", and "y": null gives "the value is null". For an optional member such
    // as modal, null decodes. Paths lead through containers, with an index for a list, as in
    // displays[0].displayID, and the key for a map, as in otherSettings.y. The last row has its
    // members present and fails on content, since "%%" is not Base64.
    expectRows({
        {"BridgeAXTreeResponse", reads<BridgeAXTreeResponse>(), R"({"tree": {}, "pid": 1})", "truncated\": " + missing},
        {"BridgeAXTreeResponse", reads<BridgeAXTreeResponse>(), R"({"tree": {}, "pid": 1, "truncated": false, "modal": null})", "decoded"},
        {"BridgeAXAutomationState", reads<BridgeAXAutomationState>(), R"({"enabled": true})", "asserted\": " + missing},
        {"BridgeAXSettingResponse", reads<BridgeAXSettingResponse>(), "{}", "enabled\": " + missing},
        {"BridgeAXSettingResponse", reads<BridgeAXSettingResponse>(), R"({"enabled": false, "setting": "x"})", "decoded"},
        {"BridgeAXSettingSnapshot", reads<BridgeAXSettingSnapshot>(), R"({"setting": "x", "enabled": true})", "otherSettings\": " + missing},
        {"BridgeAXSettingSnapshot", reads<BridgeAXSettingSnapshot>(), R"({"setting": "x", "otherSettings": {"y": {"success": {"value": {"enabled": true}}, "failure": {"reason": {}}}}})", "otherSettings.y\": " + invalidKeyCount},
        {"BridgeAXQuiescenceEvent", reads<BridgeAXQuiescenceEvent>(), R"({"state": {"state": "quiet", "pid": 7}})", "busySignals\": " + missing},
        {"BridgeAXReadOptions", reads<BridgeAXReadOptions>(), R"({"maxNodes": 1, "explainUnreachable": false, "traversal": "semantic", "clientType": 0})", "maxDepth\": " + missing},
        {"BridgeAXDisplayInventory", reads<BridgeAXDisplayInventory>(), R"({"displayScopedInteractions": true, "displayScopedTrees": true, "displays": []})", "displayScopedQuiescence\": " + missing},
        {"BridgeAXDisplayInventory", reads<BridgeAXDisplayInventory>(), R"({"displayScopedInteractions": true, "displayScopedTrees": true, "displayScopedQuiescence": true, "displays": [{"uniqueID": ""}]})", "displays[0].displayID\": " + missing},
        {"BridgeAXWriteRequest", reads<BridgeAXWriteRequest>(), R"({"kind": {"setValue": {"value": ""}}, "x": 1})", "y\": " + missing},
        {"BridgeAXWriteRequest", reads<BridgeAXWriteRequest>(), R"({"kind": {"setValue": {"value": ""}}, "x": 1, "y": null})", "y\": the value is null"},
        {"BridgeAXModal", reads<BridgeAXModal>(), R"({"kind": "app", "label": "x"})", "elementType\": " + missing},
        {"BridgeDeliveredNotification", reads<BridgeDeliveredNotification>(), R"({"bundleID": "a", "identifier": "i", "title": "t", "subtitle": "s", "body": "b"})", "threadIdentifier\": " + missing},
        {"BridgeHealthAnswer", reads<BridgeHealthAnswer>(), R"({"action": "list", "ok": true})", "bundleID\": " + missing},
        {"BridgeNetworkConfiguration", reads<BridgeNetworkConfiguration>(), "{}", "propertyList\": " + missing},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"health": {"action": {"approve": {"bundleID": "a"}}}})", "typeIDs\": " + missing},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"notifications": {"action": {"approve": {}}}})", "bundleID\": " + missing},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"dynamicStore": {"action": {"restore": {"key": "k", "snapshot": "%%"}}}})", "not valid Base64"},
    });
}

// Scalars by JSON type; whole-number fields by width.
TEST(BridgeCodecTables, Numbers)
{
    // A quoted digit stays a string. The case follows the JSON type and is not guessed from the
    // content.
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeLabel": "7"})").label, BridgeAXScalar::string(QStringLiteral("7")));
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeLabel": 7})").label, BridgeAXScalar::integer(7));
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeLabel": 7.5})").label, BridgeAXScalar::number(7.5));
    // The value is whole, but the text has a fraction part, so it is a number and not an integer.
    // Compare 7 above, which has none.
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeLabel": 2.0})").label, BridgeAXScalar::number(2.0));
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeLabel": true})").label, BridgeAXScalar::boolean(true));
    // This is 2^64 - 1, beyond the signed 64-bit maximum of 9223372036854775807, and it becomes a
    // floating-point number instead of an error. A double cannot hold it exactly and rounds it to
    // 2^64. The expected literal rounds the same way, so the comparison still holds.
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeLabel": 18446744073709551615})").label,
              BridgeAXScalar::number(18446744073709551615.0));
    // A number the host writes reads back as the same case.
    BridgeAXNode whole;
    whole.value = BridgeAXScalar::number(2.0);
    // The ".0" has to be written. As plain 2 the text would read back as integer(2), which is not
    // equal to number(2.0), and the round trip below would fail.
    EXPECT_EQ(writtenText(whole), R"({"XC_kAXXCAttributeValue":2.0})");
    EXPECT_EQ(decodeText<BridgeAXNode>(writtenText(whole)), whole);

    // Many values lie just past a limit: 4294967296 is 2^32, one more than an unsigned 32-bit
    // field holds, and 2147483648 is 2^31, one more than a signed one. The width is the whole
    // check, so port 70000 decodes although it is above 65535, while 3000000000 does not fit. A
    // fraction in a whole-number field is refused, not rounded.
    expectRows({
        {"BridgeAXNode", reads<BridgeAXNode>(), R"({"XC_kAXXCAttributeLabel": [1]})", "expected a number, found an array"},
        {"BridgeAXNode", reads<BridgeAXNode>(), R"({"XC_kAXXCAttributeWindowDisplayId": 4294967296})", "does not fit an unsigned 32-bit integer"},
        {"BridgeAXNode", reads<BridgeAXNode>(), R"({"XC_kAXXCAttributeFrame": {"X": "1"}})", "XC_kAXXCAttributeFrame.X\": expected a number"},
        {"BridgeAXGuestPhases", reads<BridgeAXGuestPhases>(), R"({"mach_round_trips": 3.5})", "is not a whole number"},
        {"BridgeAXTreeResponse", reads<BridgeAXTreeResponse>(), R"({"tree": {}, "pid": 2147483648, "truncated": false})", "does not fit"},
        {"BridgeAXDisplayInventory.Display", reads<BridgeAXDisplayInventory::Display>(), R"({"uniqueID": "a", "displayID": -1})", "does not fit"},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"quiescence": {"method": "center-point", "x": 0, "y": 0, "busyThresholdMs": 2.5}})", "is not a whole number"},
        {"BridgeAXRequest", reads<BridgeAXRequest>(), R"({"read": {"pid": 1.5, "options": {}}})", "is not a whole number"},
        {"BridgeNotificationSettings", reads<BridgeNotificationSettings>(), R"({"bundleID": "a", "found": true, "authorizationStatus": -1})", "does not fit"},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"proxy": {"action": {"set": {"host": "h", "port": 70000, "kind": "http"}}}})", "decoded"},
        {"BridgeCommand", reads<BridgeCommand>(), R"({"proxy": {"action": {"set": {"host": "h", "port": 3000000000, "kind": "socks"}}}})", "does not fit"},
        {"BridgeResult", reads<BridgeResult>(), R"({"exitCode": 1.5, "answers": []})", "is not a whole number"},
    });
}

// Sets out what equality has to notice: the order of lists, the case of a scalar, and the
// difference between an absent value and a zero or false one. The order of map keys is the thing
// it has to overlook.
TEST(BridgeCodecTables, Equality)
{
    BridgeAXNode node;
    // A std::map keeps its keys sorted, so the text below may list b before a and still give an
    // equal node.
    node.attributeReadFailures = std::map<QString, BridgeText>{{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), QStringLiteral("y")}};
    EXPECT_EQ(decodeText<BridgeAXNode>(R"({"AttributeReadFailures": {"b": "y", "a": "x"}})"), node);

    // The two children differ in scalar case alone, the string "1" against the integer 1. If those
    // compared equal, swapping the children would change nothing and the check on parent and
    // reversed would fail, so it covers both scalar case and child order.
    BridgeAXNode first;
    first.label = BridgeAXScalar::string(QStringLiteral("1"));
    BridgeAXNode second;
    second.label = BridgeAXScalar::integer(1);
    BridgeAXNode parent;
    parent.children = std::vector<BridgeAXNode>{first, second};
    BridgeAXNode reversed;
    reversed.children = std::vector<BridgeAXNode>{second, first};
    EXPECT_NE(parent, reversed);
    // Equal as quantities, but different cases, so no conversion takes place before comparing.
    EXPECT_NE(BridgeAXScalar::integer(1), BridgeAXScalar::number(1.0));
    // NaN follows the floating-point rule and is unequal to itself, so a node holding one does not
    // compare equal to its own copy.
    EXPECT_NE(BridgeAXScalar::number(std::nan("")), BridgeAXScalar::number(std::nan("")));

    BridgeAXFailure withPid;
    // Zero is a value here. An absent pid must not be taken for it.
    withPid.pid = 0;
    EXPECT_NE(withPid, BridgeAXFailure());
    // Copied from withPid, so the timeout is the one member that differs.
    BridgeAXFailure slow = withPid;
    slow.timeoutSeconds = 1.5;
    EXPECT_NE(slow, withPid);

    EXPECT_NE(BridgeAXWriteResponse::written(0), BridgeAXWriteResponse::empty());
    // Both hold the same tree, so the pid alone makes the difference.
    EXPECT_NE(BridgeAXHitTestResponse::found(node, 1), BridgeAXHitTestResponse::found(node, 2));

    using Signal = BridgeAXWire::Quiescence::Signal;
    using State = BridgeAXWire::Quiescence::State;
    // The same two signals in another order: they are compared as a list, not as a set.
    EXPECT_NE(BridgeAXQuiescenceEvent::stateChanged(State::busy, {Signal::runLoopIdle, Signal::animationsInactive}, 1),
              BridgeAXQuiescenceEvent::stateChanged(State::busy, {Signal::animationsInactive, Signal::runLoopIdle}, 1));

    // No value means the state is not known, which must stay distinct from a setting known to be
    // off.
    BridgeAXSettingSnapshot unknownState{BridgeText(QStringLiteral("s")), std::nullopt, {}};
    BridgeAXSettingSnapshot off{BridgeText(QStringLiteral("s")), false, {}};
    EXPECT_NE(unknownState, off);

    BridgeAXWriteRequest write{BridgeAXWriteRequest::Kind::setValue(QString()), 1, 2, std::nullopt, std::nullopt, 3, BridgeTexts{QStringLiteral("a"), QStringLiteral("b")}};
    BridgeAXWriteRequest moved = write;
    moved.displayID = 4;
    EXPECT_NE(moved, write);
    // Shows that changing the display left the copied attributes alone, so the inequality above
    // does not come from them.
    EXPECT_EQ(moved.attributes, write.attributes);
    // Starts again from write, not from moved, so the order of the attributes is the single
    // change.
    BridgeAXWriteRequest reordered = write;
    reordered.attributes = BridgeTexts{QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_NE(reordered, write);

    // Answers of different cases are never equal.
    EXPECT_NE(BridgeAnswer{BridgeLockScreenState{false}}, BridgeAnswer{BridgeAnswer::DynamicStoreSnapshot{}});
    // Canonically equal texts make equal commands.
    BridgeCommand composed{BridgeCommand::Health{BridgeCommand::Health::Case::list, BridgeText(QString::fromUtf8("caf\xc3\xa9")), {}}};
    // Here the accent is a separate combining mark, U+0301, after a plain e, while composed holds
    // the one character U+00E9. QString's own == compares code units and would call them
    // different, so the equality below depends on a canonical comparison.
    BridgeCommand decomposed{BridgeCommand::Health{BridgeCommand::Health::Case::list, BridgeText(QString::fromUtf8("cafe\xcc\x81")), {}}};
    EXPECT_EQ(composed, decomposed);
}
