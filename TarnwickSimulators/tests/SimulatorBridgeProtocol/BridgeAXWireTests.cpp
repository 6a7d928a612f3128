/*
 * Fixes the strings and numbers that stand for the accessibility bridge's enums outside the
 * program. rawValue and fromRawValue map between a case and its text, where an unknown text gives
 * nullopt, while decoding the same text from JSON gives an error with a message. The later tests
 * cover the command-line form of the request options, the fixed attribute lists and the two
 * separately numbered sets of client types.
 */
#include "BridgeJsonText.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXClientType.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXFailure.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXGuestPhases.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWire.h"

#include <gtest/gtest.h>

using namespace simulatorbridgeprotocol;
using namespace simulatorbridgeprotocol::BridgeAXWire;
using namespace bridgetests;

TEST(BridgeAXWire, RawValuesThatDifferFromTheirCaseNames)
{
    // The verb is hittest in lower case, although the JSON form of the request uses the key
    // hitTest, so the two texts cannot stand in for each other.
    EXPECT_EQ(rawValue(Verb::hitTest), "hittest");
    EXPECT_EQ(rawValue(Verb::setValue), "setvalue");
    EXPECT_EQ(rawValue(Verb::settingsObserve), "settings-observe");
    EXPECT_EQ(rawValue(Node::windowDisplayID), "XC_kAXXCAttributeWindowDisplayId");
    EXPECT_EQ(rawValue(Node::userInteractionEnabled), "XC_kAXXCAttributeIsUserInteractionEnabled");
    EXPECT_EQ(rawValue(Phase::traverse), "traverse_ms");
    EXPECT_EQ(rawValue(BridgeAXWire::Envelope::errorKind), "error_kind");
    EXPECT_EQ(rawValue(Action::scrollToVisible), "scroll-to-visible");
    EXPECT_EQ(rawValue(Quiescence::Event::touchesCompleted), "touches_completed");
    // The key is signals here, while the JSON form of BridgeAXQuiescenceEvent writes busySignals.
    EXPECT_EQ(rawValue(Quiescence::Key::busySignals), "signals");
    EXPECT_EQ(Quiescence::defaultBusyThresholdMs, 20);
    EXPECT_EQ(Quiescence::defaultQuietWindowMs, 250);
    EXPECT_EQ(allCases<ErrorKind>().size(), 8u);
    EXPECT_EQ(allCases<Verb>().front(), Verb::displays);
}

TEST(BridgeAXWire, LookupsAreExact)
{
    EXPECT_EQ(fromRawValue<Node>(QStringLiteral("Traits")), Node::traits);
    EXPECT_EQ(fromRawValue<Node>(QStringLiteral("traits")), std::nullopt);
    EXPECT_EQ(fromRawValue<Verb>(QStringLiteral("hitTest")), std::nullopt);
    // Nothing is trimmed before the comparison, so one leading space is enough to miss.
    EXPECT_EQ(fromRawValue<Verb>(QStringLiteral(" quiet")), std::nullopt);
    EXPECT_EQ(decodeText<Quiescence::State>(R"("busy")"), Quiescence::State::busy);
    // An unknown string and a value that is no string give different messages, which tells a wrong
    // word from a wrong type.
    EXPECT_TRUE(decodeError<Quiescence::State>(R"("Busy")").contains("is not one of the known values"));
    EXPECT_TRUE(decodeError<Quiescence::State>("1").contains("expected a string"));
    EXPECT_TRUE(decodeError<Verb>(R"("setValue")").contains("is not one of the known values"));
}

TEST(BridgeAXWire, RequestOptionsComeAsOptionAndValue)
{
    EXPECT_EQ(key(Request::displayID), "displayID");
    EXPECT_EQ(argument(Request::displayID, QStringLiteral("3")), QStringList({"--display-id", "3"}));
    // Option and value are separate entries of the list, so a value with a space in it stays one
    // argument and needs no quotes.
    EXPECT_EQ(argument(Request::busyThresholdMs, QStringLiteral("a b")), QStringList({"--busy-threshold-ms", "a b"}));
    // verb has a key but no option, so it gives an empty list, and appending that to a command
    // line adds nothing.
    EXPECT_EQ(argument(Request::verb, QStringLiteral("describe")), QStringList());
    EXPECT_EQ(flag(Request::verb), std::nullopt);
    for (const Request parameter : allCases<Request>()) {
        EXPECT_EQ(key(parameter), rawValue(parameter));
        if (parameter != Request::verb) {
            EXPECT_EQ(argument(parameter, QStringLiteral("v")).size(), 2) << rawValue(parameter).toStdString();
        }
    }
}

