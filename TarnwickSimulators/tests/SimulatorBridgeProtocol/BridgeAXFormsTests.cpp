/*
 * Pins the JSON text of the accessibility nodes, requests and answers of the bridge, and checks
 * that decoding such a text gives back an equal value. writtenText turns a value into text, and
 * decodeText does the reverse for the type it is given. The expected texts list their keys in
 * alphabetical order and leave out optional parts that hold nothing, so a change to either habit
 * fails here. Inventories and modals are also checked in a second form, a QVariantMap payload.
 */
#include "BridgeJsonText.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace simulatorbridgeprotocol;
using namespace bridgetests;
using BridgeAXWire::Action;
using BridgeAXWire::Verb;

namespace {

BridgeAXNode labelled(const char* label)
{
    BridgeAXNode node;
    node.label = BridgeAXScalar::string(QString::fromUtf8(label));
    return node;
}

BridgeAXReadOptions defaultOptions()
{
    return {BridgeAXReadOptions::defaultMaxDepth, BridgeAXReadOptions::defaultMaxNodes, std::nullopt, false,
            BridgeAXTraversal::semantic, std::nullopt, BridgeAXClientType::xctest};
}

} // namespace

TEST(BridgeAXForms, NodesRoundTripAndLeaveAbsentFieldsOut)
{
    EXPECT_EQ(decodeText<BridgeAXNode>("{}"), BridgeAXNode());
    EXPECT_EQ(writtenText(BridgeAXNode()), "{}");
    EXPECT_EQ(writtenText(labelled("a")), R"({"XC_kAXXCAttributeLabel":"a"})");

    BridgeAXNode inner = labelled("inner");
    // Nodes nested through explainedBy three levels deep make both the writer and the decoder
    // recurse.
    inner.explainedBy.setWrappedValue(labelled("deepest"));
    BridgeAXNode outer = labelled("outer");
    outer.explainedBy.setWrappedValue(inner);
    // An empty list of children is not the same as no list: it is written as [], while an absent
    // one leaves no key.
    outer.children = std::vector<BridgeAXNode>{};
    outer.frame = BridgeAXRect(1, 2, 3, 4);
    outer.centerPoint = BridgeAXPoint(2.5, 3);
    // The largest unsigned 32-bit value here and the negative role below would not survive a trip
    // through an integer of the wrong signedness or a smaller size.
    outer.windowDisplayID = 4294967295u;
    outer.translatorRole = -3;
    outer.isVisible = false;
    outer.attributeReadFailures = std::map<QString, BridgeText>{{QStringLiteral("Traits"), QStringLiteral("timed out")}};
    const std::string text = writtenText(outer);
    EXPECT_NE(text.find(R"("XC_kAXXCAttributeChildren":[])"), std::string::npos);
    // Numbers of a double field keep a decimal point even when they are whole, so 4 is written as
    // 4.0.
    EXPECT_NE(text.find(R"("XC_kAXXCAttributeFrame":{"Height":4.0,"Width":3.0,"X":1.0,"Y":2.0})"), std::string::npos);
    EXPECT_EQ(decodeText<BridgeAXNode>(text), outer);

    // A lower-case frame is no frame value, not an error.
    const BridgeAXNode lower = decodeText<BridgeAXNode>(R"({"XC_kAXXCAttributeFrame": {"x": 1, "width": 2}})");
    // Keys are matched by case, so x and width are not X and Width. The rectangle itself is
    // present, but all its parts are empty.
    EXPECT_EQ(lower.frame, BridgeAXRect());

    // Copies share boxes but never see each other's changes.
    BridgeAXNode copy = outer;
    copy.explainedBy.setWrappedValue(labelled("other"));
    EXPECT_EQ(outer.explainedBy.wrappedValue(), inner);
    EXPECT_EQ(writtenText(labelled("x")).find("ExplainedBy"), std::string::npos);
}

