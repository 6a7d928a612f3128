/*
 * Checks how finished tool calls become what the agent loop needs next: question cards, the sets
 * of executed tools and changed files, the decision whether the file tree changed, and the JSON
 * message that answers the model. Small builders in the unnamed namespace make calls, results, PNG
 * bytes and a context for on-demand tool loading, which the tests pass to the ToolResultMessages
 * functions. Where a function takes both calls and results, the two lists are matched by position,
 * so a test must keep them in the same order. The later tests move from a single tool_result block
 * to the whole user message.
 */
#include "WireFormats/WireFormatTesting.h"

#include "AgentLoop/ToolResultMessages.h"
#include "TemporaryFolder.h"
#include "WireFormats/DeferredTools.h"
#include "WireFormats/LoopMessages.h"

#include <QBuffer>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

using namespace duzudevi;
using wireformattesting::json;
namespace Messages = duzudevi::ToolResultMessages;

namespace {

// The parameters are written as JSON text and parsed here, which keeps the tables below short.
// Each call gets a fresh UUID as its last field, so two calls with the same name and parameters
// still differ.
AgentTool call(const QString& name, const char* parameters = "{}", std::optional<QString> toolUseId = std::nullopt)
{
    return AgentTool{name, json(parameters), std::move(toolUseId), QUuid::createUuid().toString()};
}

// Sets only the fields nearly every test needs. A test that is about a changed path, attachments
// or loaded tool names fills in that field on the returned value.
ToolExecutionResult result(const QString& toolName, bool success, const QString& message = "done",
                           std::optional<QString> toolUseId = std::nullopt)
{
    ToolExecutionResult result;
    result.toolName = toolName;
    result.success = success;
    result.message = message;
    result.toolUseId = std::move(toolUseId);
    return result;
}

// Encodes a real image, because the code under test has to tell readable image data from garbage.
// The size is a parameter so that a test can recognise which image came out where.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return buffer.data();
}

