/*
 * Checks the writer that turns JSON values into compact text, both through whole values and
 * through its single steps. The first test writes values and parses them back, which shows that
 * nothing is lost; the second compares exact text, which shows the format. The written helper
 * gives a value a fresh writer, while the last steps reuse one writer to check clear.
 */
#include "Core/Integrations/AgentTools/SchemaTextWriter.h"

#include "Json/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::schema_text_writer_tests {
namespace {

using duzudevi::JSONValue;

QByteArray written(const JSONValue& value)
{
    IntegrationTools::SchemaTextWriter out;
    out.value(value);
    return out.text();
}

TEST(SchemaTextWriter, ValuesReadBackAsTheSameKindAndValue)
{
    // The numbers sit at the edges where digits get lost: both ends of the 64-bit range, 0.1,
    // which has no exact binary form, and 5e-324, the smallest positive double.
    const std::vector<JSONValue> values{
        nullptr,
        true,
        false,
        0,
        std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max(),
        1.0,
        -0.5,
        0.1,
        1e21,
        5e-324,
        QStringLiteral("plain"),
        QStringLiteral("quote \" backslash \\ slash / tab \t line\n bell \x07 and \x1f"),
        QString::fromUtf8("naïve ☃ \xF0\x9F\x98\x80 \"quoted\"\n"),
        QString(),
        JSONValue::array({}),
        JSONValue::object({}),
        JSONValue::array({1, "two", JSONValue::array({}), JSONValue::object({{QStringLiteral("a"), 2.5}}), nullptr}),
        JSONValue::object({{QStringLiteral("key \"quoted\""), JSONValue::object({{QString::fromUtf8("ключ"), false}})},
                           {QStringLiteral("list"), JSONValue::array({JSONValue::object({}), 3})}}),
    };
    for (const JSONValue& value : values) {
        const QByteArray text = written(value);
        SCOPED_TRACE(text.toStdString());
        const JSONValue readBack = JSONValue::fromAny(duzudevi::JsonText::parse(text));
        EXPECT_EQ(readBack, value);
        // The kind is checked on its own, so that a 1.0 written as "1" and read back as an integer
        // is caught however equality treats the two.
        EXPECT_EQ(readBack.kind(), value.kind());
    }
}

TEST(SchemaTextWriter, WritesCompactTextAsNlohmannDoes)
{
    EXPECT_EQ(written(JSONValue::object({{QStringLiteral("a"), JSONValue::array({1, 2.0, "x\n"})},
                                         {QStringLiteral("b"), JSONValue::object({})}})),
              R"({"a":[1,2.0,"x\n"],"b":{}})");
    // The expected text is a raw string, so it holds the six characters of the escape and not the
    // control character.
    EXPECT_EQ(written(QStringLiteral("\x01")), R"("\u0001")");
    // JSON has no such numbers; nlohmann writes them as null too.
    EXPECT_EQ(written(JSONValue::array({std::numeric_limits<double>::infinity(), std::nan("")})), "[null,null]");

    // The caller never writes commas or colons; the writer places them. The 4 after the empty
    // object needs a comma, so closing a container has to leave its parent knowing that it already
    // has an element. A key is escaped like any other string.
    IntegrationTools::SchemaTextWriter out;
    out.beginObject();
    out.key("type");
    out.string(QStringLiteral("object"));
    out.key(QStringLiteral("min \"items\""));
    out.integer(-3);
    out.key("items");
    out.beginArray();
    out.beginObject();
    out.endObject();
    out.integer(4);
    out.endArray();
    out.endObject();
    EXPECT_EQ(out.text(), R"({"type":"object","min \"items\"":-3,"items":[{},4]})");

    // A writer starts again from nothing, however long its last text was.
    out.clear();
    out.value(QString(100, u'x'));
    out.clear();
    out.integer(1);
    EXPECT_EQ(out.text(), "1");
}

} // namespace
} // namespace vosk::schema_text_writer_tests
