/*
 * Pins down which JSON values count as an integer argument of an agent tool. One form of
 * integerArgument takes a pointer to the value, the other looks a key up in an object; both give
 * none for what is missing or refused, so a caller never gets a made-up number.
 */
#include "Core/Integrations/AgentTools/IntegerArgument.h"

#include <gtest/gtest.h>

#include <limits>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integer_argument_tests {
namespace {

using duzudevi::Json;

// The C++ type of value picks the JSON type under test: 7 is an integer, 2.9 a double and "3" a
// string.
struct IntegerCase {
    const char* label;
    Json value;
    std::optional<qint64> expected;
};

TEST(IntegerArgument, ReadsIntegersCutNumbersAndDecimalStrings)
{
    // A double is cut (-2.9 gives -2, not -3), yet the string "2.5" is refused.
    // 9223372036854775808 is one too large, but with a minus sign it is the lowest qint64, so the
    // sign matters to the range check.
    const std::vector<IntegerCase> cases{
        {"integer", 7, 7},
        {"negative integer", -3, -3},
        {"largest integer", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"unsigned beyond the range", std::numeric_limits<std::uint64_t>::max(), std::nullopt},
        {"double cut toward zero", 2.9, 2},
        {"negative double cut toward zero", -2.9, -2},
        {"double beyond the range", 1e19, std::nullopt},
        {"infinite double", std::numeric_limits<double>::infinity(), std::nullopt},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"string", "3", 3},
        {"string with sign", "+12", 12},
        {"negative string", "-4", -4},
        {"string with spaces and tabs", " \t42\t ", 42},
        {"string with a newline", "42\n", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"empty string", "", std::nullopt},
        {"words", "abc", std::nullopt},
        {"decimal string", "2.5", std::nullopt},
        {"inner space", "1 2", std::nullopt},
        {"string beyond the range", "9223372036854775808", std::nullopt},
        {"lowest in range", "-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"boolean", true, std::nullopt},
        {"null", nullptr, std::nullopt},
        {"array", Json::array({1}), std::nullopt},
    };
    for (const IntegerCase& test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(IntegrationTools::integerArgument(&test.value), test.expected);
    }
}

TEST(IntegerArgument, AMissingArgumentIsNone)
{
    EXPECT_EQ(IntegrationTools::integerArgument(nullptr), std::nullopt);
    EXPECT_EQ(IntegrationTools::integerArgument(Json{{"offset", 9}}, "limit"), std::nullopt);
    EXPECT_EQ(IntegrationTools::integerArgument(Json{{"limit", "9"}}, "limit"), 9);
    // An array has no keys, and asking it for one gives none.
    EXPECT_EQ(IntegrationTools::integerArgument(Json::array({1}), "limit"), std::nullopt);
}

} // namespace
} // namespace vosk::integer_argument_tests
