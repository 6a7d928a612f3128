/*
 * Pins down the wording, code and equality of each kind of MCPError, and how a message for the
 * person is picked from a failed HTTP answer. The sentences are compared in full because they are
 * shown as they stand, and the codes separately because they stay the same when the details vary.
 * The last test covers the choice between a parsed JSON body and raw text.
 */
#include "MCPTesting.h"

#include "Foundation/HttpStatusPhrase.h"
#include "MCP/MCPError.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using mcptesting::json;

TEST(MCPError, EveryCaseHasItsSentence)
{
    // Built with httpStatusPhrase so that the test does not depend on how the phrase for 404 is
    // worded.
    const QString notFound = QStringLiteral("The server answered 404 (") + httpStatusPhrase(404) + QStringLiteral(").");
    struct Case {
        MCPError error;
        QString description;
        QString code;
    };
    // An absent and an empty http message give the same sentence, ending in a full stop, while a
    // real message follows a colon. An rpc error always keeps its colon, so code 0 with no text
    // ends in "(0): ". Timeouts and network failures show their text unchanged, even when it is
    // empty.
    const Case cases[] = {
        {MCPError::invalidURL(QStringLiteral("http://example.com/mcp")),
         QStringLiteral("http://example.com/mcp is not an https address."), QStringLiteral("invalid_url")},
        {MCPError::unauthorized(std::nullopt), QStringLiteral("The server needs you to sign in."),
         QStringLiteral("unauthorized")},
        {MCPError::insufficientScope({}), QStringLiteral("The sign-in does not allow this; sign in again to allow it."),
         QStringLiteral("insufficient_scope")},
        {MCPError::http(404, std::nullopt), notFound, QStringLiteral("http")},
        {MCPError::http(404, QString()), notFound, QStringLiteral("http")},
        {MCPError::http(503, QStringLiteral("Down for upkeep")),
         QStringLiteral("The server answered 503 (") + httpStatusPhrase(503) + QStringLiteral("): Down for upkeep"),
         QStringLiteral("http")},
        {MCPError::rpc(-32601, QStringLiteral("Method not found"), std::nullopt),
         QStringLiteral("The server answered with an error (-32601): Method not found"), QStringLiteral("rpc")},
        {MCPError::rpc(0, QString(), std::nullopt), QStringLiteral("The server answered with an error (0): "),
         QStringLiteral("rpc")},
        {MCPError::unsupportedVersions({QStringLiteral("2024-11-05"), QStringLiteral("2099-01-01")}),
         QStringLiteral("The server speaks MCP 2024-11-05, 2099-01-01, which Tarnwick does not."),
         QStringLiteral("unsupported_versions")},
        {MCPError::invalidResponse(QStringLiteral("A response carried neither a result nor an error.")),
         QStringLiteral("The server's answer could not be read: A response carried neither a result nor an error."),
         QStringLiteral("invalid_response")},
        {MCPError::timedOut(QStringLiteral("The connection timed out.")), QStringLiteral("The connection timed out."),
         QStringLiteral("timed_out")},
        {MCPError::network(QStringLiteral("Host unreachable")), QStringLiteral("Host unreachable"),
         QStringLiteral("network")},
        {MCPError::network(QString()), QString(), QStringLiteral("network")},
        {MCPError::streamEnded(), QStringLiteral("The connection to the server ended before its answer did."),
         QStringLiteral("stream_ended")},
        {MCPError::inputRequired(),
         QStringLiteral("The server asked for something Tarnwick does not give servers: a model's answer, or the "
                        "project's folders."),
         QStringLiteral("input_required")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.description);
        // what() has to carry the same sentence in UTF-8, for code that knows the error only as a
        // std::exception.
        EXPECT_EQ(QString::fromUtf8(c.error.what()), c.description);
        EXPECT_EQ(c.error.code(), c.code);
    }
}

