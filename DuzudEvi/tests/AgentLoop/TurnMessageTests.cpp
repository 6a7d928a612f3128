/*
 * Checks how a chat turn becomes the messages sent to a model, and how a finished turn is stored
 * and replayed later. ProviderConversationTranscript turns a turn's messages into a stored context
 * and reads it back; TurnUserMessage builds the new request from history, attachments and prompt,
 * using such contexts where they fit the provider. ScopeDescription supplies the text about
 * folders and repositories that goes with a project. The expected texts are written out in full,
 * so rewording one means changing it here too. The scope tests work on real folders and git
 * repositories in a temporary folder.
 */
#include "WireFormats/WireFormatTesting.h"

#include "AgentLoop/ContextCompaction.h"
#include "AgentLoop/ProviderConversationTranscript.h"
#include "AgentLoop/ScopeDescription.h"
#include "AgentLoop/TurnUserMessage.h"
#include "Logging/SecretValues.h"
#include "CapturingLogger.h"
#include "GitCommandLine.h"
#include "TemporaryFolder.h"

#include <QBuffer>
#include <QImage>
#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace duzudevi;
using namespace wireformattesting;

namespace {

// The first string comes back as the stored providerID and the second as modelID. The failure log
// names the provider as plain openAI instead of the longer first string.
const ProviderConversationTranscript::TranscriptOwner owner{"openAI.chatgpt.abc123", "gpt-6-sol", AIProvider::openAI,
                                                            "trace-1"};

// Builds the closing answer of a turn. The raw content is a JSON array of blocks; the message
// matters when that array is empty, as the closing message test shows.
AgentRoundResponse finalRound(const char* rawContent, const QString& message = {})
{
    AgentRoundResponse response;
    response.message = message;
    response.rawAssistantContent = json(rawContent);
    return response;
}

// The defaults describe a version 2 context, one whose transcript includes the user message that
// started the turn. The transcript text is stored unparsed, so tests can pass broken JSON too.
ProviderConversationContext storedContext(const char* transcript, qint64 version = 2,
                                          const QString& providerID = QStringLiteral("openAI"))
{
    return ProviderConversationContext{version, providerID, "model-1", false, std::nullopt, QByteArray(transcript)};
}

// Small fixed times put history entries in a plain order without reading the clock.
Date at(double seconds)
{
    return Date::fromSecondsSinceReference(seconds);
}

// Makes a real PNG, because the attachment code replaces bytes it cannot read as an image with a
// note.
QByteArray pngImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes into bytes itself, so the array is filled once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ProviderConversationContext, ANormalTurnKeepsItsUserMessageAndEveryRound)
{
    std::vector<Json> list = messages(R"([
        {"role":"user","content":[{"type":"text","text":"earlier"}]},
        {"role":"assistant","content":[{"type":"text","text":"earlier answer"}]},
        {"role":"user","content":[{"type":"text","text":"Fix it","cache_control":{"type":"ephemeral"}}]},
        {"role":"assistant","content":[
            {"type":"openai_responses_item","item":{"type":"reasoning","summary":[{"text":"Plan A."},{"text":"Plan B."}]}},
            {"type":"tool_use","id":"c","name":"read_file","input":{}}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"c","content":"x"}]}])");

    // The start, 3, is the index of the turn's first assistant message. The user message just
    // before it, index 2, is taken along, which makes this version 2. The result is messages 2 to
    // 4 plus the closing answer, four in all; the earlier exchange stays out.
    const auto context = ProviderConversationTranscript::context(
        list, 3, finalRound(R"([{"type":"thinking","thinking":" Done thinking. ","signature":"s"},
                                {"type":"text","text":"Fixed."}])"),
        owner);

    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(context->version, 2);
    EXPECT_EQ(context->providerID, "openAI.chatgpt.abc123");
    EXPECT_EQ(context->modelID, "gpt-6-sol");
    EXPECT_TRUE(context->containsReasoning);
    // Reasoning is gathered from the rounds and the closing answer alike. Each piece is trimmed,
    // as " Done thinking. " shows, and a blank line separates the pieces.
    EXPECT_EQ(context->displayReasoning, "Plan A.\n\nPlan B.\n\nDone thinking.");
    // The cache mark is still there in the stored form; it is dropped only when the transcript is
    // read back.
    EXPECT_EQ(JsonText::parse(context->transcriptData), json(R"([
        {"role":"user","content":[{"type":"text","text":"Fix it","cache_control":{"type":"ephemeral"}}]},
        {"role":"assistant","content":[
            {"type":"openai_responses_item","item":{"type":"reasoning","summary":[{"text":"Plan A."},{"text":"Plan B."}]}},
            {"type":"tool_use","id":"c","name":"read_file","input":{}}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"c","content":"x"}]},
        {"role":"assistant","content":[{"type":"thinking","thinking":" Done thinking. ","signature":"s"},
                                       {"type":"text","text":"Fixed."}]}])"));
    // Parsing and writing the data again gives the same bytes, so it is stored in the compact
    // form.
    EXPECT_EQ(context->transcriptData, JsonText::compact(JsonText::parse(context->transcriptData)));
}

