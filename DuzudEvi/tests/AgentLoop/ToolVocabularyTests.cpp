/*
 * Pins the names, descriptions and JSON that tools, their calls and their results are known by
 * outside the code. The tool type tests go from enum value to wire name and back through free
 * functions. The record tests write with toJson and JsonText::compact, read back with decodeJson
 * or decodeText, and use failurePath to learn at which key a bad document is refused. No test
 * depends on another having run.
 */
#include "AgentLoop/AgentFinalResponse.h"
#include "Conversation/RecordJsonTesting.h"
#include "Tools/AgentTool.h"
#include "Tools/TokenUsage.h"
#include "Tools/ToolAttachment.h"
#include "Tools/ToolExecutionResult.h"
#include "Tools/ToolType.h"

#include <gtest/gtest.h>

#include <set>

using namespace duzudevi;
using namespace recordtesting;

TEST(ToolType, WireNamesAreExactAndOrdered)
{
    const auto& tools = allToolTypes();
    EXPECT_EQ(toolWireName(tools.front()), QStringLiteral("read_file"));
    EXPECT_EQ(toolWireName(tools.back()), QStringLiteral("compact_context"));
    // Index 22 is the 23rd entry. With the first and last names it pins the order at three points,
    // so a tool inserted before it fails here.
    EXPECT_EQ(toolWireName(tools[22]), QStringLiteral("github_pr"));

    std::set<QString> names;
    for (ToolType tool : tools) {
        const QString name = toolWireName(tool);
        names.insert(name);
        // Two tools sharing one name could not both pass this, since a name maps back to a single
        // type.
        EXPECT_EQ(toolTypeNamed(name), tool);
        EXPECT_FALSE(toolDescription(tool).isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 27u);

    EXPECT_EQ(toolTypeNamed("read_file"), ToolType::readFile);
    // Lookup is exact and case-sensitive. A name that is no tool gives nullopt rather than an
    // error.
    EXPECT_EQ(toolTypeNamed("Read_File"), std::nullopt);
    EXPECT_EQ(toolTypeNamed("GIT_STATUS"), std::nullopt);
    EXPECT_EQ(toolTypeNamed("tool_search"), std::nullopt);
}

TEST(ToolType, DescriptionsAreTheModelsText)
{
    EXPECT_EQ(toolDescription(ToolType::modifyFile),
              QStringLiteral("Modify existing files (you must not use this tool when the file is not already present)"));
    EXPECT_EQ(toolDescription(ToolType::searchFiles),
              QStringLiteral("Search file contents across the project, dotfiles included, using a regex pattern. Returns "
                             "matching lines formatted as '{path}:{line} | {content}', optionally with surrounding lines, or "
                             "just the matching files. Use to locate symbols, usages, or strings when file paths aren't "
                             "known. Line numbers match read_file's scheme so results feed directly into read_file."));
    EXPECT_EQ(toolDescription(ToolType::gitPush), QStringLiteral("Push the current branch to its remote, never forcing (git push)."));
}

TEST(ToolType, WhichCallsNeedAProject)
{
    struct Case {
        ToolType tool;
        Json parameters;
        bool needsProject;
    };
    // For githubRepo the action decides: in these rows only the exact strings list and owners do
    // without a project. A different case, an array holding "list", a missing action and null
    // parameters all count as needing one, so an action that is not understood falls on the
    // stricter side.
    const Case cases[] = {
        {ToolType::webFetch, Json::object(), false},
        {ToolType::askUser, Json::object(), false},
        {ToolType::compactContext, Json::object(), false},
        {ToolType::downloadFile, {{"url", "https://example.com/a.png"}}, true},
        {ToolType::readFile, Json::object(), true},
        {ToolType::gitStatus, Json::object(), true},
        {ToolType::githubRepo, {{"action", "list"}}, false},
        {ToolType::githubRepo, {{"action", "owners"}}, false},
        {ToolType::githubRepo, {{"action", "create"}}, true},
        {ToolType::githubRepo, {{"action", "LIST"}}, true},
        {ToolType::githubRepo, {{"action", Json::array({"list"})}}, true},
        {ToolType::githubRepo, Json::object(), true},
        {ToolType::githubRepo, Json(), true},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(toolNeedsProject(testCase.tool, testCase.parameters), testCase.needsProject)
            << toolWireName(testCase.tool).toStdString() << " " << testCase.parameters.dump();
}

TEST(AgentTool, KnowsItsToolTypeAndItsCheckpointForm)
{
    const AgentTool appTool{"preview_app", Json::object(), std::nullopt, "inv-1"};
    // A name outside the vocabulary still makes a usable call; it just has no tool type.
    EXPECT_EQ(appTool.toolType(), std::nullopt);

    const AgentTool call{"read_file", {{"path", "a.txt"}, {"offset", 3}}, "toolu_1", "inv-2"};
    EXPECT_EQ(call.toolType(), ToolType::readFile);
    // Keys come out in alphabetical order, offset before path although path was given first, which
    // is what lets the test compare bytes.
    EXPECT_EQ(JsonText::compact(call.toJson()),
              QByteArray(R"({"invocationID":"inv-2","name":"read_file","parameters":{"offset":3,"path":"a.txt"},"toolUseId":"toolu_1"})"));
    EXPECT_EQ(decodeJson<AgentTool>(call.toJson()), call);
    // An absent toolUseId is left out of the JSON, not written as null.
    EXPECT_FALSE(appTool.toJson().contains("toolUseId"));
    // Parameters must be an object, so an empty array is refused at that key.
    EXPECT_EQ(failurePath<AgentTool>(R"({"name":"x","parameters":[],"invocationID":"i"})"), QStringLiteral("parameters"));
    EXPECT_EQ(failurePath<AgentTool>(R"({"name":"x","parameters":{}})"), QStringLiteral("invocationID"));
}

TEST(ToolExecutionResult, MadeWithOrWithoutAnImage)
{
    const auto withImage = ToolExecutionResult::withImage("read_file", true, "Image read", "toolu_1", std::nullopt,
                                                          QByteArray("\x89PNG"));
    ASSERT_EQ(withImage.attachments.size(), 1u);
    // The hex escape ends at P, which is no hex digit, so this is four bytes: 0x89, P, N, G.
    EXPECT_EQ(withImage.attachments[0], ToolAttachment::image("\x89PNG"));
    EXPECT_EQ(withImage.attachments[0].caption, std::nullopt);
    EXPECT_EQ(withImage.image(), QByteArray("\x89PNG"));
    EXPECT_TRUE(withImage.loadedToolNames.isEmpty());

    // With no image argument the result has no attachments, and image() gives nullopt rather than
    // empty bytes.
    const auto plain = ToolExecutionResult::withImage("git_status", false, "Not a repository");
    EXPECT_TRUE(plain.attachments.empty());
    EXPECT_EQ(plain.image(), std::nullopt);

    const ToolExecutionResult two{"read_file", true, "", std::nullopt, std::nullopt,
                                  {ToolAttachment::image("first", "one"), ToolAttachment::image("second")}, {}};
    // With several images, image() returns the first.
    EXPECT_EQ(two.image(), QByteArray("first"));
}

TEST(ToolAttachment, JsonForm)
{
    const char* text = R"({"caption":"Screen","data":"AAEC","kind":"image"})";
    const auto attachment = decodeText<ToolAttachment>(text);
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(attachment.data, QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(JsonText::compact(attachment.toJson()), QByteArray(text));
    // A null caption reads as no caption and is not written back.
    EXPECT_EQ(JsonText::compact(decodeText<ToolAttachment>(R"({"kind":"image","data":"AAEC","caption":null})").toJson()),
              QByteArray(R"({"data":"AAEC","kind":"image"})"));
    EXPECT_EQ(failurePath<ToolAttachment>(R"({"kind":"video","data":"AAEC"})"), QStringLiteral("kind"));
    // The asterisk is outside the base64 alphabet. It has to fail the record, whereas Qt's default
    // decoding would skip it.
    EXPECT_EQ(failurePath<ToolAttachment>(R"({"kind":"image","data":"A*EC"})"), QStringLiteral("data"));
    EXPECT_EQ(failurePath<ToolAttachment>(R"({"data":"AAEC"})"), QStringLiteral("kind"));
    EXPECT_NE(ToolAttachment::image("a", "x"), ToolAttachment::image("a"));
}

TEST(TokenUsage, TotalLeavesTheContextSizeOut)
{
    const TokenUsage usage{100, 20, 300, 4, 50000};
    // 100 + 20 + 300 + 4 = 424; the fifth number, 50000, is not added.
    EXPECT_EQ(usage.total(), 424);

    const AgentFinalResponse response{"Done", usage, "gpt", {}, {{"read_file"}, {"a.txt"}}, std::nullopt};
    EXPECT_EQ(response.runSignals.changedFilePaths, QStringList{"a.txt"});
}
