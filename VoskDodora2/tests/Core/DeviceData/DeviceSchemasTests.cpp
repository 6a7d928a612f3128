/*
 * Compares the JSON text written by each schema builder with the exact text expected, so member
 * names, types and order are all pinned.
 */
#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/DeviceSchemas.h"

#include <gtest/gtest.h>

#include <vector>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_schemas_tests {
namespace {

using duzudevi::JSONValue;

// Object members come out sorted by key, whereas arrays keep the order given: query stays before
// limit in the required list. An object without required names omits that member, but a string
// property given an empty list of choices still writes "enum":[], unlike one given no list. The
// slash in "Start/begin." stays unescaped.
TEST(DeviceSchemas, BuildersWriteTheirSchemas)
{
    // Taken from the function rather than copied, so the date row checks that the help follows the
    // description after a space, whatever its wording.
    const QString help = DeviceDates::formatHelp();
    const std::vector<std::pair<JSONValue, QString>> cases{
        {deviceObjectSchema({{QStringLiteral("limit"), deviceIntegerProperty(QStringLiteral("At most."))}}),
         R"({"additionalProperties":false,"properties":{"limit":{"description":"At most.","type":"integer"}},"type":"object"})"},
        {deviceObjectSchema({}, {QStringLiteral("query"), QStringLiteral("limit")}),
         R"({"additionalProperties":false,"properties":{},"required":["query","limit"],"type":"object"})"},
        {deviceProperty(QStringLiteral("number"), QStringLiteral("Degrees.")), R"({"description":"Degrees.","type":"number"})"},
        {deviceBooleanProperty(QStringLiteral("Flag.")), R"({"description":"Flag.","type":"boolean"})"},
        {deviceStringProperty(QStringLiteral("Name.")), R"({"description":"Name.","type":"string"})"},
        {deviceStringProperty(QStringLiteral("Kind."), QStringList{}), R"({"description":"Kind.","enum":[],"type":"string"})"},
        {deviceStringProperty(QStringLiteral("Kind."), QStringList{"home", "work"}),
         R"({"description":"Kind.","enum":["home","work"],"type":"string"})"},
        {deviceNullableStringProperty(QStringLiteral("Notes.")), R"({"description":"Notes.","type":["string","null"]})"},
        {deviceArrayProperty(deviceStringProperty(QStringLiteral("One.")), QStringLiteral("Several.")),
         R"({"description":"Several.","items":{"description":"One.","type":"string"},"type":"array"})"},
        {deviceDateProperty(QStringLiteral("Start/begin.")),
         QStringLiteral(R"({"description":"Start/begin. %1","type":"string"})").arg(help)},
    };
    // Each row builds its schema when the table is made; the expected text names the row that
    // fails.
    for (const auto& [schema, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(schema.jsonString(), expected);
    }
}

} // namespace
} // namespace vosk::device_schemas_tests