// The advertised names and the deferred groups overlap only in calendar_read. It is therefore the
// one tool that a search result may hand out under this context.
Messages::ToolResultContext onDemand(AIProviderRequestFormat format)
{
    Messages::ToolResultContext context;
    context.toolLoading = ToolLoading::onDemand;
    context.requestFormat = format;
    // mail_send is advertised but belongs to no group below, the mirror image of not_advertised,
    // which has a group but is not advertised.
    context.advertisedToolNames = {"tool_search", "calendar_read", "mail_send"};
    context.deferredTools = {DeferredToolGroup{"calendar", "Calendar tools",
                                               {json(R"({"name":"calendar_read","description":"Reads",
                                                         "input_schema":{"type":"object","properties":{}}})")}},
                             // Loadable, but not offered to this request: a search must not hand it out.
                             DeferredToolGroup{"hidden", "Hidden tools",
                                               {json(R"({"name":"not_advertised","description":"Hidden",
                                                         "input_schema":{"type":"object","properties":{}}})")}}};
    return context;
}

} // namespace

TEST(ToolResultMessages, QuestionCardsComeFromSuccessfulAskUserCallsOnly)
{
    // Each call after the first breaks one condition: failed, another tool, a list with a
    // non-object in it, a questions value that is no list, and no result at its position.
    const std::vector<AgentTool> batch{
        call("ask_user", R"({"questions":[{"question":"Which colour?","options":["red","blue"],"multi_select":true,
                                           "description":"For the header"},
                                          {"description":"no question text"},
                                          {"question":"Name?"},
                                          {"question":"Sizes?","options":["s",1],"multi_select":"yes"}]})"),
        call("ask_user", R"({"questions":[{"question":"Failed call"}]})"),
        call("read_file", R"({"questions":[{"question":"Not ask_user"}]})"),
        call("ask_user", R"({"questions":[{"question":"Mixed list"},"not an object"]})"),
        call("ask_user", R"({"questions":{"question":"not a list"}})"),
        call("ask_user", R"({"questions":[{"question":"No result to pair with"}]})"),
    };
    // Five results for six calls. The results carry no tool use ID, so position alone decides
    // which call each belongs to, and the sixth call stays unpaired.
    const std::vector<ToolExecutionResult> results{result("ask_user", true), result("ask_user", false),
                                                   result("read_file", true), result("ask_user", true),
                                                   result("ask_user", true)};

    const auto cards = Messages::collectFormCards(batch, results);
    // All three cards come from the first call, whose second entry is skipped for lack of question
    // text. An entry without text costs only itself, while the string in the mixed list costs that
    // call its valid question too. The assertion is fatal because the lines below index the cards.
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].title, "Which colour?");
    EXPECT_EQ(cards[0].description, QString("For the header"));
    EXPECT_EQ(cards[0].type.options, (QStringList{"red", "blue"}));
    EXPECT_TRUE(cards[0].type.multiSelect);
    EXPECT_EQ(cards[0].value, std::nullopt);

    EXPECT_EQ(cards[1].title, "Name?");
    EXPECT_EQ(cards[1].description, std::nullopt);
    EXPECT_EQ(cards[1].type.options, std::nullopt);
    EXPECT_FALSE(cards[1].type.multiSelect) << "a missing multi_select means single choice";

    EXPECT_EQ(cards[2].title, "Sizes?");
    EXPECT_EQ(cards[2].type.options, std::nullopt) << "options that are not all strings are left out";
    // The string "yes" is not the boolean true, so it counts as single choice just like a missing
    // value.
    EXPECT_FALSE(cards[2].type.multiSelect);

    QSet<QString> ids;
    for (const Card& card : cards) {
        // QUuid::fromString accepts text with or without braces, so the check for a leading brace
        // is needed to pin down the plain form.
        EXPECT_FALSE(QUuid::fromString(card.id).isNull()) << card.id.toStdString();
        EXPECT_FALSE(card.id.startsWith(u'{'));
        ids.insert(card.id);
    }
    // Three distinct entries in the set mean that no two cards share an ID.
    EXPECT_EQ(ids.size(), 3);
}