TEST(ProviderConversationContext, VersionOneTranscriptsAndTheClosingMessage)
{
    const std::vector<Json> list = messages(R"([{"role":"user","content":"u"},{"role":"assistant","content":"a"},
                                                {"role":"user","content":"continuation"}])");
    // Start 2 has an assistant message before it, so there is no prompt to take along and the
    // version is 1. The raw content is empty, so the message becomes the closing answer's text
    // block.
    auto context = ProviderConversationTranscript::context(list, 2, finalRound("[]", "Only text"), owner);
    ASSERT_TRUE(context.has_value());
    EXPECT_EQ(context->version, 1) << "an assistant message before the start";
    EXPECT_EQ(JsonText::parse(context->transcriptData), json(R"([{"role":"user","content":"continuation"},
        {"role":"assistant","content":[{"type":"text","text":"Only text"}]}])"));
    EXPECT_FALSE(context->containsReasoning);
    EXPECT_EQ(context->displayReasoning, std::nullopt);

    // Start 0 has nothing before it, which also gives version 1. The three messages and the
    // closing answer make four, and the closing answer is added even with no content and no
    // message.
    context = ProviderConversationTranscript::context(list, 0, finalRound("[]"), owner);
    EXPECT_EQ(context->version, 1);
    EXPECT_EQ(JsonText::parse(context->transcriptData).size(), 4u);
    EXPECT_EQ(JsonText::parse(context->transcriptData).back(), json(R"({"role":"assistant","content":[]})"));

    // Start 99 is brought down to 3, the list's length. The message before that is the user's
    // continuation, so it is taken along: version 2, with two messages.
    context = ProviderConversationTranscript::context(list, 99, finalRound("[]"), owner);
    EXPECT_EQ(context->version, 2) << "a start past the end is the end";
    EXPECT_EQ(JsonText::parse(context->transcriptData).size(), 2u);
}

TEST(ProviderConversationContext, ReasoningDetailsWithoutTextFallBackToThePlainReasoning)
{
    // An encrypted entry carries no text and a summary of spaces counts as none, so the plain
    // reasoning is used.
    EXPECT_EQ(ProviderConversationTranscript::displayReasoning(messages(R"([{"role":"assistant","content":[
        {"type":"openai_reasoning_details","details":[{"type":"reasoning.encrypted","data":"x"},{"summary":["  "]}]},
        {"type":"openai_reasoning","field":"reasoning","text":"Plain."}]}])")),
              "Plain.");
    // Once the details do hold text they win, even though the plain block comes first here; using
    // both would show the same thinking twice. The user message whose content is a bare string
    // must be passed over without failing.
    EXPECT_EQ(ProviderConversationTranscript::displayReasoning(messages(R"([{"role":"assistant","content":[
        {"type":"openai_reasoning","text":"Plain."},
        {"type":"openai_reasoning_details","details":[{"text":"Detailed."},{"summary":[{"text":"Summed."}]}]}]},
        {"role":"user","content":"no blocks"}])")),
              "Detailed.\n\nSummed.");
}

