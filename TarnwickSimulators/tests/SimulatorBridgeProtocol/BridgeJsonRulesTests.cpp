/*
 * Checks the bridge's JSON rules by passing small values and texts through writtenText, decodeText
 * and decodeError. A refusal is recognised by a part of its message, and decodeError gives
 * "decoded" when the text reads, so one comparison covers both outcomes. Each test builds its own
 * input and shares no state with the others.
 */
#include "BridgeJsonText.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXNode.h"
#include "SimulatorBridgeProtocol/Guest/BridgeNetworkConfiguration.h"
#include "SimulatorBridgeProtocol/Json/BridgeEncodingError.h"
#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace simulatorbridgeprotocol;
using namespace bridgetests;
using duzudevi::Json;

namespace {

// A chain of nodes, each the only child of the one before.
std::string nestedTree(int levels)
{
    // One level gives {"XC_kAXXCAttributeChildren":[{}]}. The innermost {} is a node as well, so
    // the text holds levels + 1 nodes.
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += R"({"XC_kAXXCAttributeChildren":[)";
    text += "{}";
    for (int level = 0; level < levels; ++level)
        text += "]}";
    return text;
}

} // namespace

TEST(BridgeJson, WritesCompactSortedTextWithEscapedSlashesAndFractionalNumbers)
{
    const Json value = {{"zeta", "a/b"}, {"alpha", {{"y", 2.0}, {"x", 7}}}, {"mid", 7.5}};
    EXPECT_EQ(BridgeJson::write(value).toStdString(), R"({"alpha":{"x":7,"y":2.0},"mid":7.5,"zeta":"a\/b"})");
}

TEST(BridgeJson, NumbersThatJsonCannotHoldAreNotWritten)
{
    for (const double number : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        BridgeAXNode node;
        // A new node has no frame, so a rectangle must be put in before its width can be reached.
        node.frame = BridgeAXRect();
        node.frame->width = number; // set directly: the initialiser would drop it
        EXPECT_THROW(writtenText(node), BridgeEncodingError);
    }
}

TEST(BridgeJson, WholeNumberFieldsRefuseFractionsAndOutOfRangeValues)
{
    // A failure's pid is a signed 32-bit whole number.
    const std::vector<DecodeCase> cases{
        {R"({"pid": 7})", "decoded"},
        {R"({"pid": 7.0})", "decoded"},
        {R"({"pid": -2147483648})", "decoded"},
        {R"({"pid": 7.5})", "is not a whole number"},
        {R"({"pid": 2147483648})", "does not fit a signed 32-bit integer"},
        {R"({"pid": "7"})", "expected an integer, found a string"},
        {R"({"pid": true})", "expected an integer, found a boolean"},
    };
    // The accepted -2147483648 is the lowest signed 32-bit value, and the refused 2147483648 is
    // one past the highest. 7.0 reads because its fraction is zero; 7.5 does not.
    for (const DecodeCase& row : cases)
        EXPECT_TRUE(decodeError<BridgeAXFailure>(row.json).contains(row.expected)) << row.json << " gave " << decodeError<BridgeAXFailure>(row.json).toStdString();
}

TEST(BridgeJson, UnsignedSixtyFourBitValuesPastTwoToTheFiftyThreeRoundTripExactly)
{
    BridgeAXNode node;
    // This is 2^64 - 1, the largest value the field can hold. The identity below is 2^53 + 1, the
    // first whole number a double cannot hold: a detour through double would turn 9007199254740993
    // into 9007199254740992.
    node.traits = 18446744073709551615ull;
    node.elementIdentity = (1ull << 53) + 1;
    const std::string text = writtenText(node);
    EXPECT_EQ(text, R"({"ElementIdentity":9007199254740993,"Traits":18446744073709551615})");
    EXPECT_EQ(decodeText<BridgeAXNode>(text), node);
    EXPECT_TRUE(decodeError<BridgeAXNode>(R"({"Traits": -1})").contains("does not fit an unsigned 64-bit integer"));
}

TEST(BridgeJson, ByteFieldsAreStrictBase64)
{
    // The length is given because the expected bytes begin with a zero byte, where a plain C
    // string would end.
    EXPECT_EQ(decodeText<BridgeNetworkConfiguration>(R"({"propertyList": "AAE="})").propertyList, QByteArray("\x00\x01", 2));
    // Inside a raw literal \n stays a JSON escape, so the line break reaches the Base64 reader as
    // part of the string.
    for (const std::string text : {R"({"propertyList": "AA E="})", R"({"propertyList": "AAE=\n"})", R"({"propertyList": "*"})"})
        EXPECT_TRUE(decodeError<BridgeNetworkConfiguration>(text).contains("not valid Base64")) << text;
    // 60 bytes become 80 Base64 characters, past the 76 at which MIME-style encoders break the
    // line.
    EXPECT_EQ(writtenText(BridgeNetworkConfiguration{QByteArray(60, '\xff')}).find('\n'), std::string::npos);
}

TEST(BridgeJson, TextsCompareCanonically)
{
    const QString composed = QString::fromUtf8("caf\xc3\xa9");
    const QString decomposed = QString::fromUtf8("cafe\xcc\x81");
    // A plain QString comparison sees different code units here, which is what gives the
    // BridgeText comparison below its meaning.
    ASSERT_NE(composed, decomposed);
    EXPECT_EQ(BridgeText(composed), BridgeText(decomposed));
    EXPECT_EQ(BridgeText(decomposed), composed);
    EXPECT_NE(BridgeText(composed), BridgeText(QStringLiteral("Cafe")));
    // Kept as sent.
    EXPECT_EQ(BridgeText(decomposed).text(), decomposed);
}

TEST(BridgeJson, ATreeNestedPastFiveHundredTwelveLevelsIsRefusedNotACrash)
{
    // The limit is tested from both sides: exactly maxTreeDepth levels read, and one more is
    // refused.
    const std::string deepest = nestedTree(BridgeJson::maxTreeDepth);
    EXPECT_EQ(decodeError<BridgeAXNode>(deepest), "decoded");
    const std::string answer = R"({"tree":{"response":{"pid":1,"truncated":false,"tree":)" + nestedTree(BridgeJson::maxTreeDepth + 1) + "}}}";
    EXPECT_TRUE(decodeError<BridgeAXAnswer>(answer).contains("nested deeper than 512 levels"));
    // Explanations nest one JSON level a step, so the tree's own count decides.
    std::string explained = "{}";
    // The <= makes maxTreeDepth + 1 wraps, one past the limit.
    for (int level = 0; level <= BridgeJson::maxTreeDepth; ++level)
        explained = R"({"ExplainedBy":)" + explained + "}";
    EXPECT_TRUE(decodeError<BridgeAXNode>(explained).contains("nested deeper than 512 levels"));
    // Far deeper text is refused by the reader before any value is built.
    EXPECT_TRUE(decodeError<BridgeAXNode>(nestedTree(100000)).startsWith("The data could not be read"));
}
