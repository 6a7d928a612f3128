/*
 * Keeps a small text as the output of one chat, reads it back with readOutput and compares the
 * whole outcome, message included. The fixture passes its own temporary folder to both calls,
 * while the last test passes none and so goes through the app's folder layout. In each case
 * keepOutput has to run first, because the id it returns is what a read must name.
 */
#include "Core/Integrations/Calls/ReadIntegrationOutput.h"

#include "Core/Integrations/Calls/KeptOutput.h"
#include "Core/Integrations/IntegrationTools.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using duzudevi::Json;
using vosk::PackToolOutcome;
using vosk::IntegrationTools::readOutput;

class ReadIntegrationOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text ends in a newline, yet the results below count 4 lines: the closing newline
        // adds no empty fifth one.
        id = vosk::IntegrationTools::keepOutput(QStringLiteral("alpha\nbeta\ngamma\nbeta again\n"), chat, folder.path());
    }

    PackToolOutcome read(Json input, std::optional<QString> inChat) const
    {
        return readOutput(input, inChat, folder.path());
    }

    testsupport::TemporaryFolder folder;
    const QString chat = QStringLiteral("chat-1");
    QString id;
};

TEST_F(ReadIntegrationOutputTest, ReadsPagesAndMatchesOfThisChatsOutput)
{
    const std::string given = id.toStdString();
    struct Case {
        const char* what;
        Json input;
        QString message;
    };
    const Case cases[] = {
        {"the whole output", {{"id", given}}, "Output " + id + " (4 lines):\n1 | alpha\n2 | beta\n3 | gamma\n4 | beta again"},
        {"an id with blanks around it", {{"id", "  " + given + "\n"}}, "Output " + id + " (4 lines):\n1 | alpha\n2 | beta\n3 | gamma\n4 | beta again"},
        {"offset and limit, as numbers and text", {{"id", given}, {"offset", "2"}, {"limit", 1.9}},
         "Output " + id + ", lines 2-2 of 4:\n2 | beta\n... 2 more lines. Call read_integration_output with offset 3 to read on."},
        {"a pattern, trimmed, from an offset; the limit unread", {{"id", given}, {"pattern", " beta\n"}, {"offset", 3}, {"limit", 0}},
         "Lines of output " + id + " matching beta (1):\n4 | beta again"},
        {"a blank pattern reads pages", {{"id", given}, {"pattern", "  "}, {"limit", 1}},
         "Output " + id + ", lines 1-1 of 4:\n1 | alpha\n... 3 more lines. Call read_integration_output with offset 2 to read on."},
        {"an unreadable offset counts as none", {{"id", given}, {"offset", "two"}, {"limit", 1}},
         "Output " + id + ", lines 1-1 of 4:\n1 | alpha\n... 3 more lines. Call read_integration_output with offset 2 to read on."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(read(each.input, chat), PackToolOutcome::plain(true, each.message));
    }
}

TEST_F(ReadIntegrationOutputTest, AnythingButThisChatsOutputIsNoOutput)
{
    // Puts a real file where the id "../secret" would lead from the chat's output folder, so the
    // refusal below can't be explained by a missing file.
    folder.writeFile("chat-1/secret.txt", "not kept output");
    EXPECT_EQ(read(Json::object(), chat), PackToolOutcome::failure("id is required: the output's id, as the call gave it."));
    // A number is not turned into text; it is answered like a missing id.
    EXPECT_EQ(read({{"id", 7}}, chat), PackToolOutcome::failure("id is required: the output's id, as the call gave it."));
    // A valid id is not enough: with no chat, or with another chat, the answer is the same as for
    // an unknown id.
    EXPECT_EQ(read({{"id", id.toStdString()}}, std::nullopt), PackToolOutcome::failure("This chat has no output " + id + "."));
    EXPECT_EQ(read({{"id", id.toStdString()}}, QStringLiteral("chat-2")),
              PackToolOutcome::failure("This chat has no output " + id + "."));
    EXPECT_EQ(read({{"id", "../secret"}}, chat), PackToolOutcome::failure("This chat has no output ../secret."));
    EXPECT_EQ(read({{"id", "out-1.txt"}}, chat), PackToolOutcome::failure("This chat has no output out-1.txt."));
}

TEST(ReadIntegrationOutput, TheToolReadsTheCurrentChatsFolder)
{
    // Must exist before keepOutput, which gets no folder here and has to land in this
    // environment's app folder.
    vosk::tests::ScopedProjectsEnvironment environment;
    const QString id = vosk::IntegrationTools::keepOutput(QStringLiteral("kept\n"), QStringLiteral("chat-9"));
    EXPECT_TRUE(QFile::exists(environment.temp.filePath("app/ZRChats/chat-9/integration-output/" + id + ".txt")));

    duzudevi::AgentTool call;
    call.name = QStringLiteral("read_integration_output");
    call.parameters = {{"id", id.toStdString()}};
    EXPECT_EQ(vosk::IntegrationTools::readOutput(call, QStringLiteral("chat-9")),
              PackToolOutcome::plain(true, "Output " + id + " (1 line):\n1 | kept"));
    EXPECT_EQ(vosk::IntegrationTools::readOutput(call, std::nullopt),
              PackToolOutcome::failure("This chat has no output " + id + "."));
}