TEST(ProviderConversationContext, ATranscriptJsonCannotHoldIsNotKept)
{
    // The logger has to be in place before the call, or the event would not be captured.
    testsupport::ScopedCapturingLogger logger;
    std::vector<Json> list = messages(R"([{"role":"user","content":[{"type":"text","text":"x"}]}])");
    // JSON text cannot express infinity, so the value is set on the parsed object. The whole
    // context is then given up with one log event, rather than stored with a changed value.
    list[0]["content"][0]["weight"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ProviderConversationTranscript::context(list, 1, finalRound("[]"), owner), std::nullopt);
    ASSERT_EQ(logger->events().size(), 1);
    EXPECT_EQ(logger->events()[0].message, "Could not persist provider conversation context");
    EXPECT_EQ(logger->events()[0].field("provider"), "openAI");
}

TEST(ProviderConversationContext, ReadingBackDropsCacheMarksAndRefusesWhatItCannotUse)
{
    // Only the cache mark is removed. A key the code has no use for, such as extra, survives the
    // round trip.
    const auto restored = ProviderConversationTranscript::restoredTranscript(storedContext(R"([
        {"role":"user","content":[{"type":"text","text":"a","cache_control":{"type":"ephemeral"}},
                                  {"type":"tool_result","tool_use_id":"t"}]},
        {"role":"assistant","content":[{"type":"text","text":"b","extra":1}]}])"));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(Json(*restored), json(R"([
        {"role":"user","content":[{"type":"text","text":"a"},{"type":"tool_result","tool_use_id":"t"}]},
        {"role":"assistant","content":[{"type":"text","text":"b","extra":1}]}])"));

    // The version alone decides here: the same empty list is refused as version 3 and accepted as
    // version 1. An accepted empty list is a value, not nullopt.
    EXPECT_EQ(ProviderConversationTranscript::restoredTranscript(storedContext(R"([])", 3)), std::nullopt);
    EXPECT_TRUE(ProviderConversationTranscript::restoredTranscript(storedContext(R"([])", 1)).has_value());
    // An object instead of a list, a list item that is no object, text that is not JSON and empty
    // text are each refused without throwing.
    for (const char* broken : {"{}", "[1]", "not json", ""})
        EXPECT_EQ(ProviderConversationTranscript::restoredTranscript(storedContext(broken)), std::nullopt) << broken;
}

TEST(TurnUserMessage, TheRequestTextFramesThePromptAndEndsWithTheProjectContext)
{
    EXPECT_EQ(TurnUserMessage::requestText(QStringLiteral("Add a test"), QStringLiteral("CONTEXT")),
              "===== CURRENT REQUEST (THIS IS WHAT YOU NEED TO DO NOW) =====\nAdd a test\n"
              "===== END OF CURRENT REQUEST =====\n\nDiscovery guidance:\n- If information is missing, call the "
              "minimum required read/list tools immediately. Do not spend a full round planning the implementation "
              "before obtaining missing information.\n\nProject Context:\nCONTEXT");
    // With no prompt, the turn continues after the user's answers, so the request frame and the
    // discovery guidance are both left out. The project context still comes last.
    EXPECT_EQ(TurnUserMessage::requestText(std::nullopt, QStringLiteral("CONTEXT")),
              "Continue based on the user's responses above.\n\nProject Context:\nCONTEXT");
}

