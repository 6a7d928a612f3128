/*
 * Checks parameterText, which gives a JSON value the text it has as a request parameter, by exact
 * text and by reading numbers back.
 */
#include "WebAPI/HTTPParameterText.h"

#include <gtest/gtest.h>

using namespace duzudevi;

TEST(HTTPParameterText, GivesEachKindItsText)
{
    // Whole doubles lose their decimal point, so 3.0 gives 3, and fifteen digits are still written
    // out while 1e15 takes an exponent. Null gives empty text.
    const std::pair<JSONValue, const char*> cases[] = {
        {JSONValue(true), "true"},
        {JSONValue(false), "false"},
        {JSONValue(42), "42"},
        {JSONValue(-7), "-7"},
        {JSONValue(3.0), "3"},
        {JSONValue(-999999999999999.0), "-999999999999999"},
        {JSONValue(0.5), "0.5"},
        {JSONValue(1e15), "1e+15"},
        {JSONValue(0.1), "0.1"},
        {JSONValue("a b"), "a b"},
        {JSONValue(nullptr), ""},
        {JSONValue::array({1, "x/y"}), "[1,\"x/y\"]"},
        {JSONValue::object({{"b", 1}, {"a", true}}), "{\"a\":true,\"b\":1}"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(HTTPIntegrations::parameterText(value).toStdString(), text) << value.jsonString().toStdString();
}

TEST(HTTPParameterText, ADoubleThatIsNoIntegerReadsBackAsTheSameNumber)
{
    // One third has no finite decimal form, so equality needs enough digits to restore the same
    // double.
    for (const double number : {1e15, 1.0 / 3.0, 123456789.125, -2.5e-8})
        EXPECT_EQ(HTTPIntegrations::parameterText(JSONValue(number)).toDouble(), number);
}
