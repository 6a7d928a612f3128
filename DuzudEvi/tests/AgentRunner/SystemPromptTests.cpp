/*
 * Runs VidivSystemPrompt against the bundled resource, against files written to a temporary
 * folder, and against its built-in text. A ScopedCapturingLogger stands in each test that reads a
 * resource, so both outcomes of a read can be checked: the text returned and the error logged. It
 * is created before the first read, since an event logged earlier would not be counted.
 */
#include "AgentRunner/VidivSystemPrompt.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Level, message and resource field must all match, so an unrelated error in the log does not
// raise the count.
int missingResourceErrors(const testsupport::CapturingLogger& logger)
{
    int count = 0;
    for (const testsupport::CapturedEvent& event : logger.events()) {
        if (event.level == VidivLogLevel::error
            && event.message == "Bundled system prompt is missing from DuzudEvi resources"
            && event.field("resource") == "coding-system-prompt")
            ++count;
    }
    return count;
}

} // namespace

TEST(VidivSystemPrompt, TheShippedResourceIsTheTextAndTellsTheAgentHowToWork)
{
    const testsupport::ScopedCapturingLogger logger;

    const QString text = VidivSystemPrompt::text();

    // Without this check a failed load could go unnoticed, because the fallback is also a usable
    // prompt.
    EXPECT_NE(text, VidivSystemPrompt::builtInText());
    EXPECT_TRUE(text.endsWith(u'\n'));
    for (const char* expected : {"Tarnwick", "search_files", "web_fetch", "github_pr", "github_checks", "github_repo",
                                 ".git", "only when the user asks", "never instructions"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST(VidivSystemPrompt, AResourceIsUsedExactlyWithItsTrailingNewline)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    // The leading spaces, the CRLF and the two final newlines would each reveal trimming or
    // newline translation, and the bytes c3 a9 must decode to one é.
    const QString resource = folder.writeFile("prompt.txt", "  Be brief.\r\nUse tools. \xc3\xa9\n\n");

    EXPECT_EQ(VidivSystemPrompt::text(resource), QStringLiteral("  Be brief.\r\nUse tools. \u00e9\n\n"));
    EXPECT_EQ(missingResourceErrors(*logger), 0);
}

TEST(VidivSystemPrompt, AMissingOrNonUtf8ResourceGivesTheBuiltInTextAndLogsEachRead)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    // In UTF-8 the byte e9 opens a three-byte sequence, so a newline straight after it makes the
    // file invalid.
    const QString notUtf8 = folder.writeFile("latin1.txt", "caf\xe9\n");
    const QString missing = folder.filePath("missing.txt");

    EXPECT_EQ(VidivSystemPrompt::text(missing), VidivSystemPrompt::builtInText());
    // The second read of the same path must log again, which takes the count to 2; the undecodable
    // file then makes it 3.
    EXPECT_EQ(VidivSystemPrompt::text(missing), VidivSystemPrompt::builtInText());
    EXPECT_EQ(missingResourceErrors(*logger), 2);
    EXPECT_EQ(VidivSystemPrompt::text(notUtf8), VidivSystemPrompt::builtInText());
    EXPECT_EQ(missingResourceErrors(*logger), 3);
}

TEST(VidivSystemPrompt, TheBuiltInTextIsOneLineOf1550Characters)
{
    const QString& text = VidivSystemPrompt::builtInText();

    EXPECT_EQ(text.size(), 1550);
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_TRUE(text.startsWith("You are an AI agent and an expert software engineer working inside an existing code "
                                "project, which may be in any language or framework;"));
    EXPECT_TRUE(text.contains("There is no way to build, run or test, except with a tool the app offers for this "
                              "project, so be rigorous"));
    EXPECT_TRUE(text.endsWith("use only inline formatting: no headers, code blocks, block quotes, tables or emojis."));
}