TEST(TurnUserMessage, AttachmentsComeFirstAndTheTextCarriesTheCacheMark)
{
    // The catalog entry must exist before buildMessages runs, since the turn itself names only a
    // provider and a model and says nothing about image input.
    ScopedHostedCatalog catalog(AIProvider::freeModels, "seeing", true);
    TurnUserMessage::TurnInputs turn;
    turn.prompt = QStringLiteral("Look");
    turn.projectContext = QStringLiteral("ctx");
    turn.provider = AIProvider::freeModels;
    turn.model = QStringLiteral("seeing");
    turn.contextScope = QStringLiteral("freeModels");
    turn.history = {ConversationEntry::userPrompt("Hi", at(1)), ConversationEntry::agentResponse("Hello", at(2))};
    // Five attachments take five different paths: a readable image, bytes that are no image, text
    // under another text type, a text type whose bytes are not UTF-8, and a PDF. With the prompt's
    // text they make the six blocks checked below.
    turn.attachments = {MessageAttachment::image(pngImage(40, 30)), MessageAttachment::image("not an image"),
                        MessageAttachment::document("# Notes\n", "text/markdown"),
                        MessageAttachment::document("\xff\xfe", "text/plain"),
                        MessageAttachment::document("%PDF", "application/pdf")};

    ::testing::internal::CaptureStdout();
    // Output is captured around this call alone, so that the log lines can be checked and nothing
    // else gets mixed in.
    const std::vector<Json> list = TurnUserMessage::buildMessages(turn);
    const std::string console = ::testing::internal::GetCapturedStdout();

    // Two messages come from the history and one is the new turn.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], json(R"({"role":"user","content":[{"type":"text","text":"Hi"}]})"));
    EXPECT_EQ(list[1], json(R"({"role":"assistant","content":[{"type":"text","text":"Hello"}]})"));
    const Json& blocks = list[2]["content"];
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[0]["type"], "image");
    EXPECT_EQ(blocks[0]["source"]["type"], "base64");
    EXPECT_EQ(blocks[0]["source"]["media_type"], "image/png");
    // The image is decoded and only its size compared, so the test does not depend on the exact
    // bytes sent.
    const QImage sent = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(blocks[0]["source"]["data"])));
    EXPECT_EQ(sent.size(), QSize(40, 30));
    // An unreadable image keeps its place as a note, so the model learns that something was
    // attached.
    EXPECT_EQ(blocks[1], json(R"json({"type":"text","text":"(An image could not be read, so it is not shown.)"})json"));
    // Markdown that is valid text is sent as text under text/plain, not under its own type.
    EXPECT_EQ(blocks[2], json(R"({"type":"document","source":{"type":"text","media_type":"text/plain","data":"# Notes\n"}})"));
    // The byte 0xff can't occur in UTF-8, so this file cannot go as JSON text and is sent as
    // base64 although its type is text/plain. Its two bytes, ff fe, encode to //4=.
    EXPECT_EQ(blocks[3], json(R"({"type":"document","source":{"type":"base64","media_type":"text/plain","data":"//4="}})"));
    EXPECT_EQ(blocks[4],
              json(R"({"type":"document","source":{"type":"base64","media_type":"application/pdf","data":"JVBERg=="}})"));
    // The prompt's text comes last and carries the cache mark, which covers the content up to and
    // including its block, attachments too.
    EXPECT_EQ(blocks[5], Json({{"type", "text"},
                               {"text", TurnUserMessage::requestText(QStringLiteral("Look"), "ctx")},
                               {"cache_control", {{"type", "ephemeral"}}}}));

    EXPECT_NE(console.find("Added 2 conversation history entries to API request\n"), std::string::npos);
    // Numbers start at 1 and run over images and documents together, which makes the PDF number 5.
    // The size is that of the attachment as given: "not an image" has 12 characters, and the line
    // appears although a note was sent in its place.
    EXPECT_NE(console.find("Added image attachment 2 to API request (12 bytes)\n"), std::string::npos);
    EXPECT_NE(console.find("Added document attachment 5 to API request (4 bytes, application/pdf)\n"),
              std::string::npos);
}

TEST(TurnUserMessage, AModelWithoutImageInputGetsTheNoteInstead)
{
    ScopedHostedCatalog catalog(AIProvider::premiumModels, "blind", false);
    ::testing::internal::CaptureStdout();
    // The second argument says whether images can be sent. With false, even a readable image turns
    // into a note, with different wording from the one for an unreadable image.
    const Json blocks = TurnUserMessage::attachmentBlocks({MessageAttachment::image(pngImage(8, 8))}, false);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(blocks, json(R"json([{"type":"text",
        "text":"(The image itself is not shown: the current model cannot be sent images.)"}])json"));
    // The check stops before the byte count, which depends on how the PNG was encoded.
    EXPECT_NE(console.find("Added image attachment 1 to API request ("), std::string::npos);
}

TEST(TurnUserMessage, HistoryReplaysStoredTranscriptsOfTheSameProvider)
{
    // The stored prompts read "P1 framed" and "P2 framed", the history entries just P1 and P2, so
    // the result shows which source was used.
    const char* firstTurn = R"([{"role":"user","content":[{"type":"text","text":"P1 framed"}]},
                                {"role":"assistant","content":[{"type":"text","text":"R1"}]}])";
    const char* secondTurn = R"([{"role":"user","content":[{"type":"text","text":"P2 framed",
                                                             "cache_control":{"type":"ephemeral"}}]},
                                 {"role":"assistant","content":[{"type":"text","text":"R2"}]}])";
    const std::vector<ConversationEntry> history{
        ConversationEntry::userPrompt("P1", at(1)), ConversationEntry::agentResponse("R1", at(2), storedContext(firstTurn)),
        ConversationEntry::userPrompt("P2", at(3)), ConversationEntry::agentResponse("R2", at(4), storedContext(secondTurn))};

    // A version 2 transcript holds its own prompt, so it replaces both the prompt entry and the
    // answer; keeping the entry would send the prompt twice. The cache mark on the second prompt
    // is gone as well.
    EXPECT_EQ(Json(TurnUserMessage::messagesFromHistory(history, "openAI")), json(R"([
        {"role":"user","content":[{"type":"text","text":"P1 framed"}]},
        {"role":"assistant","content":[{"type":"text","text":"R1"}]},
        {"role":"user","content":[{"type":"text","text":"P2 framed"}]},
        {"role":"assistant","content":[{"type":"text","text":"R2"}]}])"));

    // The contexts were stored for openAI, so for freeModels each turn is rebuilt from the plain
    // text of its entries.
    EXPECT_EQ(Json(TurnUserMessage::messagesFromHistory(history, "freeModels")), json(R"([
        {"role":"user","content":[{"type":"text","text":"P1"}]},
        {"role":"assistant","content":[{"type":"text","text":"R1"}]},
        {"role":"user","content":[{"type":"text","text":"P2"}]},
        {"role":"assistant","content":[{"type":"text","text":"R2"}]}])"))
        << "after a switch of provider the transcripts are not the new provider's";

    // The first transcript is version 1, so the prompt entry P1 stays in front of it and two user
    // messages follow each other. In the second turn the empty prompt adds nothing, and the
    // unreadable transcript gives way to the answer's text, R2.
    const std::vector<ConversationEntry> versionOne{
        ConversationEntry::userPrompt("P1", at(1)), ConversationEntry::agentResponse("R1", at(2), storedContext(firstTurn, 1)),
        ConversationEntry::userPrompt("", at(3)), ConversationEntry::agentResponse("R2", at(4), storedContext("broken"))};
    EXPECT_EQ(Json(TurnUserMessage::messagesFromHistory(versionOne, "openAI")), json(R"([
        {"role":"user","content":[{"type":"text","text":"P1"}]},
        {"role":"user","content":[{"type":"text","text":"P1 framed"}]},
        {"role":"assistant","content":[{"type":"text","text":"R1"}]},
        {"role":"assistant","content":[{"type":"text","text":"R2"}]}])"))
        << "a version 1 transcript does not hold its prompt; an unreadable one falls back to the text";
}

