/*
 * Turns small JSON conversations into transcripts and compares the resulting flat list of items:
 * messages, reasoning, assistant text and tool calls with their results. Input arrives as raw
 * message data, as a checkpoint with a pending answer, or as a provider context, and all three end
 * in the same kind of list. Tool results sit in a later user message than their calls, so many
 * tests are about pairing the two. The rules for joining streamed reasoning pieces are tested
 * directly through joinFragments and reasoningTexts. Malformed input is mixed in throughout and
 * has to cost only content, never a failure.
 */
#include "Agents/AgentTranscript.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

using Item = AgentTranscript::Item;
using ToolResult = AgentTranscript::ToolResult;

AgentTranscript transcriptOf(const char* messagesJson)
{
    return AgentTranscript::fromMessagesData(QByteArray(messagesJson));
}

QByteArray base64(const char* bytes)
{
    return QByteArray(bytes).toBase64();
}

// The tool result of the only call of a one-call exchange whose user
// message answers with the given tool_result block.
std::optional<ToolResult> resultFor(const Json& toolResultBlock)
{
    const Json messages = Json::array({
        {{"role", "assistant"},
         {"content", Json::array({{{"type", "tool_use"}, {"id", "t1"}, {"name", "read_file"}, {"input", Json::object()}}})}},
        {{"role", "user"}, {"content", Json::array({toolResultBlock})}},
    });
    const AgentTranscript transcript = AgentTranscript::fromMessagesData(JsonText::compact(messages));
    // Anything but a single call gives nullopt, as does a call left without a result, so callers
    // assert on the optional before they read it.
    if (transcript.items().size() != 1 || !transcript.items()[0].call)
        return std::nullopt;
    return transcript.items()[0].call->result;
}

Json toolResultBlock(Json content, Json isError = Json())
{
    Json block = {{"type", "tool_result"}, {"tool_use_id", "t1"}, {"content", std::move(content)}};
    // A null isError leaves the key out altogether, which lets the cases tell an absent flag from
    // an explicit false.
    if (!isError.is_null())
        block["is_error"] = std::move(isError);
    return block;
}

// Items that are not calls are skipped, so positions here count calls and not transcript items.
std::vector<QString> invocationIDsOf(const AgentTranscript& transcript)
{
    std::vector<QString> identifiers;
    for (const Item& item : transcript.items()) {
        if (item.call)
            identifiers.push_back(item.call->tool.invocationID);
    }
    return identifiers;
}

// Twenty pieces that put joinFragments in repair mode: ten lone line breaks,
// each followed by a piece that brings its own space.
QStringList repairingPrefix()
{
    QStringList fragments;
    for (int index = 0; index < 10; ++index)
        fragments << QStringLiteral("\n") << QStringLiteral(" w");
    return fragments;
}

// What the prefix becomes once repaired: the ten line breaks are gone and the pieces keep their
// own spaces, so nothing else is inserted.
QString repairedPrefix()
{
    return QStringLiteral(" w").repeated(10);
}

} // namespace

TEST(AgentTranscript, ToolResultPrefixesWinOverTheErrorFlag)
{
    struct Case {
        Json content;
        Json isError;
        bool success;
        QString text;
    };
    // A leading "SUCCESS: " or "ERROR: " decides the outcome and is cut from the text, whatever
    // the flag says. Otherwise only a boolean true means failure: the string "true" is ignored.
    // The space belongs to the prefix, so "SUCCESS:no space" stays whole and its flag makes it a
    // failure.
    const std::vector<Case> cases = {
        {"SUCCESS: Wrote 3 files", true, true, "Wrote 3 files"},
        {"ERROR: No such file", Json(), false, "No such file"},
        {"ERROR: No such file", false, false, "No such file"},
        {"Permission denied", true, false, "Permission denied"},
        {"Listed 2 files", false, true, "Listed 2 files"},
        {"Listed 2 files", Json(), true, "Listed 2 files"},
        {"Listed 2 files", "true", true, "Listed 2 files"},
        {"SUCCESS:no space", true, false, "SUCCESS:no space"},
        {"", Json(), true, ""},
    };
    for (const Case& test : cases) {
        const std::optional<ToolResult> result = resultFor(toolResultBlock(test.content, test.isError));
        ASSERT_TRUE(result) << test.content.dump();
        EXPECT_EQ(result->success, test.success) << test.content.dump() << " " << test.isError.dump();
        EXPECT_EQ(result->text, test.text);
        EXPECT_TRUE(result->images.empty());
    }
}

