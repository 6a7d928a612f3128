/*
 * Pins how loosely typed tool arguments are read as a string, a list of strings or a list of
 * numbers. Each table pairs a JSON value with the exact result, where nullopt means that the
 * argument counts as not given.
 */
#include "Core/DeviceData/DeviceArguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_arguments_tests {
namespace {

using duzudevi::Json;

// Must equal the key that argumentsWith writes, or each lookup would find nothing.
const QString member = QStringLiteral("value");

Json argumentsWith(Json value)
{
    // A braced key and value pair makes an object, so 5 becomes {"value":5}.
    return Json{{"value", std::move(value)}};
}

// Numbers and booleans are not turned into text. The last row passes an array as the arguments
// themselves, which must read as not given rather than throw.
TEST(DeviceArguments, AStringIsTrimmedAndBlankOrOtherTypesAreNotGiven)
{
    const std::vector<std::pair<Json, std::optional<QString>>> cases{
        {argumentsWith(" work \n"), QStringLiteral("work")},
        {argumentsWith("\t \n"), std::nullopt},
        {argumentsWith(""), std::nullopt},
        {argumentsWith(3), std::nullopt},
        {argumentsWith(true), std::nullopt},
        {argumentsWith(Json::array({"work"})), std::nullopt},
        {argumentsWith(nullptr), std::nullopt},
        {Json{{"other", "work"}}, std::nullopt},
        {Json::array({"value"}), std::nullopt},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments.dump());
        EXPECT_EQ(deviceStringArgument(member, arguments), expected);
    }
}

// Unusable entries are dropped one by one: of "work", " ", 3 and "  home  ", the first and last
// remain, trimmed. An array with nothing usable gives an empty list, which differs from nullopt
// for no array at all.
TEST(DeviceArguments, StringsComeOnlyFromArraysWithoutBlanksOrOtherTypes)
{
    const std::vector<std::pair<Json, std::optional<QStringList>>> cases{
        {argumentsWith(Json::array({"work", " ", 3, "  home  "})), QStringList{"work", "home"}},
        {argumentsWith(Json::array({3, "", nullptr})), QStringList{}},
        {argumentsWith(Json::array()), QStringList{}},
        {argumentsWith("work"), std::nullopt},
        {argumentsWith(Json::object()), std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments.dump());
        EXPECT_EQ(deviceStringsArgument(member, arguments), expected);
    }
}

// A lone number becomes a list of one. Inside an array the text "2" is not parsed and true does
// not count as 1, so just 1 and 2.5 remain.
TEST(DeviceArguments, NumbersComeFromANumberOrAnArraysNumbers)
{
    const std::vector<std::pair<Json, std::optional<std::vector<double>>>> cases{
        {argumentsWith(5), std::vector<double>{5.0}},
        {argumentsWith(-2.5), std::vector<double>{-2.5}},
        {argumentsWith(Json::array({1, "2", 2.5, true, nullptr})), std::vector<double>{1.0, 2.5}},
        {argumentsWith(Json::array({"one"})), std::vector<double>{}},
        {argumentsWith("5"), std::nullopt},
        {argumentsWith(false), std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments.dump());
        EXPECT_EQ(deviceNumbersArgument(member, arguments), expected);
    }
}

} // namespace
} // namespace vosk::device_arguments_tests
