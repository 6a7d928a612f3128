/*
 * Pins down how JSON values are read as booleans and integers. Both readers take a pointer, and a
 * null pointer reads as false and as no integer.
 */
#include "Core/Shell/ShellArguments.h"

#include <gtest/gtest.h>

using duzudevi::Json;
using vosk::boolArgument;
using vosk::intArgument;

namespace {

TEST(ShellArgumentsTest, ReadsBooleansOnlyFromTrueOrItsText)
{
    for (const Json& value : {Json(true), Json(" TRUE "), Json("\ttrue"), Json("True")})
        EXPECT_TRUE(boolArgument(&value)) << value.dump();
    // The number 1 and the text "1" are both false. So is "\ntrue": spaces and tabs at the ends
    // are ignored, a line feed is not.
    for (const Json& value : {Json(false), Json("yes"), Json("1"), Json(1), Json(""), Json("true!"), Json(nullptr),
                              Json::array({true}), Json("\ntrue")})
        EXPECT_FALSE(boolArgument(&value)) << value.dump();
    EXPECT_FALSE(boolArgument(nullptr));
}

TEST(ShellArgumentsTest, ReadsIntegersFromNumbersAndDigitStrings)
{
    // Fractions are cut towards zero, so -3.9 gives -3, but the text "3.0" is no integer. Values
    // outside the signed 64-bit range give nothing instead of wrapping: 9223372036854775808 is one
    // above the maximum.
    const std::vector<std::pair<Json, std::optional<qint64>>> cases{
        {Json(" 42 "), 42},
        {Json("-7"), -7},
        {Json("+5"), 5},
        {Json("\t9\t"), 9},
        {Json(3.9), 3},
        {Json(-3.9), -3},
        {Json(12), 12},
        {Json(9223372036854775807LL), 9223372036854775807LL},
        {Json("9223372036854775807"), 9223372036854775807LL},
        {Json("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {Json("9223372036854775808"), std::nullopt},
        {Json(18446744073709551615ULL), std::nullopt},
        {Json(1e300), std::nullopt},
        {Json("4x"), std::nullopt},
        {Json(""), std::nullopt},
        {Json("  "), std::nullopt},
        {Json("3.0"), std::nullopt},
        {Json(true), std::nullopt},
        {Json(nullptr), std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(intArgument(&value), expected) << value.dump();
    EXPECT_EQ(intArgument(nullptr), std::nullopt);
}

} // namespace