TEST(AgentTranscript, ToolResultContentGivesTextsAndDecodedImages)
{
    // Two texts and two images are usable here. Dropped are the image with undecodable data, the
    // one whose data is outside "source", the text holding a number and the block without a type.
    // The last image has no source type and is still accepted.
    const Json blocks = Json::array({
        {{"type", "text"}, {"text", "SUCCESS: first"}},
        {{"type", "image"}, {"source", {{"type", "base64"}, {"data", base64("png-bytes").toStdString()}}}},
        {{"type", "image"}, {"source", {{"data", "not base64!"}}}},
        {{"type", "image"}, {"data", base64("misplaced").toStdString()}},
        {{"type", "text"}, {"text", 7}},
        {{"text", "untyped"}},
        {{"type", "text"}, {"text", "second"}},
        {{"type", "image"}, {"source", {{"data", base64("jpeg-bytes").toStdString()}}}},
    });
    const std::optional<ToolResult> result = resultFor(toolResultBlock(blocks, true));
    ASSERT_TRUE(result);
    // The prefix is cut from the first text and overrides the error flag passed as true; the
    // remaining texts are joined by a single newline.
    EXPECT_EQ(*result, (ToolResult{true, "first\nsecond", {QByteArray("png-bytes"), QByteArray("jpeg-bytes")}}));

    // A content of another shape, or a mixed array, gives nothing.
    EXPECT_EQ(resultFor(toolResultBlock(Json::array({{{"type", "text"}, {"text", "x"}}, "y"}))),
              (ToolResult{true, "", {}}));
    EXPECT_EQ(resultFor(toolResultBlock(42)), (ToolResult{true, "", {}}));
}

TEST(AgentTranscript, OtherMessagesKeepTheirNonBlankTexts)
{
    // Each user, system, role-less or oddly typed role entry can give at most one message. Its
    // non-blank texts are joined by an empty line and not trimmed, which is why the space before
    // "With" and the final newline survive. Entries holding only a tool result, a mixed array, a
    // number or no content at all add no item.
    const AgentTranscript transcript = transcriptOf(R"([
        {"role": "user", "content": [{"type": "text", "text": "Build a timer."},
                                     {"type": "text", "text": "  \n "},
                                     {"type": "image", "source": {"data": "AAAA"}},
                                     {"type": "text", "text": " With a reset button.\n"}]},
        {"role": "user", "content": [{"type": "tool_result", "tool_use_id": "x", "content": "ok"}]},
        {"role": "system", "content": "Be brief."},
        {"content": "No role."},
        {"role": 5, "content": [{"type": "text", "text": "Odd role."}]},
        {"role": "user", "content": [{"type": "text", "text": "mixed"}, "array"]},
        {"role": "user", "content": 12},
        {"role": "user"}
    ])");
    EXPECT_EQ(transcript.items(), (std::vector<Item>{
                                      Item::message("Build a timer.\n\n With a reset button.\n"),
                                      Item::message("Be brief."),
                                      Item::message("No role."),
                                      Item::message("Odd role."),
                                  }));
}

