/*
 * Checks how a chat's activity lines are turned into the lines kept in a resumable request and
 * back, and which lines a paused request shows. Text, kind and order survive the round trip; ids
 * are made anew and no line comes back live. The paused view starts from the saved log and adds a
 * closing pause line unless the log already ends with one.
 */
#include "Core/ChatSession/ToolActionLine.h"

#include <gtest/gtest.h>

#include <set>

using duzudevi::ResumableChatProgressLine;
using duzudevi::ResumableChatProgressLineKind;
using duzudevi::ResumableChatRequest;
using vosk::ToolActionLine;

namespace {

using ToolActionLineKind = ToolActionLine::Kind;

// Keeps a missing log apart from an empty one, since both are cases below. The id and the prompt
// are fixed values that no check looks at.
ResumableChatRequest requestWithLog(std::optional<std::vector<ResumableChatProgressLine>> log)
{
    ResumableChatRequest request;
    request.id = QStringLiteral("request-1");
    request.serverUserPrompt = QStringLiteral("Fix the tests");
    request.progressLog = std::move(log);
    return request;
}

// Reduces lines to their texts so that a table row can list what it expects without ids, which are
// new for each restored line.
std::vector<QString> textsOf(const std::vector<ToolActionLine>& lines)
{
    std::vector<QString> texts;
    for (const auto& line : lines)
        texts.push_back(line.text);
    return texts;
}

} // namespace

TEST(ToolActionLineTests, SavingAndRestoringKeepsTextsKindsAndOrderWithNewIdsAndNothingLive)
{
    // One line of each kind tested here, with the started tool live so that the loss of the flag
    // can be seen.
    const std::vector<ToolActionLine> log{
        {QUuid::createUuid(), QStringLiteral("Retrying"), ToolActionLineKind::thinking, false},
        {QUuid::createUuid(), QStringLiteral("Looking at the tests"), ToolActionLineKind::thinkingSummary, false},
        {QUuid::createUuid(), QStringLiteral("First, the parser."), ToolActionLineKind::response, false},
        {QUuid::createUuid(), QStringLiteral("Running npm test"), ToolActionLineKind::toolStarted, true},
        {QUuid::createUuid(), QStringLiteral("Read main.cpp"), ToolActionLineKind::toolCompleted, false},
    };

    const std::vector<ResumableChatProgressLine> saved = vosk::resumableProgressLines(log);
    ASSERT_EQ(saved.size(), log.size());
    // Written out by hand in the order of the log, so entry n belongs to line n. A line added to
    // the log needs an entry here too, or the loop below reads past the end.
    const std::vector<ResumableChatProgressLineKind> savedKinds{
        ResumableChatProgressLineKind::thinking, ResumableChatProgressLineKind::thinkingSummary,
        ResumableChatProgressLineKind::response, ResumableChatProgressLineKind::toolStarted,
        ResumableChatProgressLineKind::toolCompleted};
    for (std::size_t index = 0; index < saved.size(); ++index) {
        EXPECT_EQ(saved[index].text, log[index].text);
        EXPECT_EQ(saved[index].kind, savedKinds[index]) << index;
    }

    const std::vector<ToolActionLine> restored = vosk::progressLines(saved);
    ASSERT_EQ(restored.size(), log.size());
    // A set keeps equal ids once, so it reaches the number of lines only if no id repeats.
    std::set<QUuid> ids;
    for (std::size_t index = 0; index < restored.size(); ++index) {
        EXPECT_EQ(restored[index].text, log[index].text);
        EXPECT_EQ(restored[index].kind, log[index].kind) << index;
        EXPECT_FALSE(restored[index].isLive) << index;
        EXPECT_NE(restored[index].id, log[index].id);
        ids.insert(restored[index].id);
    }
    EXPECT_EQ(ids.size(), restored.size()) << "every restored line has an id of its own";

    EXPECT_TRUE(vosk::progressLines(std::nullopt).empty());
    EXPECT_TRUE(vosk::progressLines(std::vector<ResumableChatProgressLine>{}).empty());
    EXPECT_TRUE(vosk::resumableProgressLines({}).empty());
}

TEST(ToolActionLineTests, APausedRequestEndsWithExactlyOnePauseLine)
{
    struct Case {
        const char* name;
        std::optional<std::vector<ResumableChatProgressLine>> log;
        std::vector<QString> shown;
    };
    const auto line = [](const char* text) {
        return ResumableChatProgressLine{QString::fromUtf8(text), ResumableChatProgressLineKind::thinking};
    };
    // The match is exact and looks at the last line alone. "Paused" and "paused." are each
    // followed by a further "Paused.", and so is a pause line with other work after it. An empty
    // and a missing log both give the pause line by itself.
    const std::vector<Case> cases{
        {"already paused", std::vector{line("Read a.txt"), line("Paused.")}, {"Read a.txt", "Paused."}},
        {"no full stop", std::vector{line("Read a.txt"), line("Paused")}, {"Read a.txt", "Paused", "Paused."}},
        {"lower case", std::vector{line("paused.")}, {"paused.", "Paused."}},
        {"pause line not last", std::vector{line("Paused."), line("Read a.txt")}, {"Paused.", "Read a.txt", "Paused."}},
        {"empty log", std::vector<ResumableChatProgressLine>{}, {"Paused."}},
        {"no log", std::nullopt, {"Paused."}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::vector<ToolActionLine> lines = vosk::pausedActivityLines(requestWithLog(testCase.log));
        EXPECT_EQ(textsOf(lines), testCase.shown);
        // Ends the test before back() is called, which is undefined on an empty vector.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().kind, ToolActionLineKind::thinking);
        EXPECT_FALSE(lines.back().isLive);
    }
    EXPECT_TRUE(vosk::pausedActivityLines(std::nullopt).empty()) << "no request shows nothing";
}
