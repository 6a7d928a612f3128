/*
 * Feeds results of different shapes to fromResultData and checks what is kept: a missing result or
 * one that is no dictionary gives no answer, while an empty dictionary gives an answer without
 * values.
 */
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTranslatorAnswer.h"

#include <gtest/gtest.h>

using namespace simulatorbridgeprotocol;

TEST(BridgeAXTranslatorAnswer, KeepsNumberKeyedEntriesAndLooksThemUpByAttribute)
{
    EXPECT_EQ(BridgeAXTranslatorAnswer::fromResultData(std::nullopt), std::nullopt);
    EXPECT_EQ(BridgeAXTranslatorAnswer::fromResultData(QVariant(QVariantList{1, 2})), std::nullopt);

    // The text key x is dropped, and 2.9 is cut to 2, where the entry that follows replaces it.
    // Five entries thus leave three, under 1, 2 and 59.
    const BridgeAXTranslatorDictionary result{{1, QStringLiteral("a")}, {QStringLiteral("x"), QStringLiteral("b")},
                                              {2.9, QStringLiteral("cut")}, {2, QStringLiteral("replaced")},
                                              {59, QStringLiteral("no attribute")}};
    const std::optional<BridgeAXTranslatorAnswer> answer = BridgeAXTranslatorAnswer::fromResultData(QVariant::fromValue(result));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->values.size(), 3u);
    EXPECT_EQ(answer->value(*BridgeAXTranslatorAttributes::fromCode(1)), QVariant(QStringLiteral("a")));
    EXPECT_EQ(answer->value(*BridgeAXTranslatorAttributes::fromCode(2)), QVariant(QStringLiteral("replaced")));
    EXPECT_EQ(answer->value(*BridgeAXTranslatorAttributes::fromCode(3)), std::nullopt);
    // Kept, but no attribute reaches it.
    EXPECT_EQ(answer->values.at(59), QVariant(QStringLiteral("no attribute")));
    // The codes have gaps, so fromCode can give nullopt; the lookups above dereference it directly
    // only because 1, 2 and 3 are known codes.
    EXPECT_EQ(BridgeAXTranslatorAttributes::fromCode(59), std::nullopt);
    EXPECT_EQ(BridgeAXTranslatorAttributes::fromCode(62), std::nullopt);
    EXPECT_EQ(BridgeAXTranslatorAttributes::fromCode(130), std::nullopt);
    EXPECT_EQ(BridgeAXTranslatorAttributes::allCases().size(), 128u);

    const auto empty = BridgeAXTranslatorAnswer::fromResultData(QVariant::fromValue(BridgeAXTranslatorDictionary{}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->values.empty());
}