TEST(AgentTranscript, AssistantBlocksBecomeItemsInOrder)
{
    // Blank thinking and blank text are both dropped, but only thinking is trimmed: the reply
    // keeps its leading spaces and newline. Blocks of a type that is redacted or not a string
    // leave no item. The result text has "error:" after its prefix, and just the prefix may be
    // removed.
    const AgentTranscript transcript = transcriptOf(R"([
        {"role": "user", "content": "Fix the build."},
        {"role": "assistant", "content": [
            {"type": "thinking", "thinking": "  Look at the log first.\n"},
            {"type": "thinking", "thinking": " \n"},
            {"type": "text", "text": "  Reading the log.\n"},
            {"type": "text", "text": "\n\n"},
            {"type": "tool_use", "id": "toolu_1", "name": "read_file", "input": {"path": "build.log"}},
            {"type": "redacted_thinking", "data": "xyz"},
            {"type": 3, "text": "typed oddly"},
            {"type": "tool_use", "name": "list_files", "input": "not an object"}
        ]},
        {"role": "user", "content": [
            {"type": "tool_result", "tool_use_id": "toolu_1", "content": "SUCCESS: error: missing semicolon"}
        ]}
    ])");

    AgentTool readFile{"read_file", Json{{"path", "build.log"}}, QStringLiteral("toolu_1"), "toolu_1"};
    // Input that is not an object becomes an empty one. The call has no id, and four items precede
    // it (message, reasoning, text, call), so it is named "call-4".
    AgentTool listFiles{"list_files", Json::object(), std::nullopt, "call-4"};
    EXPECT_EQ(transcript.items(), (std::vector<Item>{
                                      Item::message("Fix the build."),
                                      Item::reasoning("Look at the log first."),
                                      Item::text("  Reading the log.\n"),
                                      Item::toolCall({readFile, ToolResult{true, "error: missing semicolon", {}}}),
                                      Item::toolCall({listFiles, std::nullopt}),
                                  }));
}

TEST(AgentTranscript, ResultsPairByIdentifierFirstAndByOrderSecond)
{
    // Results for b and a arrive in swapped order and go to their calls by id. The two left over,
    // one with an unknown id and one with none, then fill the still open calls in order: "third",
    // and "fourth" even though it has an id of its own. The last call has no message after it and
    // stays open.
    const AgentTranscript transcript = transcriptOf(R"([
        {"role": "assistant", "content": [
            {"type": "tool_use", "id": "a", "name": "first", "input": {}},
            {"type": "tool_use", "id": "b", "name": "second", "input": {}},
            {"type": "tool_use", "name": "third", "input": {}},
            {"type": "tool_use", "id": "z", "name": "fourth", "input": {}}
        ]},
        {"role": "user", "content": [
            {"type": "tool_result", "tool_use_id": "b", "content": "for b"},
            {"type": "tool_result", "tool_use_id": "a", "content": "for a"},
            {"type": "tool_result", "tool_use_id": "other", "content": "third by order"},
            {"type": "tool_result", "content": "fourth by order"}
        ]},
        {"role": "assistant", "content": [
            {"type": "tool_use", "id": "c", "name": "unanswered", "input": {}}
        ]}
    ])");
    std::vector<QString> resultTexts;
    for (const Item& item : transcript.items()) {
        // Stops the test before an item without a call is dereferenced on the next line.
        ASSERT_TRUE(item.call);
        resultTexts.push_back(item.call->result ? item.call->result->text : QStringLiteral("<none>"));
    }
    EXPECT_EQ(resultTexts, (std::vector<QString>{"for a", "for b", "third by order", "fourth by order", "<none>"}));

    // A call without an id is numbered by the items built before it.
    EXPECT_EQ(invocationIDsOf(transcript), (std::vector<QString>{"a", "b", "call-2", "z", "c"}));
}

TEST(AgentTranscript, UserTextBetweenToolResultsIsItsOwnMessage)
{
    const AgentTranscript transcript = transcriptOf(R"([
        {"role": "assistant", "content": [{"type": "tool_use", "id": "a", "name": "ask", "input": {}}]},
        {"role": "user", "content": [{"type": "tool_result", "tool_use_id": "a", "content": "yes"},
                                     {"type": "text", "text": "Go on."}]}
    ])");
    // The size is asserted first because the lines below index both items. The result itself makes
    // no item; it is folded into the call, and the text after it stands alone.
    ASSERT_EQ(transcript.items().size(), 2u);
    EXPECT_EQ(transcript.items()[0].call->result->text, QStringLiteral("yes"));
    EXPECT_EQ(transcript.items()[1], Item::message("Go on."));
}

