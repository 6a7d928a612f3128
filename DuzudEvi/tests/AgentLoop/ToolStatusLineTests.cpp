/*
 * Checks the short texts that describe a tool call while it runs, when it is done and while its
 * parameters are still streaming in. The library derives a text from the tool's name and
 * parameters and gives none for names it does not know. For a whole batch, runningStatusLines and
 * completedStatusLines use the library's text and ask the tool manager only about tools outside
 * the library. Tables of cases cover the single texts, and a fake manager that records each
 * question covers the batches.
 */
#include "AgentLoop/ToolManagerProtocol.h"
#include "AgentLoop/ToolStatusLines.h"
#include "Tools/AgentTool.h"
#include "Tools/AgentToolStatusLine.h"
#include "Tools/ToolType.h"
#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

using namespace duzudevi;

namespace {

// One row of the tables: a call and the two texts it should give. std::nullopt means that there
// must be no text at all, which is not the same as an empty one.
struct StatusCase {
    QString toolName;
    Json parameters;
    std::optional<QString> running;
    std::optional<QString> done;
};

// Runs each row through both entry points. The running text is asked for by name and parameters
// and the completed text by a whole AgentTool, so the call is built from the same two values.
void expectTexts(const std::vector<StatusCase>& cases)
{
    for (const StatusCase& testCase : cases) {
        // The missing tool use ID and the fixed "inv" are fillers; no expected text contains them.
        const AgentTool tool{testCase.toolName, testCase.parameters, std::nullopt, "inv"};
        // Names the failing row, since many rows share a tool name and differ only in their
        // parameters.
        const std::string context = testCase.toolName.toStdString() + " " + testCase.parameters.dump();
        EXPECT_EQ(AgentToolStatusLine::runningText(testCase.toolName, testCase.parameters), testCase.running)
            << context;
        EXPECT_EQ(AgentToolStatusLine::completedText(tool), testCase.done) << context;
    }
}

} // namespace