TEST(ToolResultMessages, RunSignalsNameSuccessfulToolsAndTheFilesTheyChanged)
{
    testsupport::TemporaryFolder project;
    // Relative paths in the cases are resolved against this folder, so the expected paths start
    // with project.path().
    const AgentScope scope(project.path());
    struct Case {
        const char* name;
        AgentTool call;
        // The path the result reports. If it holds more than whitespace, it is trimmed and wins
        // over the call's file_path parameter.
        std::optional<QString> affectedFilePath;
        bool success;
        // Without a scope a relative file_path cannot be resolved, and the file is left out of the
        // changed set even though the call succeeded.
        std::optional<AgentScope> scope;
        QSet<QString> changed;
    };
    // Two rows show the fallback. The blank path " \n" is ignored, so src/main.cpp is taken from
    // the parameters and resolved in the project; old/../gone.txt is also normalised, giving
    // gone.txt directly under the project folder. The move has neither a reported path nor a
    // file_path, so it records nothing.
    const std::vector<Case> cases = {
        {"move without a reported path", call("move_file", R"({"source_path":"a","destination_path":"b"})"),
         std::nullopt, true, scope, {}},
        {"modify with a blank reported path", call("modify_file", R"({"file_path":"src/main.cpp"})"),
         QString(" \n"), true, scope, {project.path() + "/src/main.cpp"}},
        {"reported path, trimmed", call("create_file", R"({"file_path":"ignored.txt"})"), QString("  /p/made.txt\n"),
         true, scope, {"/p/made.txt"}},
        {"delete resolved through the scope", call("delete_file", R"({"file_path":"old/../gone.txt"})"), std::nullopt,
         true, scope, {project.path() + "/gone.txt"}},
        {"create without a scope", call("create_file", R"({"file_path":"new.txt"})"), std::nullopt, true,
         std::nullopt, {}},
        {"read is no change", call("read_file", R"({"file_path":"a.txt"})"), std::nullopt, true, scope, {}},
        {"file_path not a string", call("modify_file", R"({"file_path":7})"), std::nullopt, true, scope, {}},
        {"failed call", call("create_file", R"({"file_path":"new.txt"})"), QString("/p/new.txt"), false, scope, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = result(c.call.name, c.success);
        outcome.affectedFilePath = c.affectedFilePath;
        // Starting with an entry already present shows that the function adds to the caller's set
        // and does not replace it.
        QSet<QString> executed{"earlier_tool"};
        QSet<QString> changed;
        Messages::recordRunSignals({c.call}, {outcome}, c.scope, executed, changed);
        EXPECT_EQ(changed, c.changed);
        // A failed call leaves both sets as they were, even when its result reports a path.
        EXPECT_EQ(executed, c.success ? (QSet<QString>{"earlier_tool", c.call.name}) : QSet<QString>{"earlier_tool"});
    }

    QSet<QString> executed;
    QSet<QString> changed;
    // Two calls but one result: git_log is recorded, and git_diff is passed over because nothing
    // says how it ended.
    Messages::recordRunSignals({call("git_log"), call("git_diff")}, {result("git_log", true)}, scope, executed, changed);
    EXPECT_EQ(executed, QSet<QString>{"git_log"}) << "calls without a result are not paired";
}

TEST(ToolResultMessages, CallsThatChangeTheProjectFileTree)
{
    struct Case {
        const char* name;
        const char* parameters;
        bool changes;
    };
    // What counts is whether files appear, disappear or move, not whether their content changes,
    // hence false for modify_file. For git_branch and github_pr the action decides: switch and
    // checkout count, while create, merge or a missing action do not. An action given as the list
    // ["switch"] is not read as the string "switch".
    const std::vector<Case> cases = {
        {"create_file", "{}", true},       {"delete_file", "{}", true},
        {"move_file", "{}", true},         {"download_file", "{}", true},
        {"git_merge", "{}", true},         {"git_pull", "{}", true},
        {"git_restore", "{}", true},       {"add_codex_pet_to_project", "{}", true},
        {"modify_file", "{}", false},      {"read_file", "{}", false},
        {"git_commit", "{}", false},       {"git_branch", R"({"action":"switch"})", true},
        {"git_branch", R"({"action":"create"})", false}, {"git_branch", "{}", false},
        {"github_pr", R"({"action":"checkout"})", true}, {"github_pr", R"({"action":"merge"})", false},
        {"git_branch", R"({"action":["switch"]})", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Messages::changesProjectFileTree(call(c.name, c.parameters)), c.changes) << c.name << " " << c.parameters;

    // One matching call is enough, wherever it stands in the batch.
    EXPECT_TRUE(Messages::anyChangesProjectFileTree({call("read_file"), call("create_file")}));
    EXPECT_FALSE(Messages::anyChangesProjectFileTree({call("read_file"), call("git_branch", R"({"action":"create"})")}));
}

TEST(ToolResultMessages, TextResultsSaySuccessOrError)
{
    const Messages::ToolResultContext context;
    EXPECT_EQ(Messages::toolResultBlock(result("read_file", true, "contents", QString("use-1")), context),
              json(R"({"type":"tool_result","tool_use_id":"use-1","content":"SUCCESS: contents"})"));
    // A result without a tool use ID still gets the tool_use_id field, as an empty string, so the
    // block keeps its shape.
    EXPECT_EQ(Messages::toolResultBlock(result("read_file", false, "no such file"), context),
              json(R"({"type":"tool_result","tool_use_id":"","content":"ERROR: no such file"})"));
}

TEST(ToolResultMessages, ImagesForAModelThatCannotTakeThemBecomeOneNote)
{
    auto shots = result("screenshot", true, "three shots", QString("use-1"));
    // Three images, so that the comparison below fails if the note is repeated per image.
    for (int i = 0; i < 3; ++i)
        shots.attachments.push_back(ToolAttachment::image(pngBytes(4, 3), QString("shot")));
    Messages::ToolResultContext context;
    context.acceptsImages = false;

    // The content stays a single string here; it becomes a list of blocks only when images are
    // really sent.
    EXPECT_EQ(Messages::toolResultBlock(shots, context)["content"],
              "SUCCESS: three shots\n(The image itself is not shown: the current model cannot be sent images.)");
}

TEST(ToolResultMessages, ImagesForAModelThatTakesThemFollowTheTextWithTheirCaptions)
{
    auto shots = result("screenshot", false, "partly failed");
    // The four attachments cover a captioned image, captioned data that is no image, an empty
    // caption and no caption at all.
    shots.attachments = {ToolAttachment::image(pngBytes(4, 3), QString("Home screen")),
                         ToolAttachment::image(QByteArray("not an image"), QString("Broken")),
                         ToolAttachment::image(pngBytes(2, 2), QString()),
                         ToolAttachment::image(pngBytes(2, 2))};
    Messages::ToolResultContext context;
    context.acceptsImages = true;

    const Json block = Messages::toolResultBlock(shots, context);
    EXPECT_EQ(block["type"], "tool_result");
    const Json& content = block["content"];
    ASSERT_TRUE(content.is_array());
    // One text block for the result, two for the captioned image, two for the broken one (its
    // caption and the note), and one for each of the last two images: 1 + 2 + 2 + 1 + 1 = 7. An
    // empty caption adds no block, just like a missing one.
    ASSERT_EQ(content.size(), 7u) << content.dump();
    EXPECT_EQ(content[0], json(R"({"type":"text","text":"ERROR: partly failed"})"));
    EXPECT_EQ(content[1], json(R"({"type":"text","text":"Home screen"})"));
    EXPECT_EQ(content[3], json(R"({"type":"text","text":"Broken"})"));
    // The note takes the place of the unreadable image, and the attachments after it are still
    // sent.
    EXPECT_EQ(content[4], LoopMessages::textBlock("(An image could not be read, so it is not shown.)"));
    for (size_t index : {2u, 5u, 6u}) {
        const Json& image = content[index];
        // Fatal, because the lines below read the source object, which a text block does not have.
        ASSERT_EQ(image["type"], "image") << index;
        EXPECT_EQ(image["source"]["type"], "base64");
        EXPECT_EQ(image["source"]["media_type"], "image/png");
        // By default Qt skips characters that are not Base64. With this option a decoding error
        // gives empty data instead, so the image check below fails.
        const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(image["source"]["data"].get<std::string>()),
                                                       QByteArray::AbortOnBase64DecodingErrors);
        EXPECT_FALSE(QImage::fromData(data).isNull()) << index;
    }
    // Only the first attachment is 4 by 3 pixels, so its size proves that the picture follows its
    // own caption and was not scaled.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(
                                   QByteArray::fromStdString(content[2]["source"]["data"].get<std::string>())))
                  .size(),
              QSize(4, 3));
}

