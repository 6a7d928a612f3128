#include "RADurerirEdad/Text/ConcatenatedJson.h"

#include "Json/JsonDecodeError.h"

#include <gtest/gtest.h>

using namespace radureriredad;
using duzudevi::Json;
using duzudevi::JsonDecodeError;

TEST(ConcatenatedJson, MergesAHeaderLineAndAPrettyBody)
{
    const Json merged = parseConcatenatedJson(
        "{\"app_name\":\"Demo\",\"shared\":1}\n{\n  \"pid\" : 42,\n  \"shared\" : 2,\n  \"note\" : \"a { b } \\\" c\"\n}");
    EXPECT_EQ(merged["app_name"], "Demo");
    EXPECT_EQ(merged["pid"], 42);
    EXPECT_EQ(merged["shared"], 2);
    EXPECT_EQ(merged["note"], "a { b } \" c");
}

TEST(ConcatenatedJson, EdgeForms)
{
    EXPECT_EQ(parseConcatenatedJson(""), Json::object());
    EXPECT_EQ(parseConcatenatedJson("{\"a\":1}"), (Json{{"a", 1}}));
    EXPECT_EQ(parseConcatenatedJson("{\"a\":1}\n{\"b\":"), (Json{{"a", 1}}));
    EXPECT_THROW(parseConcatenatedJson("{\"a\":1} {\"b\":2}"), JsonDecodeError);
    EXPECT_THROW(parseConcatenatedJson("{\"a\":1}\r\n{\"b\":2}"), JsonDecodeError);
    EXPECT_THROW(parseConcatenatedJson("7"), JsonDecodeError);
}
