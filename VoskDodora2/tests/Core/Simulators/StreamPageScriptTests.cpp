/*
 * Checks the JavaScript calls built as text for the streaming page, comparing whole strings.
 * `quoted` is tested first because the calls place their string arguments in such literals. The
 * address rewriting is tested by itself, and the `startStream` case passes an address already in
 * its wss form.
 */
#include "Core/Simulators/StreamPageScript.h"

#include <gtest/gtest.h>

namespace vosk::stream_page_script_tests {
namespace {

TEST(StreamPageScript, QuotesEveryCharacterThatWouldEndOrBreakTheLiteral)
{
    const struct {
        QString text;
        QString literal;
    } cases[] = {
        {QString(), QStringLiteral("''")},
        {QStringLiteral("plain"), QStringLiteral("'plain'")},
        {QStringLiteral("it's"), QStringLiteral("'it\\'s'")},
        {QStringLiteral("a\\b"), QStringLiteral("'a\\\\b'")},
        {QStringLiteral("\\'"), QStringLiteral("'\\\\\\''")},
        {QStringLiteral("one\ntwo\rthree"), QStringLiteral("'one\\ntwo\\rthree'")},
        {QStringLiteral("line\u2028para\u2029"), QStringLiteral("'line\\u2028para\\u2029'")},
        {QStringLiteral("tab\tbell\x07"), QStringLiteral("'tab\\u0009bell\\u0007'")},
        {QStringLiteral("\"double\" and </script>"), QStringLiteral("'\"double\" and </script>'")},
        {QStringLiteral("ü ✓"), QStringLiteral("'ü ✓'")},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(StreamPageScript::quoted(text), literal) << text.toStdString();
}

// The replacement runs over the whole text, so an address inside the query changes too: https
// becomes wss and http becomes ws wherever they stand.
TEST(StreamPageScript, RewritesEverySchemeInTheAddress)
{
    const struct {
        const char* url;
        const char* rewritten;
    } cases[] = {
        {"https://stream.example/ws?back=http://other.example/x", "wss://stream.example/ws?back=ws://other.example/x"},
        {"http://stream.example/", "ws://stream.example/"},
        {"wss://stream.example/", "wss://stream.example/"},
        // Literal and case-sensitive.
        {"HTTPS://stream.example/", "HTTPS://stream.example/"},
        {"https://a/?u=https://b/", "wss://a/?u=wss://b/"},
    };
    for (const auto& [url, rewritten] : cases)
        EXPECT_EQ(StreamPageScript::rewrittenStreamAddress(QString::fromUtf8(url)), QString::fromUtf8(rewritten)) << url;
}

TEST(StreamPageScript, CallsTheFunctionsOfThePageWithQuotedArguments)
{
    // The timeout goes in as a bare number of milliseconds, so two seconds become 2000.
    EXPECT_EQ(StreamPageScript::startStream(QStringLiteral("wss://a/'"), QStringLiteral("to\nken"), std::chrono::seconds(2)),
              QStringLiteral("startStream('wss://a/\\'', 'to\\nken', 2000)"));
    EXPECT_EQ(StreamPageScript::stopStream(), QStringLiteral("stopStream()"));
    EXPECT_EQ(StreamPageScript::setVideoFillMode(QStringLiteral("cover")), QStringLiteral("setVideoFillMode('cover')"));
    // Only the exact text "cover" is passed on. Everything else, a different case or an empty text
    // included, becomes "contain", so the given text never reaches the script.
    for (const char* other : {"Cover", "contain", "", "cover'); alert(1); ('"})
        EXPECT_EQ(StreamPageScript::setVideoFillMode(QString::fromUtf8(other)), QStringLiteral("setVideoFillMode('contain')"))
            << other;
    // The id stays a string even when it is all digits; `StreamPageMessage` refuses a result whose
    // id is a number. Each argument is quoted separately inside the array.
    EXPECT_EQ(StreamPageScript::runRemoteCommand(QStringLiteral("7"), {QStringLiteral("ls"), QStringLiteral("it's")}),
              QStringLiteral("runRemoteCommand('7', ['ls', 'it\\'s'])"));
    EXPECT_EQ(StreamPageScript::runRemoteCommand(QStringLiteral("8"), {}), QStringLiteral("runRemoteCommand('8', [])"));
}

} // namespace
} // namespace vosk::stream_page_script_tests