TEST(TurnUserMessage, HistoryStartsAtTheLastCompactionAndAnswersCards)
{
    Card question{"card-1", Card::CardType{}, "Which color?", std::nullopt, std::nullopt};
    // Nine entries come down to three messages. What precedes the last compaction is dropped, the
    // first summary included, and the summary kept is trimmed. Of the cards only the one with both
    // true and a text, Blue, counts: true without a text adds nothing, nor does false with Red.
    // The empty answer is skipped, and P gives way to the transcript that holds it.
    const std::vector<ConversationEntry> history{
        ConversationEntry::userPrompt("old", at(1)),
        ConversationEntry::compaction("first summary", at(2)),
        ConversationEntry::compaction("\n second summary \n", at(3)),
        ConversationEntry::formCard(question, at(4), true, QStringLiteral("Blue")),
        ConversationEntry::formCard(question, at(5), true),
        ConversationEntry::formCard(question, at(6), false, QStringLiteral("Red")),
        ConversationEntry::agentResponse("", at(7)),
        ConversationEntry::userPrompt("P", at(8)),
        ConversationEntry::agentResponse("R", at(9), storedContext(R"([{"role":"user","content":"P framed"}])")),
    };
    EXPECT_EQ(Json(TurnUserMessage::messagesFromHistory(history, "openAI")),
              Json::array({Json{{"role", "user"},
                                {"content", Json::array({Json{{"type", "text"},
                                                              {"text", ContextCompaction::summaryFraming("second summary")}}})}},
                           json(R"({"role":"user","content":[{"type":"text","text":"Answer to 'Which color?': Blue"}]})"),
                           json(R"({"role":"user","content":"P framed"})")}));

    // Here the entry just before the transcript is a compaction, not a prompt, and it is replaced
    // in the same way.
    const std::vector<ConversationEntry> compactedThenReplayed{
        ConversationEntry::compaction("", at(1)),
        ConversationEntry::agentResponse("R", at(2), storedContext(R"([{"role":"user","content":"framed"}])"))};
    EXPECT_EQ(Json(TurnUserMessage::messagesFromHistory(compactedThenReplayed, "openAI")),
              json(R"([{"role":"user","content":"framed"}])"))
        << "a compaction right before a transcript that holds its prompt gives nothing, like a prompt";
    // For another provider the transcript can't be used, so nothing replaces the compaction: its
    // framed summary and the answer's text are both sent.
    EXPECT_EQ(Json(TurnUserMessage::messagesFromHistory(compactedThenReplayed, "other")),
              Json::array({Json{{"role", "user"},
                                {"content", Json::array({Json{{"type", "text"},
                                                              {"text", ContextCompaction::summaryFraming("")}}})}},
                           json(R"({"role":"assistant","content":[{"type":"text","text":"R"}]})")}))
        << "an empty summary is still framed";
}