TEST(AgentTranscript, ResultsComeOnlyFromAFollowingUserMessage)
{
    // The id matches, but the message in between has the role "tool", so its result is neither
    // attached to the first call nor shown as an item. The second call is followed by nothing.
    const AgentTranscript transcript = transcriptOf(R"([
        {"role": "assistant", "content": [{"type": "tool_use", "id": "a", "name": "x", "input": {}}]},
        {"role": "tool", "content": [{"type": "tool_result", "tool_use_id": "a", "content": "ignored"}]},
        {"role": "assistant", "content": [{"type": "tool_use", "id": "b", "name": "y", "input": {}}]}
    ])");
    ASSERT_EQ(transcript.items().size(), 2u);
    EXPECT_EQ(transcript.items()[0].call->result, std::nullopt);
    EXPECT_EQ(transcript.items()[1].call->result, std::nullopt);
}

TEST(AgentTranscript, OpenAIReasoningForms)
{
    // The two pieces with index 0 are glued to "Hello", one taken from "summary" and one from
    // "text". Index 1 starts a new paragraph, and the encrypted entry offers no readable text.
    const char* detailsWithText = R"({"type": "openai_reasoning_details", "details": [
        {"type": "reasoning.summary", "index": 0, "summary": "Hel"},
        {"type": "reasoning.summary", "index": 0, "text": "lo"},
        {"type": "reasoning.summary", "index": 1, "summary": [{"text": "World"}]},
        {"type": "reasoning.encrypted", "data": "opaque"}
    ]})";
    const char* blankDetails = R"({"type": "openai_reasoning_details", "details": [{"type": "x", "text": "  "}]})";
    const char* plain = R"({"type": "openai_reasoning", "text": "  Plain reasoning. "})";
    const char* responsesItem = R"({"type": "openai_responses_item", "item": {"type": "reasoning",
        "summary": [{"type": "summary_text", "text": "Step one."}, {"text": 4}, {"text": "Step two."}]}})";
    const char* otherItem = R"({"type": "openai_responses_item", "item": {"type": "message", "summary": [{"text": "no"}]}})";
    const char* mixedSummary = R"({"type": "openai_responses_item", "item": {"type": "reasoning", "summary": [{"text": "no"}, "x"]}})";

    // Splices the blocks as raw text into a single assistant message, so each one must be valid
    // JSON by itself; a broken block would spoil the whole conversation.
    const auto assistant = [](std::initializer_list<const char*> blocks) {
        QByteArray json = R"([{"role": "assistant", "content": [)";
        bool first = true;
        for (const char* block : blocks) {
            json += first ? "" : ",";
            json += block;
            first = false;
        }
        return AgentTranscript::fromMessagesData(json + "]}]").items();
    };

    // Details that carry text replace the plain reasoning, so the same thought is not shown twice.
    EXPECT_EQ(assistant({plain, detailsWithText}), (std::vector<Item>{Item::reasoning("Hello\n\nWorld")}));
    // Blank details do not suppress the plain form, which is then used with its outer spaces
    // trimmed.
    EXPECT_EQ(assistant({plain, blankDetails}), (std::vector<Item>{Item::reasoning("Plain reasoning.")}));
    // Only items of type "reasoning" count. The numeric text inside the first summary is skipped
    // alone, whereas a summary mixing objects and strings is rejected as a whole.
    EXPECT_EQ(assistant({responsesItem, otherItem, mixedSummary}),
              (std::vector<Item>{Item::reasoning("Step one.\n\nStep two.")}));
}