TEST(AgentToolStatusLine, EveryLibraryToolHasItsRunningAndDoneText)
{
    // File paths are cut to their last part and URLs to their host. A missing value is replaced by
    // a general word or a default, such as HEAD for git_show and origin for git_fetch. Flags and
    // actions can override other parameters: git_merge with abort set does not mention its
    // revision, and creating a pull request ignores the number 3. The commit message appears only
    // in the done text, cut to its first line.
    const std::vector<StatusCase> cases = {
        {"read_file", {{"file_path", "Sources/App/main.swift"}}, "Reading main.swift...", "Read main.swift"},
        {"modify_file", {{"file_path", "a/b.txt"}}, "Modifying b.txt...", "Modified b.txt"},
        {"create_file", {{"file_path", "notes.md"}}, "Creating notes.md...", "Created notes.md"},
        {"delete_file", {{"file_path", "old/gone.c"}}, "Deleting gone.c...", "Deleted gone.c"},
        {"move_file", {{"source_path", "a/x.txt"}, {"destination_path", "b/y.txt"}}, "Moving x.txt to y.txt...",
         "Moved x.txt to y.txt"},
        {"move_file", {{"source_path", "x.txt"}, {"destination_path", "y.txt"}, {"copy", true}},
         "Copying x.txt to y.txt...", "Copied x.txt to y.txt"},
        {"search_files", {{"pattern", "TODO"}}, "Searching for TODO...", "Searched for TODO"},
        {"search_files", Json::object(), "Searching for pattern...", "Searched for pattern"},
        {"list_files", {{"pattern", "*.swift"}}, "Listing *.swift...", "Listed *.swift"},
        {"list_files", Json::object(), "Listing files...", "Listed files"},
        {"web_fetch", {{"url", "https://docs.example.com/guide?x=1"}}, "Reading docs.example.com...",
         "Read docs.example.com"},
        {"download_file", {{"file_path", "assets/logo.png"}}, "Downloading logo.png...", "Downloaded logo.png"},
        {"git_init", Json::object(), "Creating git repository...", "Created git repository"},
        {"git_status", Json::object(), "Checking git status...", "Checked git status"},
        {"git_diff", Json::object(), "Reading diff...", "Read diff"},
        {"git_log", Json::object(), "Reading git history...", "Read git history"},
        {"git_show", {{"revision", "abc123"}}, "Reading commit abc123...", "Read commit abc123"},
        {"git_show", Json::object(), "Reading commit HEAD...", "Read commit HEAD"},
        {"git_commit", {{"message", "Add parser\n\nLonger body"}}, "Committing...", "Committed: Add parser"},
        {"git_commit", Json::object(), "Committing...", "Committed"},
        {"git_branch", {{"action", "list"}}, "Listing branches...", "Listed branches"},
        {"git_branch", {{"action", "create"}, {"name", "feature"}}, "Creating branch feature...",
         "Created branch feature"},
        {"git_branch", {{"action", "switch"}, {"name", "main"}}, "Switching to main...", "Switched to main"},
        {"git_branch", {{"action", "delete"}}, "Deleting branch branch...", "Deleted branch branch"},
        {"git_branch", {{"action", "rename"}, {"name", "x"}}, "Updating branches...", "Updated branches"},
        {"git_restore", {{"paths", Json::array({"src/a.c"})}}, "Discarding changes to src/a.c...",
         "Discarded changes to src/a.c"},
        {"git_merge", {{"revision", "feature"}}, "Merging feature...", "Merged feature"},
        {"git_merge", Json::object(), "Merging branch...", "Merged branch"},
        {"git_merge", {{"revision", "feature"}, {"abort", true}}, "Aborting merge...", "Aborted merge"},
        {"git_remote", {{"action", "list"}}, "Updating remotes...", "Listed remotes"},
        {"git_remote", {{"action", "add"}}, "Updating remotes...", "Updated remotes"},
        {"git_fetch", {{"remote", "upstream"}}, "Fetching upstream...", "Fetched upstream"},
        {"git_fetch", Json::object(), "Fetching origin...", "Fetched origin"},
        {"git_pull", Json::object(), "Pulling...", "Pulled"},
        {"git_push", Json::object(), "Pushing...", "Pushed"},
        {"github_pr", {{"action", "create"}, {"number", 3}}, "Opening pull request...", "Opened pull request"},
        {"github_pr", {{"action", "list"}}, "Listing pull requests...", "Listed pull requests"},
        {"github_pr", {{"action", "checkout"}, {"number", 7}}, "Checking out pull request #7...",
         "Checked out pull request #7"},
        {"github_pr", {{"action", "comment"}, {"number", 7}}, "Commenting on pull request #7...",
         "Commented on pull request #7"},
        {"github_pr", {{"action", "update"}}, "Updating pull request...", "Updated pull request"},
        {"github_pr", {{"action", "merge"}, {"number", 12}}, "Merging pull request #12...",
         "Merged pull request #12"},
        {"github_pr", {{"number", 12}}, "Reading pull request #12...", "Read pull request #12"},
        {"github_checks", {{"action", "logs"}}, "Reading CI log...", "Read CI log"},
        {"github_checks", {{"action", "rerun"}}, "Re-running CI job...", "Re-ran CI job"},
        {"github_checks", {{"action", "status"}}, "Checking CI...", "Checked CI"},
        {"github_repo", {{"action", "create"}, {"name", "tarn"}}, "Creating tarn on GitHub...",
         "Created tarn on GitHub"},
        {"github_repo", {{"action", "create"}}, "Creating GitHub repository...", "Created GitHub repository"},
        {"github_repo", {{"action", "list"}}, "Listing GitHub repositories...", "Listed GitHub repositories"},
        {"github_repo", {{"action", "owners"}}, "Listing GitHub organizations...", "Listed GitHub organizations"},
        {"ask_user", {{"question", "Which one?"}}, std::nullopt, std::nullopt},
        {"compact_context", Json::object(), "Asking to compact the context...",
         "Compacting the context before the next round"},
    };
    expectTexts(cases);

    // Collects the names used in the table, so that the loop below can tell which tools have no
    // row.
    std::set<QString> covered;
    for (const StatusCase& testCase : cases)
        covered.insert(testCase.toolName);
    // A new ToolType fails here until it gets a row above. The check runs one way only: a row
    // whose name belongs to no ToolType would not be noticed by it.
    for (ToolType tool : allToolTypes())
        EXPECT_TRUE(covered.contains(toolWireName(tool))) << toolWireName(tool).toStdString();
}