TEST(BridgeAXForms, GeometryInitialisersDropValuesThatAreNotFinite)
{
    // JSON has no number for infinity or NaN. Such a part becomes nullopt on its own, and the
    // other parts keep their values.
    const BridgeAXRect rect(1, 2, std::numeric_limits<double>::infinity(), 4);
    EXPECT_EQ(rect.width, std::nullopt);
    EXPECT_EQ(rect.x, 1);
    EXPECT_EQ(rect.height, 4);
    const BridgeAXPoint point(std::nan(""), 0);
    EXPECT_EQ(point.x, std::nullopt);
    EXPECT_EQ(point.y, 0);
}

TEST(BridgeAXForms, AnswersAndResponsesAreWrittenInTheirTaggedForms)
{
    BridgeAXFailure refused;
    refused.kind = BridgeAXWire::ErrorKind::assertionFailed;
    const BridgeAXAnswer failure{refused};
    EXPECT_FALSE(failure.succeeded());
    // The outer key names the case of the answer and the object under it holds the payload. Fields
    // of the failure that were not set, such as its message, are not written.
    EXPECT_EQ(writtenText(failure), R"({"failure":{"reason":{"error_kind":"assertion_failed"}}})");
    EXPECT_EQ(decodeText<BridgeAXAnswer>(writtenText(failure)), failure);

    // truncated is written even when it is false; the four parts given as nullopt leave no key.
    const BridgeAXTreeResponse bare{BridgeAXNode(), 7, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(writtenText(bare), R"({"pid":7,"tree":{},"truncated":false})");
    EXPECT_EQ(decodeText<BridgeAXTreeResponse>(writtenText(bare)), bare);
    const BridgeAXTreeResponse full{labelled("root"), 7, true, BridgeAXAutomationState{true, false},
                                    BridgeAXGuestPhases{12.5, 3}, BridgeAXFrontmostMethod::runningBoard,
                                    BridgeAXModal{BridgeAXModal::Kind::system, QStringLiteral("Alert"), std::nullopt}};
    EXPECT_EQ(decodeText<BridgeAXAnswer>(writtenText(BridgeAXAnswer{full})), BridgeAXAnswer{full});
    // The method is written as its raw value, all in lower case, unlike the name of the
    // enumerator.
    EXPECT_NE(writtenText(full).find(R"("method":"runningboard")"), std::string::npos);

    // A case without data is still an object with one key, so a reader finds the case in the same
    // place as for the others.
    EXPECT_EQ(writtenText(BridgeAXWriteResponse::empty()), R"({"empty":{}})");
    EXPECT_EQ(writtenText(BridgeAXHitTestResponse::found(BridgeAXNode(), 42)), R"({"element":{"pid":42,"tree":{}}})");
    EXPECT_EQ(writtenText(BridgeAXAnswer{BridgeAXQuiescenceEvent::targetChanged(5)}),
              R"({"quiescence":{"event":{"targetChanged":{"pid":5}}}})");
    EXPECT_EQ(writtenText(BridgeAXQuiescenceEvent::stateChanged(BridgeAXWire::Quiescence::State::settling,
                                                                {BridgeAXWire::Quiescence::Signal::runLoopIdle}, 9)),
              R"({"state":{"busySignals":["run_loop_idle"],"pid":9,"state":"settling"}})");
    // The keys stand in another order than the writer uses, and decoding must not depend on it.
    const BridgeAXQuiescenceEvent quiet = decodeText<BridgeAXQuiescenceEvent>(R"({"state": {"state": "quiet", "busySignals": [], "pid": 7}})");
    EXPECT_EQ(quiet, BridgeAXQuiescenceEvent::stateChanged(BridgeAXWire::Quiescence::State::quiet, {}, 7));

    BridgeAXFailure unreadable;
    unreadable.message = BridgeText(QStringLiteral("no reader"));
    // Each of the other settings carries its own outcome, so one that could not be read stands
    // beside one that was.
    const BridgeAXSettingSnapshot snapshot{
        BridgeText(QStringLiteral("voiceOver")), true,
        {{QStringLiteral("zoom"), BridgeAXOutcome<BridgeAXSettingResponse>::failure(unreadable)},
         {QStringLiteral("bold"), BridgeAXOutcome<BridgeAXSettingResponse>::success({false})}}};
    // zoom is given before bold but written after it, so the text does not depend on the order in
    // which the settings were put in.
    EXPECT_EQ(writtenText(BridgeAXAnswer{snapshot}),
              R"({"settingSnapshot":{"snapshot":{"enabled":true,"otherSettings":{"bold":{"success":{"value":{"enabled":false}}},)"
              R"("zoom":{"failure":{"reason":{"error":"no reader"}}}},"setting":"voiceOver"}}})");
    EXPECT_EQ(decodeText<BridgeAXAnswer>(writtenText(BridgeAXAnswer{snapshot})), BridgeAXAnswer{snapshot});
}

TEST(BridgeAXForms, InventoriesAndModalsInBothForms)
{
    // The flags are given by position: the second is displayScopedTrees, the only false one in the
    // text below.
    const BridgeAXDisplayInventory none{true, false, true, {}};
    EXPECT_EQ(writtenText(BridgeAXAnswer{none}),
              R"({"displays":{"inventory":{"displayScopedInteractions":true,"displayScopedQuiescence":true,"displayScopedTrees":false,"displays":[]}}})");
    EXPECT_EQ(decodeText<BridgeAXDisplayInventory>(writtenText(none)), none);

    const BridgeAXDisplayInventory two{false, false, false, {{QStringLiteral("a/1"), 1}, {QStringLiteral("b"), 4294967295u}}};
    const QVariantMap payload = two.payload();
    // Three flags and the list of displays make up the four entries.
    EXPECT_EQ(payload.size(), 4);
    const QVariantList displays = payload.value(QStringLiteral("displays")).toList();
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].toMap(), (QVariantMap{{QStringLiteral("uniqueID"), QStringLiteral("a/1")}, {QStringLiteral("displayID"), 1u}}));
    EXPECT_EQ(displays[1].toMap().size(), 2);

    const BridgeAXModal sheet{BridgeAXModal::Kind::app, QStringLiteral("Sheet"), std::nullopt};
    EXPECT_EQ(writtenText(sheet), R"({"elementType":"Sheet","kind":"app"})");
    EXPECT_EQ(sheet.payload().size(), 2);
    // The kind is matched exactly, so System is not system. fromPayload answers with nullopt where
    // the form is wrong.
    EXPECT_EQ(BridgeAXModal::fromPayload({{QStringLiteral("kind"), QStringLiteral("System")}, {QStringLiteral("elementType"), QStringLiteral("Alert")}}),
              std::nullopt);
    // A label of the wrong type is dropped and the modal still stands. The element type is
    // required, as the next check shows by leaving it out.
    EXPECT_EQ(BridgeAXModal::fromPayload({{QStringLiteral("kind"), QStringLiteral("app")},
                                          {QStringLiteral("elementType"), QStringLiteral("Sheet")},
                                          {QStringLiteral("label"), 5}}),
              sheet);
    EXPECT_EQ(BridgeAXModal::fromPayload({{QStringLiteral("kind"), QStringLiteral("app")}}), std::nullopt);
}

