/*
 * Feeds JSON bodies of the streaming page through `read` and checks which become a message and
 * what each one then holds. `readJson` turns text into variants, and `readAs` also demands one
 * alternative of the `Message` variant, so a case can compare a field in a single line. The cases
 * cover refusal, defaults for absent fields and the narrowing of exit codes. The last test covers
 * the texts `RemoteCommandError` gives for a failed command.
 */
#include "Core/Simulators/StreamPageMessage.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vosk::stream_page_message_tests {
namespace {

using namespace StreamPageMessage;

// The body as the web channel hands it over: JSON made into variants.
std::optional<Message> readJson(const char* json)
{
    return read(QJsonDocument::fromJson(json).toVariant());
}

template<class Kind> Kind readAs(const char* json)
{
    const std::optional<Message> message = readJson(json);
    // Not an ASSERT, which cannot be used in a function that returns a value. After a mismatch the
    // next line hands back a default `Kind`, so the caller's comparison still runs and `Kind` must
    // be default constructible.
    EXPECT_TRUE(message && std::holds_alternative<Kind>(*message)) << json;
    return message && std::holds_alternative<Kind>(*message) ? std::get<Kind>(*message) : Kind{};
}

// The type must be a known string, and fields a message cannot do without must be present with the
// right JSON type: both sizes as numbers, and a string id for a command's result or error.
TEST(StreamPageMessage, IgnoresBodiesTheContractRefuses)
{
    for (const char* json : {
             R"(["streaming"])",
             R"({"kind":"streaming"})",
             R"({"type":5})",
             R"({"type":"unknown"})",
             R"({"type":"videoSize","width":390})",
             R"({"type":"videoSize","width":"390","height":844})",
             R"({"type":"remoteCommandResult","exitCode":0})",
             R"({"type":"remoteCommandResult","id":7,"exitCode":0})",
             R"({"type":"remoteCommandError","message":"x"})",
         })
        EXPECT_FALSE(readJson(json).has_value()) << json;
    // Passed to `read` directly because a JSON document has an array or object at its top, so
    // `readJson` is no way to make a bare string.
    EXPECT_FALSE(read(QVariant(QStringLiteral("streaming"))).has_value());
}

TEST(StreamPageMessage, ReadsEachTypeWithItsDefaults)
{
    EXPECT_TRUE(readJson(R"({"type":"streaming","message":"ignored"})").has_value());
    EXPECT_EQ(readAs<VideoSize>(R"({"type":"videoSize","width":390,"height":844})").size, QSizeF(390, 844));
    EXPECT_EQ(readAs<Status>(R"({"type":"status"})").message, QString());
    // A message of the wrong type counts as absent; 12 does not become "12".
    EXPECT_EQ(readAs<Status>(R"({"type":"status","message":12})").message, QString());
    EXPECT_EQ(readAs<Status>(R"({"type":"status","message":"Connecting"})").message, u"Connecting");
    EXPECT_EQ(readAs<Log>(R"({"type":"log"})").message, QString());
    EXPECT_EQ(readAs<Stats>(R"({"type":"stats","message":"frames 3"})").message, u"frames 3");
    // Unlike a status or log, an error without a message gets a text of its own.
    EXPECT_EQ(readAs<Error>(R"({"type":"error"})").message, u"Error");
    EXPECT_EQ(readAs<Error>(R"({"type":"error","message":"failed"})").message, u"failed");
    EXPECT_TRUE(std::holds_alternative<Disconnected>(*readJson(R"({"type":"disconnected"})")));
    const CommandError failure = readAs<CommandError>(R"({"type":"remoteCommandError","id":"a"})");
    EXPECT_EQ(failure.id, u"a");
    EXPECT_EQ(failure.message, u"Remote command failed");
}

// Fractions are cut toward zero, so -2.7 gives -2 and not -3. An absent code, a string or a number
// beyond qint64 gives -1 while the message is still accepted. The last case is 2^63, one above the
// largest qint64.
TEST(StreamPageMessage, ReadsACommandResultsExitCodeAsAnInteger)
{
    const struct {
        const char* json;
        qint64 exitCode;
    } cases[] = {
        {R"({"type":"remoteCommandResult","id":"a","exitCode":0})", 0},
        {R"({"type":"remoteCommandResult","id":"a","exitCode":2.7})", 2},
        {R"({"type":"remoteCommandResult","id":"a","exitCode":-2.7})", -2},
        {R"({"type":"remoteCommandResult","id":"a"})", -1},
        {R"({"type":"remoteCommandResult","id":"a","exitCode":"3"})", -1},
        {R"({"type":"remoteCommandResult","id":"a","exitCode":1e300})", -1},
        {R"({"type":"remoteCommandResult","id":"a","exitCode":9223372036854775808})", -1},
    };
    for (const auto& [json, exitCode] : cases)
        EXPECT_EQ(readAs<CommandResult>(json).result.exitCode, exitCode) << json;

    const CommandResult result =
        readAs<CommandResult>(R"({"type":"remoteCommandResult","id":"b","exitCode":1,"stdout":"out","stderr":4})");
    EXPECT_EQ(result.id, u"b");
    // The numeric stderr reads as empty and leaves the exit code and stdout untouched.
    EXPECT_EQ(result.result, (RemoteCommandResult{1, QStringLiteral("out"), QString()}));
}

TEST(RemoteCommandError, SaysWhyInThePersonsWords)
{
    // Output of nothing but whitespace explains nothing, so the exit code is told instead; other
    // output is trimmed and becomes the message.
    EXPECT_EQ(RemoteCommandError::commandFailed(3, QStringLiteral("  \n")).message(),
              u"Remote command failed with exit code 3");
    EXPECT_EQ(RemoteCommandError::commandFailed(3, QStringLiteral(" boom\n")).message(), u"boom");
    EXPECT_EQ(RemoteCommandError::commandFailed(3, QString()).exitCode(), 3);
    EXPECT_EQ(RemoteCommandError::disconnected().message(), u"Remote connection is not active");
    EXPECT_EQ(RemoteCommandError::timeout().message(), u"Remote command timed out");
    EXPECT_EQ(RemoteCommandError::missingResult().message(), u"Remote command did not return a result");
    EXPECT_EQ(RemoteCommandError::reported(QStringLiteral("No such program")).message(), u"No such program");
}

} // namespace
} // namespace vosk::stream_page_message_tests