TEST(BridgeAXWire, FixedAttributeLists)
{
    const QStringList& fetch = defaultFetchList();
    ASSERT_EQ(fetch.size(), 9);
    EXPECT_EQ(fetch.first(), "XC_kAXXCAttributeElementType");
    EXPECT_EQ(fetch.last(), "XC_kAXXCAttributeChildren");
    // These two attributes are not part of the default list, so a read that needs them has to name
    // them.
    EXPECT_FALSE(fetch.contains(rawValue(Node::windowDisplayID)));
    EXPECT_FALSE(fetch.contains(rawValue(Node::isVisible)));
    // The same address comes back on each of these calls, so the list is not built anew and the
    // reference held in fetch stays good.
    EXPECT_EQ(&defaultFetchList(), &fetch);
    EXPECT_EQ(interactableAttributes(),
              (std::vector<Node>{Node::isVisible, Node::visiblePoint, Node::centerPoint, Node::userInteractionEnabled}));
}

TEST(BridgeAXWire, RecordCodingKeys)
{
    // The member message goes by the key error in JSON, and its C++ name is not accepted as a key.
    EXPECT_EQ(fromRawValue<BridgeAXFailure::CodingKeys>(QStringLiteral("error")), BridgeAXFailure::CodingKeys::message);
    EXPECT_EQ(fromRawValue<BridgeAXFailure::CodingKeys>(QStringLiteral("message")), std::nullopt);
    EXPECT_EQ(allCases<BridgeAXFailure::CodingKeys>().size(), 7u);
    EXPECT_EQ(rawValue(BridgeAXGuestPhases::CodingKeys::machRoundTrips), "mach_round_trips");
}

TEST(BridgeAXClientType, IdentitiesAndTheirMappings)
{
    using namespace BridgeAXClientTypes;
    EXPECT_EQ(writtenText(BridgeAXClientType::accessibilityInspector), "11");
    // The inspector is 11 as a client type but asks as audit, which is 12 in the other enum. 12 is
    // no client type at all, so a number means nothing without its enum.
    EXPECT_EQ(requestingClient(BridgeAXClientType::accessibilityInspector), BridgeAXRequestingClient::audit);
    EXPECT_EQ(quint32(BridgeAXRequestingClient::audit), 12u);
    EXPECT_EQ(fromName(QStringLiteral("voiceOver")), BridgeAXClientType::voiceOver);
    EXPECT_EQ(fromName(QStringLiteral("VoiceOver")), std::nullopt);
    EXPECT_EQ(fromRawValue(12), std::nullopt);
    // 9 is a gap between valid numbers, so checking a range is not enough to validate one.
    EXPECT_EQ(BridgeAXRequestingClients::fromRawValue(9), std::nullopt);
    EXPECT_EQ(BridgeAXRequestingClients::fromRawValue(10), BridgeAXRequestingClient::fullKeyboardAccess);
    EXPECT_EQ(BridgeAXRequestingClients::fromRawValue(17), BridgeAXRequestingClient::switchControlScanner);
    EXPECT_EQ(BridgeAXRequestingClients::fromRawValue(18), std::nullopt);
    EXPECT_EQ(BridgeAXRequestingClients::allCases().size(), 17u);
    std::vector<BridgeAXClientType> automated;
    for (const BridgeAXClientType type : allCases()) {
        if (deservesAutomation(type))
            automated.push_back(type);
    }
    // The list is collected in the order of allCases, so this comparison fixes that order along
    // with the choice of types.
    EXPECT_EQ(automated, (std::vector<BridgeAXClientType>{BridgeAXClientType::application, BridgeAXClientType::xcodeHelper,
                                                          BridgeAXClientType::xctest, BridgeAXClientType::scripter,
                                                          BridgeAXClientType::systemEvents}));
    EXPECT_EQ(decodeText<BridgeAXClientType>("4"), BridgeAXClientType::xctest);
    EXPECT_TRUE(decodeError<BridgeAXClientType>("12").contains("is not a known client type"));
    // Names are for fromName alone; in JSON a client type is a number, and even a valid name is
    // refused.
    EXPECT_TRUE(decodeError<BridgeAXClientType>(R"("voiceOver")").contains("expected an integer"));
}