TEST(AgentTranscript, ReasoningDetailsGroupByTypeIndexAndId)
{
    const auto text = [](const char* details) {
        const QByteArray json = QByteArray(R"([{"role": "assistant", "content": [{"type": "openai_reasoning_details", "details": )")
                                + details + "}]}]";
        const auto items = AgentTranscript::fromMessagesData(json).items();
        return items.empty() ? QStringLiteral("<none>") : items[0].content;
    };
    // Missing types match each other; an index or id only separates when both carry one.
    EXPECT_EQ(text(R"([{"text": "a"}, {"index": 3, "text": "b"}, {"id": "r1", "text": "c"}])"), QStringLiteral("abc"));
    // A type differs from index and id here: a missing one does not match a present one, so the
    // pieces become two paragraphs.
    EXPECT_EQ(text(R"([{"type": "t", "text": "a"}, {"text": "b"}])"), QStringLiteral("a\n\nb"));
    // A type that is not a string counts as missing, and both pieces match again.
    EXPECT_EQ(text(R"([{"type": 1, "text": "a"}, {"text": "b"}])"), QStringLiteral("ab"));
    EXPECT_EQ(text(R"([{"id": "r1", "text": "a"}, {"id": "r2", "text": "b"}])"), QStringLiteral("a\n\nb"));
    // The fractional index is treated as no index, so it cannot separate the piece from index 0.
    EXPECT_EQ(text(R"([{"index": 0, "text": "a"}, {"index": 0.5, "text": "b"}])"), QStringLiteral("ab"));
    // The blank piece with index 1 joins " a", which has no index. Index 2 then differs from 1 and
    // opens a new group, and each group is trimmed before the empty line is put between them.
    EXPECT_EQ(text(R"([{"text": " a"}, {"index": 1, "text": " "}, {"index": 2, "text": "b "}])"),
              QStringLiteral("a\n\nb"));
    // One entry that is not an object discards the whole list, including the valid text before it.
    EXPECT_EQ(text(R"([{"text": "a"}, 5])"), QStringLiteral("<none>"));
    EXPECT_EQ(text(R"({"text": "a"})"), QStringLiteral("<none>"));
}