TEST(BridgeAXForms, RequestsAndTheirVerbs)
{
    EXPECT_EQ(writtenText(BridgeAXRequest::displays()), R"({"displays":{}})");
    // Members inside the displays object are ignored, so a request that carries more than expected
    // still decodes.
    EXPECT_EQ(decodeText<BridgeAXRequest>(R"({"displays": {"ignored": 1}})"), BridgeAXRequest::displays());

    const BridgeAXRequest hit{BridgeAXRequest::HitTest{1, 2, std::nullopt, BridgeAXClientType::voiceOver, std::nullopt, std::nullopt}};
    // The client type goes out as its number, 7 for voiceOver, and the parts left at nullopt have
    // no key.
    EXPECT_EQ(writtenText(hit), R"({"hitTest":{"clientType":7,"x":1.0,"y":2.0}})");
    const BridgeAXRequest watch{BridgeAXRequest::Quiescence{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                            BridgeAXFrontmostMethod::centerPoint, 0.5, 1}};
    EXPECT_EQ(writtenText(watch), R"({"quiescence":{"method":"center-point","x":0.5,"y":1.0}})");
    const auto decodedWatch = std::get<BridgeAXRequest::Quiescence>(decodeText<BridgeAXRequest>(writtenText(watch)).request);
    // Thresholds that were left out stay absent after decoding: the decoder fills in no default
    // values, so the reader of the request has to.
    EXPECT_EQ(decodedWatch.busyThresholdMs, std::nullopt);
    EXPECT_EQ(decodedWatch.quietWindowMs, std::nullopt);

    const BridgeAXWriteRequest press{BridgeAXWriteRequest::Kind::perform(Action::press), 10, 20, {}, {}, {}, {}};
    EXPECT_EQ(writtenText(press), R"({"kind":{"perform":{"action":"press"}},"x":10.0,"y":20.0})");
    const BridgeAXWriteRequest clear{BridgeAXWriteRequest::Kind::setValue(QString()), 0, 0, 3,
                                     BridgeAXWriteAssertion{BridgeAXWire::Node::traits, QStringLiteral("1")}, 2,
                                     BridgeTexts{QStringLiteral("Traits")}};
    // Setting a value twice ends in the same state as setting it once, while a second press acts
    // again. This is not the same as mayRetry, which is false for both writes in the table below.
    EXPECT_TRUE(clear.isIdempotent());
    EXPECT_FALSE(press.isIdempotent());
    EXPECT_EQ(decodeText<BridgeAXRequest>(writtenText(BridgeAXRequest{BridgeAXRequest::Write{clear}})),
              BridgeAXRequest{BridgeAXRequest::Write{clear}});
    EXPECT_NE(writtenText(clear).find(R"("assertion":{"key":"Traits","value":"1"})"), std::string::npos);

    const BridgeAXRequest read{BridgeAXRequest::Read{12, defaultOptions(), 3}};
    EXPECT_EQ(decodeText<BridgeAXRequest>(writtenText(read)), read);
    const BridgeAXRequest frontmost{BridgeAXRequest::ReadFrontmost{1, 2, BridgeAXFrontmostMethod::windowServer, defaultOptions(), std::nullopt}};
    EXPECT_EQ(decodeText<BridgeAXRequest>(writtenText(frontmost)), frontmost);

    struct VerbRow {
        BridgeAXRequest request;
        Verb verb;
        bool mayRetry;
    };
    // Both kinds of read share the verb describe, and a write takes its verb from its kind.
    // mayRetry is true for requests that only look something up; it is false for those that change
    // something and also for the two that go on watching, settingsObserve and quiet.
    const std::vector<VerbRow> rows{
        {read, Verb::describe, true},
        {frontmost, Verb::describe, true},
        {hit, Verb::hitTest, true},
        {BridgeAXRequest{BridgeAXRequest::Write{press}}, Verb::perform, false},
        {BridgeAXRequest{BridgeAXRequest::Write{clear}}, Verb::setValue, false},
        {BridgeAXRequest{BridgeAXRequest::DeviceSettingRead{QStringLiteral("s")}}, Verb::settingsGet, true},
        {BridgeAXRequest{BridgeAXRequest::DeviceSettingWrite{QStringLiteral("s"), true}}, Verb::settingsSet, false},
        {BridgeAXRequest{BridgeAXRequest::DeviceSettingChanges{QStringLiteral("s")}}, Verb::settingsObserve, false},
        {watch, Verb::quiet, false},
        {BridgeAXRequest::displays(), Verb::displays, true},
    };
    for (const VerbRow& row : rows) {
        EXPECT_EQ(row.request.verb(), row.verb) << writtenText(row.request);
        EXPECT_EQ(row.request.mayRetry(), row.mayRetry) << writtenText(row.request);
        // Each row makes the round trip as well, so a request added to the table has its JSON form
        // checked with no further code.
        EXPECT_EQ(decodeText<BridgeAXRequest>(writtenText(row.request)), row.request);
    }
}