// GoogleTest makes a new fixture object for each test, so several tests can create a folder called
// App without meeting each other's files.
class ScopeDescriptionTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder folder;

    QString path(const QString& relative) const { return folder.filePath(relative); }
};

TEST_F(ScopeDescriptionTest, ChatsWithoutAProject)
{
    // The cases here vary two things: whether the chat has a scratchpad, and whether its file
    // tools reach the whole computer, the last argument of AgentScope.
    EXPECT_EQ(ScopeDescription::description(AgentScope()),
              "This chat is not in a project yet, so no file or git tool can do anything until it is. The app's "
              "section on projects says how a chat gets one.\n");
    const QString scratchpad = folder.makeFolder("Scratch");
    // Tools that are confined see the scratchpad under the short name /scratchpad, so its real
    // path does not appear in the text.
    EXPECT_EQ(ScopeDescription::description(AgentScope(std::nullopt, {}, scratchpad, false)),
              "This chat is not in a project yet, so no git tool can do anything until it is, and the file tools "
              "reach only the chat's scratchpad, /scratchpad: a folder of its own outside every project, where "
              "relative paths go too. The app's section on projects says how a chat gets one.\n");
    // Tools that reach every path are given the scratchpad's real path instead of the short name.
    EXPECT_EQ(ScopeDescription::description(AgentScope(std::nullopt, {}, scratchpad, true)),
              "This chat is not in a project yet, so no git tool can do anything until it is. The file tools reach "
              "every file on this computer by its path, absolute or from ~. Relative paths go to the chat's "
              "scratchpad, "
                  + scratchpad
                  + ": a folder of its own outside every project, for scratch work. The app's section on projects "
                    "says how a chat gets one.\n");
    EXPECT_EQ(ScopeDescription::description(AgentScope(std::nullopt, {}, std::nullopt, true)),
              "This chat is not in a project yet, so no git tool can do anything until it is. The file tools reach "
              "every file on this computer by its path, absolute or from ~. The app's section on projects says how "
              "a chat gets one.\n");

    const ProjectContextManager projectContext;
    EXPECT_EQ(ScopeDescription::projectContextText(AgentScope(std::nullopt, {}, scratchpad, false), projectContext),
              ScopeDescription::description(AgentScope(std::nullopt, {}, scratchpad, false)))
        << "no project texts without a project";
}