TEST(AgentTranscript, ReasoningTextsOfADetail)
{
    struct Case {
        const char* detail;
        QStringList expected;
    };
    // "text" comes before "summary", and an empty string directly in either gives nothing. Inside
    // a summary array of objects an empty text is kept as an entry, while an object without text
    // is skipped. An array has to be all objects or all strings; a mixture yields nothing.
    const std::vector<Case> cases = {
        {R"({"text": "thought", "summary": "short"})", {"thought", "short"}},
        {R"({"text": "", "summary": ""})", {}},
        {R"({"summary": [{"text": "one"}, {"text": ""}, {"type": "x"}, {"text": "two"}]})", {"one", "", "two"}},
        {R"({"summary": ["one", "two"]})", {"one", "two"}},
        {R"({"summary": ["one", {"text": "two"}]})", {}},
        {R"({"summary": []})", {}},
        {R"({"text": 5, "summary": 7, "encrypted_content": "opaque"})", {}},
        {R"("not an object")", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AgentTranscript::reasoningTexts(Json::parse(test.detail)), test.expected) << test.detail;
}

TEST(AgentTranscript, JoinFragmentsRepairsOnlyWhenLineBreaksAreStreamNoise)
{
    // Nine pairs and a final line break make nineteen pieces, one short of the twenty that the
    // repairing prefix has. Ten of them are line breaks, yet the text is joined unchanged.
    QStringList nineteen;
    for (int index = 0; index < 9; ++index)
        nineteen << QStringLiteral("\n") << QStringLiteral(" word");
    nineteen << QStringLiteral("\n");
    EXPECT_EQ(AgentTranscript::joinFragments(nineteen), nineteen.join(QString()));

    // Ten line breaks among thirty pieces, exactly a third, still lead to repair.
    QStringList thirty = repairingPrefix();
    for (int index = 0; index < 10; ++index)
        thirty << QStringLiteral("x");
    EXPECT_EQ(AgentTranscript::joinFragments(thirty), repairedPrefix() + QStringLiteral("x").repeated(10));

    // Nine line-break pieces among thirty are the writer's own.
    QStringList fewBreaks = thirty;
    // Replacing one line break leaves the number of pieces at thirty, so the changed outcome is
    // due to the line breaks alone.
    fewBreaks[0] = QStringLiteral("y");
    EXPECT_EQ(AgentTranscript::joinFragments(fewBreaks), fewBreaks.join(QString()));

    // Line breaks that mostly start lines (no space follows) are kept too.
    QStringList breaksBeforeWords;
    for (int index = 0; index < 10; ++index)
        breaksBeforeWords << QStringLiteral("\n") << QStringLiteral("word");
    EXPECT_EQ(AgentTranscript::joinFragments(breaksBeforeWords), breaksBeforeWords.join(QString()));

    EXPECT_EQ(AgentTranscript::joinFragments({}), QString());
}

TEST(AgentTranscript, RepairRestoresSpacesAfterSentencesButNotInsideNumbers)
{
    struct Case {
        QStringList probe;
        QString expected;
    };
    // A dropped line break leaves a space only after a sentence end and only if the next piece
    // needs one: not before " Next", not before ")", and not at the very end. "3." followed by
    // "14" is a number and stays closed, also with Arabic digits, but "2." followed by a letter
    // gets its space. Line separators inside a piece go too: " \n\t" shrinks to a space and a tab,
    // which already separates the words.
    const std::vector<Case> cases = {
        {{"Done.", "\n", "Next"}, "Done. Next"},
        {{"Done.", "\n", " Next"}, "Done. Next"},
        {{"word", "\n", "next"}, "wordnext"},
        {{"Why?", "\r\n", "Because"}, "Why? Because"},
        {{"Note:", "\n", ")"}, "Note:)"},
        {{"Pi is 3.", "\n", "14"}, "Pi is 3.14"},
        {{"Arabic ٣.", "\n", "٤"}, "Arabic ٣.٤"},
        {{"Step 2.", "\n", "Then"}, "Step 2. Then"},
        {{"a\u2028b.", " \n\t", "c"}, "ab. \tc"},
        {{"End.", "\n"}, "End."},
    };
    for (const Case& test : cases) {
        // The prefix alone triggers repair and has a known result, so each short probe is judged
        // only by what follows it.
        EXPECT_EQ(AgentTranscript::joinFragments(repairingPrefix() + test.probe), repairedPrefix() + test.expected)
            << test.probe.join(u'|').toStdString();
    }

    // With nothing before the full stop, a following digit still gets its space.
    QStringList leadingStop = {".", "\n", "5"};
    for (int index = 0; index < 10; ++index)
        leadingStop << QStringLiteral("\n") << QStringLiteral(" w");
    EXPECT_EQ(AgentTranscript::joinFragments(leadingStop), QStringLiteral(". 5") + repairedPrefix());
}

TEST(AgentTranscript, CheckpointAppendsThePendingAnswerWithFinishedCalls)
{
    // The pending answer is held apart from the finished messages, so its blocks must be appended
    // after them and its calls matched against the list of finished invocations.
    AgentLoopCheckpoint checkpoint;
    checkpoint.messagesData = R"([{"role": "user", "content": "Add a chart."}])";
    checkpoint.pendingAssistantContentData = QByteArray(R"([
        {"type": "text", "text": "Looking around."},
        {"type": "tool_use", "id": "toolu_9", "name": "screenshot", "input": {}},
        {"type": "tool_use", "name": "list_files", "input": {"path": "."}},
        {"type": "tool_use", "id": "toolu_11", "name": "build", "input": {}}
    ])");
    CompletedToolInvocation screenshot;
    screenshot.invocationID = "toolu_9";
    // Index 5 lies past the three pending calls, yet the result has to land on "toolu_9": the
    // index does not decide here.
    screenshot.toolIndex = 5;
    screenshot.toolName = "screenshot";
    screenshot.toolUseId = "toolu_9";
    screenshot.success = true;
    screenshot.message = "Took a screenshot";
    // Only a caption with text adds a line to the message. A null caption and an absent one add
    // none, but all three images are kept in order.
    screenshot.attachments = {ToolAttachment::image("img-1", QStringLiteral("Home screen")),
                              ToolAttachment::image("img-2", QString()), ToolAttachment::image("img-3")};
    CompletedToolInvocation listing;
    // This entry has no toolUseId, and its "call-2" is not the name the transcript gives the call.
    // That name is "call-3", because the earlier user message is counted as well; the result must
    // still reach the second call.
    listing.invocationID = "call-2";
    listing.toolIndex = 1;
    listing.toolName = "list_files";
    listing.success = false;
    listing.message = "No access";
    checkpoint.completedToolInvocations = std::vector<CompletedToolInvocation>{screenshot, listing};

    const AgentTranscript transcript = AgentTranscript::fromCheckpoint(checkpoint);
    // Guards the indexing below: one finished message, one text and three calls.
    ASSERT_EQ(transcript.items().size(), 5u);
    EXPECT_EQ(transcript.items()[0], Item::message("Add a chart."));
    EXPECT_EQ(transcript.items()[1], Item::text("Looking around."));
    EXPECT_EQ(transcript.items()[2].call->result,
              (ToolResult{true, "Took a screenshot\nHome screen", {"img-1", "img-2", "img-3"}}));
    EXPECT_EQ(transcript.items()[3].call->tool.invocationID, QStringLiteral("call-3"));
    EXPECT_EQ(transcript.items()[3].call->result, (ToolResult{false, "No access", {}}));
    EXPECT_EQ(transcript.items()[4].call->result, std::nullopt);

    // Without a list of finished calls every pending call is unanswered.
    checkpoint.completedToolInvocations.reset();
    // Items 2 to 4 are the pending calls; they remain in the transcript and merely lose their
    // results.
    for (size_t index = 2; index < 5; ++index)
        EXPECT_EQ(AgentTranscript::fromCheckpoint(checkpoint).items()[index].call->result, std::nullopt);

    // Pending content of another shape adds nothing.
    checkpoint.pendingAssistantContentData = QByteArray(R"({"type": "text", "text": "x"})");
    EXPECT_EQ(AgentTranscript::fromCheckpoint(checkpoint).items(), (std::vector<Item>{Item::message("Add a chart.")}));
}

