/*
 * Checks encodeBody, which turns a JSON value and an optional content type into the bytes to send
 * and the content type to declare. A table pairs a body with both results, and a second test
 * expects form encoding to throw when the body is not an object.
 */
#include "WebAPI/HTTPBodyEncoding.h"

#include "Integrations/HTTPRequestError.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using HTTPIntegrations::EncodedBody;

namespace {

struct BodyCase {
    const char* name;
    JSONValue body;
    // With nullopt the encoder picks the type from the value: text becomes text/plain in UTF-8, an
    // object or a number application/json. A blank type counts as none.
    std::optional<QString> contentType;
    QByteArray bytes;
    QString declared;
};

} // namespace

TEST(HTTPBodyEncoding, EncodesTheBodyByItsContentType)
{
    // Object keys come out sorted, in JSON and in forms. Text under a JSON type goes out untouched
    // if it already parses as JSON and is quoted as a JSON string otherwise. In a form, x&y=z+
    // becomes x%26y%3Dz%2B, since a bare & or = would split the value into more fields; a null
    // field keeps its name with an empty value.
    const BodyCase cases[] = {
        {"object without a type", JSONValue::object({{"b", 1}, {"a", JSONValue::array({1, 2})}}), std::nullopt,
         R"({"a":[1,2],"b":1})", "application/json"},
        {"array with a type", JSONValue::array({"x"}), "application/vnd.api+json", R"(["x"])", "application/vnd.api+json"},
        {"number", JSONValue(2.5), std::nullopt, "2.5", "application/json"},
        {"text without a type", JSONValue("h\xc3\xa9llo"), std::nullopt, "h\xc3\xa9llo", "text/plain; charset=utf-8"},
        {"text that is no JSON, as JSON", JSONValue("say \"hi\""), "application/json", R"("say \"hi\"")",
         "application/json"},
        {"text that is JSON, as JSON", JSONValue(R"({"a": 1})"), " Application/JSON ", R"({"a": 1})", "Application/JSON"},
        {"text of another type", JSONValue("<a/>"), "application/xml", "<a/>", "application/xml"},
        {"form", JSONValue::object({{"q", "a b"}, {"n", 2}, {"e", "x&y=z+"}}), "application/x-www-form-urlencoded",
         "e=x%26y%3Dz%2B&n=2&q=a%20b", "application/x-www-form-urlencoded"},
        {"form with a charset", JSONValue::object({{"k", nullptr}}),
         "application/x-www-form-urlencoded; charset=utf-8", "k=", "application/x-www-form-urlencoded; charset=utf-8"},
        {"a blank type is none", JSONValue("t"), "  ", "t", "text/plain; charset=utf-8"},
    };
    for (const BodyCase& sample : cases) {
        const EncodedBody encoded = HTTPIntegrations::encodeBody(sample.body, sample.contentType);
        EXPECT_EQ(encoded.bytes, sample.bytes) << sample.name;
        EXPECT_EQ(encoded.contentType, sample.declared) << sample.name;
    }
}

TEST(HTTPBodyEncoding, AFormThatIsNoObjectIsRefused)
{
    // Text that already looks like a form, such as q=1, is refused just as a list is.
    for (const JSONValue& body : {JSONValue::array({1}), JSONValue("q=1")}) {
        try {
            HTTPIntegrations::encodeBody(body, QStringLiteral("application/x-www-form-urlencoded"));
            // A call that returns normally would otherwise pass, as the comparison runs in the
            // handler alone.
            ADD_FAILURE() << "encoded " << body.jsonString().toStdString();
        } catch (const HTTPRequestError& error) {
            EXPECT_EQ(error, HTTPRequestError::badArgument("A form's body is an object of its fields."));
        }
    }
}