TEST(MCPError, ErrorsAreEqualByCaseAndWhatTheyCarry)
{
    EXPECT_EQ(MCPError::http(404, std::nullopt), MCPError::http(404, std::nullopt));
    // Both errors read the same to the person, yet they are not equal: an absent message differs
    // from an empty one.
    EXPECT_NE(MCPError::http(404, std::nullopt), MCPError::http(404, QString()));
    EXPECT_NE(MCPError::http(404, std::nullopt), MCPError::http(410, std::nullopt));
    EXPECT_EQ(MCPError::rpc(-32042, QStringLiteral("m"), json(R"({"a": 1})")),
              MCPError::rpc(-32042, QStringLiteral("m"), json(R"({"a": 1})")));
    // The data of an rpc error takes part in the comparison, not just its code and message.
    EXPECT_NE(MCPError::rpc(-32042, QStringLiteral("m"), json(R"({"a": 1})")),
              MCPError::rpc(-32042, QStringLiteral("m"), std::nullopt));
    // Equal text does not make errors equal when their kinds differ.
    EXPECT_NE(MCPError::timedOut(QStringLiteral("x")), MCPError::network(QStringLiteral("x")));
    EXPECT_EQ(MCPError::http(500, QStringLiteral("boom")).httpMessage(), QStringLiteral("boom"));
    EXPECT_EQ(MCPError::http(500, std::nullopt).httpMessage(), std::nullopt);
}

// Parsed JSON is searched by key; the raw body is used only when nothing was parsed and the
// content type is plain text.
TEST(MCPError, TheServersMessageIsTakenFromTheBodyInItsOrder)
{
    // Stands in where the parsed JSON must decide: if this word came back as the message, the body
    // had been read by mistake.
    const QByteArray anyBody("ignored");
    // The charset parameter must not keep the type from being recognised as plain text.
    const std::optional<QString> plain = QStringLiteral("text/plain; charset=utf-8");
    struct Case {
        // nullopt means that the body could not be parsed as JSON, which is different from JSON
        // that holds no message.
        std::optional<const char*> parsed;
        QByteArray body;
        std::optional<QString> contentType;
        std::optional<QString> message;
    };
    // A nested error message wins over error_description, which wins over an error given as a bare
    // word. Empty strings are passed over, so an empty "message" beside the error "code_word"
    // yields "code_word". JSON without a known key yields nothing, even if the body is plain text.
    // Raw text is trimmed, a broken byte becomes U+FFFD, and text that is only white space, HTML
    // or of unknown type is ignored.
    const Case cases[] = {
        {R"({"error": {"message": "inner"}, "error_description": "described"})", anyBody, std::nullopt,
         QStringLiteral("inner")},
        {R"({"error": "code_word", "error_description": "described"})", anyBody, std::nullopt,
         QStringLiteral("described")},
        {R"({"message": "", "error": "code_word"})", anyBody, std::nullopt, QStringLiteral("code_word")},
        {R"({"message": "top", "error": {"message": ""}})", anyBody, std::nullopt, QStringLiteral("top")},
        {R"({"detail": "elsewhere"})", QByteArray("elsewhere"), plain, std::nullopt},
        {R"([1])", anyBody, plain, std::nullopt},
        {std::nullopt, QByteArray("  Gateway busy\r\n"), plain, QStringLiteral("Gateway busy")},
        {std::nullopt, QByteArray("Bad \xff byte"), QStringLiteral("TEXT/PLAIN"), QStringLiteral("Bad \uFFFD byte")},
        {std::nullopt, QByteArray(" \n\r\t "), plain, std::nullopt},
        {std::nullopt, QByteArray("<html>busy</html>"), QStringLiteral("text/html"), std::nullopt},
        {std::nullopt, QByteArray("busy"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Parsed here because the rows hold JSON as text; a row without any stays nullopt.
        const std::optional<JSONValue> parsed = c.parsed ? std::optional<JSONValue>(json(*c.parsed)) : std::nullopt;
        EXPECT_EQ(MCPError::serverMessage(parsed, c.body, c.contentType), c.message) << c.body.constData();
    }
}