TEST(AgentTranscript, ContextAndUnreadableDataGiveTranscriptsWithoutFailing)
{
    // Content given as a plain string works for both roles, but yields a message for the user and
    // a text item for the assistant.
    ProviderConversationContext context;
    context.transcriptData = R"([{"role": "user", "content": "Hi"}, {"role": "assistant", "content": "Hello"}])";
    EXPECT_EQ(AgentTranscript::fromContext(context).items(),
              (std::vector<Item>{Item::message("Hi"), Item::text("Hello")}));

    // Covers empty input, text that is not JSON, a top level that is not an array, entries that
    // are not objects, and data cut off in the middle of a string.
    for (const char* unreadable : {"", "not json", "{\"role\": \"user\"}", "[{\"role\": \"user\"}, 3]", "[[]]",
                                   "[{\"role\": \"user\", \"content\": \"cut"}) {
        EXPECT_TRUE(transcriptOf(unreadable).items().empty()) << unreadable;
    }

    // The brackets balance, so this is well-formed JSON, only nested a thousand levels deep; it
    // must end in an empty transcript like the unreadable inputs.
    QByteArray tooDeep = QByteArray(1000, '[') + QByteArray(1000, ']');
    EXPECT_TRUE(AgentTranscript::fromMessagesData(tooDeep).items().empty());
}