// Parameters may be absent or hold another JSON type than expected. A value of the wrong type is
// treated as missing, so the text falls back to its general wording.
TEST(AgentToolStatusLine, DerivedWordsUseOnlyParametersOfTheExpectedType)
{
    // Nothing is converted: copy given as the string "true" still reads as a move, abort given as
    // 1 still as a merge, and a pull request number of "12" or 12.5 is dropped. For git_restore a
    // lone string counts as one path and two strings give "2 paths". An empty list, a "." anywhere
    // in it, or a non-string such as the 3 in ["a.c", 3] gives "all files". In a commit message,
    // leading lines that are blank or only whitespace are skipped.
    expectTexts({
        {"read_file", Json::object(), "Reading file...", "Read file"},
        {"read_file", {{"file_path", 42}}, "Reading file...", "Read file"},
        {"read_file", Json(), "Reading file...", "Read file"},
        {"modify_file", {{"file_path", "src/dir/"}}, "Modifying dir...", "Modified dir"},
        {"move_file", {{"source_path", "x.txt"}}, "Moving file...", "Moved file"},
        {"move_file", {{"source_path", "x"}, {"destination_path", "y"}, {"copy", "true"}}, "Moving x to y...",
         "Moved x to y"},
        {"web_fetch", {{"url", "example.org/path"}}, "Reading example.org...", "Read example.org"},
        {"web_fetch", {{"url", "/only/a/path"}}, "Reading web page...", "Read web page"},
        {"web_fetch", {{"url", ""}}, "Reading web page...", "Read web page"},
        {"web_fetch", {{"url", 7}}, "Reading web page...", "Read web page"},
        {"web_fetch", Json::object(), "Reading web page...", "Read web page"},
        {"git_restore", {{"paths", Json::array({"."})}}, "Discarding changes to all files...",
         "Discarded changes to all files"},
        {"git_restore", {{"paths", Json::array({"a.c", "b.c"})}}, "Discarding changes to 2 paths...",
         "Discarded changes to 2 paths"},
        {"git_restore", {{"paths", Json::array({"a.c", ".", "b.c"})}}, "Discarding changes to all files...",
         "Discarded changes to all files"},
        {"git_restore", {{"paths", "lib/x.c"}}, "Discarding changes to lib/x.c...", "Discarded changes to lib/x.c"},
        {"git_restore", {{"paths", Json::array()}}, "Discarding changes to all files...",
         "Discarded changes to all files"},
        {"git_restore", {{"paths", Json::array({"a.c", 3})}}, "Discarding changes to all files...",
         "Discarded changes to all files"},
        {"github_pr", {{"action", "merge"}, {"number", "12"}}, "Merging pull request...", "Merged pull request"},
        {"github_pr", {{"action", "merge"}, {"number", 12.5}}, "Merging pull request...", "Merged pull request"},
        {"github_pr", {{"action", 5}, {"number", 4}}, "Reading pull request #4...", "Read pull request #4"},
        {"git_commit", {{"message", "\n\n  \nFix the parser\nDetails"}}, "Committing...",
         "Committed: Fix the parser"},
        {"git_commit", {{"message", "\n \n"}}, "Committing...", "Committed"},
        {"git_branch", Json::object(), "Updating branches...", "Updated branches"},
        {"git_merge", {{"abort", 1}, {"revision", "dev"}}, "Merging dev...", "Merged dev"},
        {"github_repo", {{"action", "create"}, {"name", 9}}, "Creating GitHub repository...",
         "Created GitHub repository"},
    });
}

TEST(AgentToolStatusLine, OtherToolNamesHaveNoLibraryText)
{
    // Names are compared exactly, so Read_File is not read_file, and a file_path parameter does
    // not earn an unknown tool a text. For a batch, such names are the ones passed on to the
    // manager.
    expectTexts({
        {"preview_app", {{"file_path", "a.txt"}}, std::nullopt, std::nullopt},
        {"Read_File", {{"file_path", "a.txt"}}, std::nullopt, std::nullopt},
        {"", Json::object(), std::nullopt, std::nullopt},
    });
}

