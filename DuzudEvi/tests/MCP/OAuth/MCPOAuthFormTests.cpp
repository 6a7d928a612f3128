/*
 * Checks how a token request is written: the escaping of single values, the joining of fields into
 * a body, and where the client's credentials go. The same escaping serves the form body and the
 * Basic header, so a change to it alters both.
 */
#include "MCP/OAuth/MCPOAuthClientAuthentication.h"
#include "MCP/OAuth/MCPOAuthForm.h"

#include <gtest/gtest.h>

using namespace duzudevi;

TEST(MCPOAuthForm, EncodesAllButLettersMarksDigitsAndFourMarks)
{
    struct Case {
        QString text;
        const char* encoded;
    };
    // Letters, digits and combining marks of any script stay as they are, which is why ü, 日 and ٣
    // are not escaped. Other characters become their UTF-8 bytes in percent form, so the emoji
    // gives %F0%9F%98%80. A space is %20, not a plus sign.
    const std::vector<Case> cases = {
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"https://x.example/cb?q=1&r", "https%3A%2F%2Fx.example%2Fcb%3Fq%3D1%26r"},
        {"-._~", "-._~"},
        {"Zürich 日本 ٣", "Zürich%20日本%20٣"},
        {QString::fromUtf8("e\xCC\x81"), "e\xCC\x81"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "%F0%9F%98%80"},
        {"%", "%25"},
        {"", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        EXPECT_EQ(MCPOAuth::formEncoded(test.text), QString::fromUtf8(test.encoded));
    }
    // Text with half a surrogate pair has no valid UTF-8 form and comes back whole and unchanged;
    // even its space is not escaped.
    for (const QString& unpaired : {QString(QChar(0xD800)) + "a b", "a b" + QString(QChar(0xDC00))})
        EXPECT_EQ(MCPOAuth::formEncoded(unpaired), unpaired);
}

TEST(MCPOAuthForm, WritesTheFieldsSortedByName)
{
    // Given out of order on purpose: the body must come out as client_id, code, grant_type, with
    // the values escaped.
    const MCPOAuth::Form form{{"grant_type", "authorization_code"}, {"code", "a b"}, {"client_id", "c/1"}};

    EXPECT_EQ(MCPOAuth::formBody(form), "client_id=c%2F1&code=a%20b&grant_type=authorization_code");
    EXPECT_EQ(MCPOAuth::formBody({}), "");
}

TEST(MCPOAuthClientAuthentication, SendsTheSecretOnlyTheWayTheMethodSays)
{
    struct Case {
        const char* method;
        std::optional<QString> secret;
        std::optional<QByteArray> authorization;
        MCPOAuth::Form form;
    };
    const QString id = QStringLiteral("my id");
    // With Basic, id and secret are escaped before they are joined, so the colon in s:cret+
    // becomes %3A and the one colon left is the separator. The id then stays out of the form.
    // Without a secret, or with a method other than the two secret ones, only the id is sent.
    const std::vector<Case> cases = {
        {"client_secret_basic", std::nullopt, std::nullopt, {{"client_id", id}}},
        {"client_secret_basic", QStringLiteral("s:cret+"), "Basic " + QByteArray("my%20id:s%3Acret%2B").toBase64(), {}},
        {"client_secret_post", QStringLiteral("s:cret"), std::nullopt, {{"client_id", id}, {"client_secret", "s:cret"}}},
        {"client_secret_post", std::nullopt, std::nullopt, {{"client_id", id}}},
        {"none", QStringLiteral("s:cret"), std::nullopt, {{"client_id", id}}},
        {"private_key_jwt", QStringLiteral("s:cret"), std::nullopt, {{"client_id", id}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.method) + (test.secret ? " with a secret" : ""));
        // Both start empty for every row because authenticateClient adds to them in place.
        HttpRequest request;
        MCPOAuth::Form form;

        MCPOAuth::authenticateClient(request, form, {id, test.secret, test.method});

        const HttpHeaders expected = test.authorization ? HttpHeaders{{"Authorization", *test.authorization}} : HttpHeaders();
        EXPECT_EQ(request.headers, expected);
        EXPECT_EQ(form, test.form);
    }
}