TEST_F(ScopeDescriptionTest, ARootThatIsOneRepositoryNeedsNoDescription)
{
    const QString root = testsupport::initRepository(folder, "App");
    folder.writeFile("App/main.swift", "print(1)\n");
    folder.writeFile("App/README.md", "# App\n");
    const AgentScope scope(root);
    // The root is the repository, so there is nothing to explain and the description is empty.
    EXPECT_EQ(ScopeDescription::description(scope), "");

    const ProjectContextManager projectContext;
    const QString text = ScopeDescription::projectContextText(scope, projectContext);
    // The empty description adds no line of its own: the text starts directly with the file tree.
    EXPECT_EQ(text, projectContext.fileTree(scope) + "\n" + projectContext.projectContext(scope));
    EXPECT_TRUE(text.contains("main.swift"));
    EXPECT_TRUE(text.contains("# App"));
}

// A README and the instructions that hold a secret the app keeps (a key
// pasted into them) reach every request masked, as a read of them would.
TEST_F(ScopeDescriptionTest, AHeldSecretInTheAnchorAndInstructionFilesIsMasked)
{
    // The random part makes a new key on each run, so a match can't come from a value used
    // elsewhere.
    const QString key = QStringLiteral("sk-proj-anchored-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The key must be known before the context text is built, since masking goes by remembered
    // values.
    SecretValues::remember(key);
    const QString root = testsupport::initRepository(folder, "App");
    folder.writeFile("App/README.md", ("Run with OPENAI_API_KEY=" + key + "\n").toUtf8());
    // The fixed prefix has 17 characters, so the first 20 take in three of the random ones. A
    // piece of the key this long has to be masked as well, not just the whole key.
    folder.writeFile("App/AGENTS.md", ("Use the key " + key.left(20) + " for tests.\n").toUtf8());

    // The instructions are shown to a chat that reaches every path.
    const AgentScope everywhere(root, {}, std::nullopt, true);
    const QString text = ScopeDescription::projectContextText(everywhere, ProjectContextManager());
    EXPECT_TRUE(text.contains("OPENAI_API_KEY=<redacted>")) << text.toStdString();
    EXPECT_TRUE(text.contains("Use the key <redacted> for tests.")) << text.toStdString();
    // Not even the first 12 characters, sk-proj-anch, may remain, which rules out masking that
    // leaves the start of the key readable.
    EXPECT_FALSE(text.contains(key.left(12)));
}

TEST_F(ScopeDescriptionTest, AFolderOfRepositoriesAndItsScratchpad)
{
    const QString root = folder.makeFolder("Work");
    testsupport::initRepository(folder, "Work/api");
    testsupport::initRepository(folder, "Work/web");
    // A plain folder next to the repositories; it must not turn up in the list of repositories.
    folder.makeFolder("Work/docs");
    EXPECT_EQ(ScopeDescription::description(AgentScope(root)),
              "The project's folder is not a repository itself. These top-level folders are separate git "
              "repositories: api, web. Pass repository to git and GitHub tools.\n");

    const QString scratchpad = folder.makeFolder("Pad");
    // The scratchpad adds a paragraph after the repository text. The real folder is called Pad,
    // but the text uses the short name because these tools are confined.
    EXPECT_EQ(ScopeDescription::description(AgentScope(root, {}, scratchpad, false)),
              "The project's folder is not a repository itself. These top-level folders are separate git "
              "repositories: api, web. Pass repository to git and GitHub tools.\n"
              "The chat also has a scratchpad, /scratchpad: a folder of its own outside every project, for what is "
              "not part of the project, such as scripts to run and notes. The file tools name its files "
              "/scratchpad/<path>.\n");
}

TEST_F(ScopeDescriptionTest, UsedFoldersAreNamedByTheirLayout)
{
    const QString root = testsupport::initRepository(folder, "App");
    const QString plain = folder.makeFolder("Assets");
    const QString library = testsupport::initRepository(folder, "Library");
    // Shared is not a repository itself but holds one, a different case from Library, which is
    // one.
    const QString shared = folder.makeFolder("Shared");
    testsupport::initRepository(folder, "Shared/one");

    // Confined tools reach the used folders through ../, so that is how they are named. The
    // closing list holds what can be passed as repository: the root as a dot, Library, and the
    // repository inside Shared. Assets is missing from it because it holds none.
    EXPECT_EQ(ScopeDescription::description(AgentScope(root, {plain, library, shared}, std::nullopt, false)),
              "This chat's project folder is the root. It also uses the folders of other projects, reached through "
              "../: ../Assets (a folder, not a git repository), ../Library (a git repository), ../Shared (a folder "
              "holding the git repositories one). Pass repository to git and GitHub tools: ., ../Library, "
              "../Shared/one.\n");

    // With every path in reach, the used folder is named by its full path. The two dots at the end
    // are the root's name, a dot, followed by the full stop.
    EXPECT_EQ(ScopeDescription::description(AgentScope(root, {plain}, std::nullopt, true)),
              "This chat's project folder, the root, is " + root
                  + ". Relative paths start there; the file tools reach any other file on this computer by its path, "
                    "absolute or from ~.\nThis chat's project folder is the root. It also uses the folders of other "
                    "projects, by their paths: "
                  + plain + " (a folder, not a git repository). Pass repository to git and GitHub tools: ..\n");
}

TEST_F(ScopeDescriptionTest, ARootInsideALargerRepositoryNamesIt)
{
    const QString top = testsupport::initRepository(folder, "Mono");
    // The root is two levels below the repository's top folder and has no repository of its own.
    const QString root = folder.makeFolder("Mono/apps/site");
    // The path given for the folder is the root's path relative to the top: Mono/apps/site inside
    // Mono is apps/site/.
    EXPECT_EQ(ScopeDescription::description(AgentScope(root, {}, std::nullopt, true)),
              "This chat's project folder, the root, is " + root
                  + ". Relative paths start there; the file tools reach any other file on this computer by its path, "
                    "absolute or from ~. The folder is part of the git repository "
                  + top
                  + ", where it is apps/site/: the git and GitHub tools work on that repository when no repository "
                    "is named, their paths relative to its root.\n");
    // The same folder with confined tools gives an empty description, because the last argument
    // defaults to a scope that does not reach every path.
    EXPECT_EQ(ScopeDescription::description(AgentScope(root)), "") << "confined tools are not told about it";
}