TEST(AgentToolStatusLine, ByteCountsPickTheirUnit)
{
    // The unit is picked from the exact count before rounding. One byte below a megabyte is
    // 1023.999 KB, so it stays in KB and prints as 1024.0. 5 MB plus 300 KB is 5 + 300/1024, about
    // 5.29, and prints as 5.3 MB. Three gigabytes are still counted in MB. The qint64 there
    // matters, because 3 * 1024 * 1024 * 1024 does not fit in a 32-bit int.
    const std::pair<qint64, QString> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {2048, "2.0 KB"},
        {1024 * 1024 - 1, "1024.0 KB"},
        {1024 * 1024, "1.0 MB"},
        {5 * 1024 * 1024 + 300 * 1024, "5.3 MB"},
        {qint64(3) * 1024 * 1024 * 1024, "3072.0 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(AgentToolStatusLine::byteCountText(bytes), text) << bytes;
}

TEST(AgentToolStatusLine, StreamingTextAddsByteCountsWhereFilesAreWritten)
{
    // Pairs a snapshot of a call that is still being received with its text, or with std::nullopt
    // when nothing should be shown for it.
    struct StreamCase {
        AgentToolStreamProgress progress;
        std::optional<QString> text;
    };
    // In each row the third value supplies the file name, the fourth the search pattern and the
    // fifth the byte count. The count is added for create_file, modify_file and an empty tool
    // name, and left out for reading, searching and listing. With an empty name the text is
    // "Writing" plus the file name if a path is there, otherwise "Working", even if a pattern is
    // present. A count of zero is still printed.
    const StreamCase cases[] = {
        {{0, "create_file", "Sources/App.swift", std::nullopt, 2048, false}, "Creating App.swift... 2.0 KB"},
        {{0, "create_file", std::nullopt, std::nullopt, 1, false}, "Creating file... 1 byte"},
        {{1, "modify_file", "a/b.txt", std::nullopt, 1023, false}, "Modifying b.txt... 1023 bytes"},
        {{0, "read_file", "docs/guide.md", std::nullopt, 40, true}, "Reading guide.md..."},
        {{0, "search_files", std::nullopt, "TODO", 30, false}, "Searching for TODO..."},
        {{0, "list_files", std::nullopt, std::nullopt, 10, false}, "Listing files..."},
        {{0, "ask_user", std::nullopt, std::nullopt, 10, false}, std::nullopt},
        {{0, "preview_app", "a.txt", std::nullopt, 10, false}, std::nullopt},
        {{2, "", "out/report.csv", std::nullopt, 0, false}, "Writing report.csv... 0 bytes"},
        {{2, "", std::nullopt, "x", 1536, false}, "Working... 1.5 KB"},
    };
    for (const StreamCase& testCase : cases)
        EXPECT_EQ(AgentToolStatusLine::streamingText(testCase.progress), testCase.text)
            << testCase.progress.toolName.toStdString() << " " << testCase.progress.bytes;
}

namespace {

// A tool manager that knows the texts of a few tools of its own and records
// which calls it was asked about. Nothing else of it may be used here.
class StatusTextToolManager : public ToolManagerProtocol {
public:
    // Tool name -> (running text, done text).
    std::map<QString, std::pair<QString, QString>> texts;
    // Each question in the order it was asked, as tool name and whether the done text was wanted.
    // The tests compare the whole list, so an extra or repeated question shows up too.
    std::vector<std::pair<QString, bool>> questions;

    std::optional<QString> statusText(const AgentTool& tool, bool completed) override
    {
        // Recorded before the lookup, so that questions about unknown tools are kept as well.
        questions.emplace_back(tool.name, completed);
        const auto known = texts.find(tool.name);
        // No entry means the manager has no text either, and the call then gets no status line.
        if (known == texts.end())
            return std::nullopt;
        return completed ? known->second.second : known->second.first;
    }

    // Running tools is no part of making status lines, so a call here fails the test. The
    // completion is still invoked, with a failure, so that a caller relying on it gets an answer.
    void executeTools(std::vector<AgentTool>, AgentScope, BatchCompletion completion) override
    {
        ADD_FAILURE() << "executeTools";
        completion(ToolBatchFailure{"not available"});
    }
    // This and the following overrides exist because the interface requires them. Each reports a
    // failure under its own name and returns an empty value.
    std::vector<Json> toolDefinitions() override { return unexpected<std::vector<Json>>("toolDefinitions"); }
    std::vector<Json> toolDefinitions(const AgentScope&) override
    {
        return unexpected<std::vector<Json>>("toolDefinitions");
    }
    std::vector<Json> toolDefinitions(const AgentScope&, ToolLoading) override
    {
        return unexpected<std::vector<Json>>("toolDefinitions");
    }
    std::vector<DeferredToolGroup> deferredToolGroups(const AgentScope&) override
    {
        return unexpected<std::vector<DeferredToolGroup>>("deferredToolGroups");
    }
    QString systemPrompt(const AgentScope&) override { return unexpected<QString>("systemPrompt"); }
    QString systemPrompt(const AgentScope&, ToolLoading) override { return unexpected<QString>("systemPrompt"); }
    std::shared_ptr<ProjectContextManager> projectContextManager() override
    {
        return unexpected<std::shared_ptr<ProjectContextManager>>("projectContextManager");
    }
    // Returns nothing, so it can report the failure directly without the helper below.
    void cancel(const std::vector<AgentTool>&) override { ADD_FAILURE() << "cancel"; }

private:
    // ADD_FAILURE marks the test as failed but lets it go on, and unlike FAIL it can be used in a
    // function that returns a value. T must be default-constructible; for the shared pointer above
    // the result is null.
    template<typename T>
    static T unexpected(const char* requirement)
    {
        ADD_FAILURE() << requirement;
        return T();
    }
};

// One call of each kind: a library tool with parameters, a tool only the manager may know, one
// nobody knows, ask_user, which is a library tool without a text, and a library tool without a
// tool use ID. The invocation IDs inv-1 to inv-5 number them, so a test can see which lines were
// dropped.
std::vector<AgentTool> mixedBatch()
{
    return {
        {"read_file", {{"file_path", "src/a.txt"}}, "toolu_1", "inv-1"},
        {"preview_app", Json::object(), "toolu_2", "inv-2"},
        {"mystery_tool", Json::object(), "toolu_3", "inv-3"},
        {"ask_user", {{"question", "Which?"}}, "toolu_4", "inv-4"},
        {"git_status", Json::object(), std::nullopt, "inv-5"},
    };
}

} // namespace

TEST(ToolStatusLines, LibraryTextsFirstThenTheManagerForOtherTools)
{
    StatusTextToolManager manager;
    manager.texts["preview_app"] = {"Starting preview...", "Started preview"};
    // A trap: the manager has a text for ask_user, but it must not appear, because the library
    // knows that tool and has chosen to give it no text.
    manager.texts["ask_user"] = {"Asking...", "Asked"};
    const std::vector<AgentTool> batch = mixedBatch();

    // Five calls give three lines. inv-3 drops out because nobody has a text for it, and inv-4
    // because the library gives none. The rest keep the order of the batch. inv-5 shows that a
    // line is tied to the invocation ID and does not need a tool use ID.
    EXPECT_EQ(runningStatusLines(batch, manager), (std::vector<AgentToolStatusLine>{
                                                      {"inv-1", "Reading a.txt..."},
                                                      {"inv-2", "Starting preview..."},
                                                      {"inv-5", "Checking git status..."},
                                                  }));
    // The same calls drop out in the done form. This pass uses the same manager as the one above,
    // so its questions are added after the earlier ones.
    EXPECT_EQ(completedStatusLines(batch, manager), (std::vector<AgentToolStatusLine>{
                                                        {"inv-1", "Read a.txt"},
                                                        {"inv-2", "Started preview"},
                                                        {"inv-5", "Checked git status"},
                                                    }));

    // Library tools, "ask_user" included, never reach the manager.
    const std::vector<std::pair<QString, bool>> expectedQuestions = {
        {"preview_app", false}, {"mystery_tool", false}, {"preview_app", true}, {"mystery_tool", true}};
    // Two questions per pass, first with false for running and then with true for done.
    // mystery_tool is asked about again in the second pass although the first gave no text.
    EXPECT_EQ(manager.questions, expectedQuestions);
}

TEST(ToolStatusLines, NoTextsGiveNoLines)
{
    StatusTextToolManager manager;
    // Both ways to end up without a text: a tool the manager has no entry for, and a library tool
    // that has none by design.
    const std::vector<AgentTool> batch = {
        {"mystery_tool", Json::object(), "toolu_1", "inv-1"},
        {"ask_user", {{"question", "Which?"}}, "toolu_2", "inv-2"},
    };
    // A call without a text gives no line at all, not a line with an empty text.
    EXPECT_TRUE(runningStatusLines(batch, manager).empty());
    EXPECT_TRUE(completedStatusLines(batch, manager).empty());
    // An empty batch is valid input and gives an empty list.
    EXPECT_TRUE(runningStatusLines({}, manager).empty());
}