TEST(ToolResultMessages, ToolSearchResultsTakeTheFormOfTheWireFormat)
{
    auto search = result("tool_search", true, "Loaded 2 tools", QString("call-1"));
    // One name that may be handed out, given twice, and one that is not advertised, so filtering
    // and duplicates are both exercised.
    search.loadedToolNames = {"calendar_read", "not_advertised", "calendar_read"};
    auto failedSearch = search;
    failedSearch.success = false;
    auto nothingLoaded = search;
    nothingLoaded.loadedToolNames = {"not_advertised"};
    // The block expected whenever a search is answered like any other tool, with text only.
    const Json plain = json(R"({"type":"tool_result","tool_use_id":"call-1","content":"SUCCESS: Loaded 2 tools"})");

    // Messages: references to the loaded advertised tools, each once.
    const auto messagesContext = onDemand(AIProviderRequestFormat::anthropicMessages);
    EXPECT_EQ(Messages::toolResultBlock(search, messagesContext),
              json(R"({"type":"tool_result","tool_use_id":"call-1",
                       "content":[{"type":"tool_reference","tool_name":"calendar_read"}]})"));
    // Once unadvertised names are filtered out nothing is left to refer to, so the text is sent
    // instead of an empty list.
    EXPECT_EQ(Messages::toolResultBlock(nothingLoaded, messagesContext), plain);
    EXPECT_EQ(Messages::toolResultBlock(failedSearch, messagesContext)["content"], "ERROR: Loaded 2 tools");

    // Responses: the text plus the search output item answering the call.
    const auto responsesContext = onDemand(AIProviderRequestFormat::openAIResponses);
    const Json responses = Messages::toolResultBlock(search, responsesContext);
    EXPECT_EQ(responses["content"], "SUCCESS: Loaded 2 tools");
    // The expected item is built with the same library function, so this checks which arguments
    // are passed, not the item's layout. The unadvertised name is gone, but the duplicate is still
    // handed on.
    EXPECT_EQ(responses["openai_responses_item"],
              DeferredTools::toolSearchOutput("call-1", {"calendar_read", "calendar_read"},
                                              responsesContext.deferredTools));
    auto withoutID = failedSearch;
    withoutID.toolUseId.reset();
    const Json failedResponses = Messages::toolResultBlock(withoutID, responsesContext);
    EXPECT_EQ(failedResponses["tool_use_id"], "");
    // The failed search still lists loaded names, yet its output item is built with none. The item
    // is present all the same, with an empty call ID when the result has no ID.
    EXPECT_EQ(failedResponses["openai_responses_item"], DeferredTools::toolSearchOutput("", {}, responsesContext.deferredTools));

    // Chat completions, up-front loading, or another tool: the plain block.
    EXPECT_EQ(Messages::toolResultBlock(search, onDemand(AIProviderRequestFormat::openAIChatCompletions)), plain);
    auto upFront = messagesContext;
    upFront.toolLoading = ToolLoading::upFront;
    EXPECT_EQ(Messages::toolResultBlock(search, upFront), plain);
    auto otherTool = search;
    // Begins with "tool_search" but is another tool: the name has to match in full.
    otherTool.toolName = "tool_search_helper";
    EXPECT_EQ(Messages::toolResultBlock(otherTool, messagesContext)["content"], "SUCCESS: Loaded 2 tools");
}

TEST(ToolResultMessages, TheResultMessageKeepsCallOrderAndEndsWithTheTreeWhenThereIsOne)
{
    // The IDs are deliberately out of alphabetical order, so a message that sorted its blocks
    // would fail.
    const std::vector<ToolExecutionResult> results{result("create_file", false, "exists", QString("b")),
                                                   result("read_file", true, "text", QString("a"))};
    const Messages::ToolResultContext context;

    EXPECT_EQ(Messages::toolResultMessage(results, QString("src/\n  main.cpp"), context),
              json(R"({"role":"user","content":[
                  {"type":"tool_result","tool_use_id":"b","content":"ERROR: exists"},
                  {"type":"tool_result","tool_use_id":"a","content":"SUCCESS: text"},
                  {"type":"text","text":"Updated project file tree:\nsrc/\n  main.cpp"}]})"));
    // A null QString is still a value inside the optional, so the tree block is sent with its
    // heading alone. Only std::nullopt, below, leaves the block out.
    EXPECT_EQ(Messages::toolResultMessage(results, QString(), context)["content"][2],
              json(R"({"type":"text","text":"Updated project file tree:\n"})"));
    EXPECT_EQ(Messages::toolResultMessage(results, std::nullopt, context)["content"].size(), 2u);
}
