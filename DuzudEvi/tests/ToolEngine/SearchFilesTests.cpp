/*
 * Tests the search_files tool from its JSON parameters to the message it returns, on files written
 * into a temporary project folder. A message starts with a header that counts matches and files;
 * below it "path:line | text" is a match, "path:line - text" is context and "--" separates groups.
 * The walk returns files in the file system's own order, so tests with several files sort the
 * list, accept both orders or take the walk itself as the reference. Further tests use
 * SearchFileWalk and SearchRequiredText directly, because a file wrongly skipped there would
 * merely be absent from a message.
 */
#include "CapturingLogger.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include "Foundation/Paths.h"
#include "Projects/ProjectContextManager.h"
#include "ToolEngine/SearchFileWalk.h"
#include "ToolEngine/SearchRequiredText.h"
#include "ToolEngine/VidivToolManager.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Numbered lines "line 1" to "line <count>", with the given words on some of them.
QByteArray numberedText(int count, const std::map<int, QByteArray>& marked = {})
{
    QByteArray text;
    for (int line = 1; line <= count; ++line) {
        text += "line " + QByteArray::number(line);
        if (const auto found = marked.find(line); found != marked.end())
            text += ' ' + found->second;
        text += '\n';
    }
    return text;
}

QStringList messageLines(const ToolExecutionResult& result)
{
    return result.message.split(u'\n');
}

// Texts compared as standard strings, so that a failure shows them as text.
std::string shown(const QString& text)
{
    return text.toStdString();
}

std::vector<std::string> shown(const QStringList& texts)
{
    std::vector<std::string> converted;
    for (const QString& text : texts)
        converted.push_back(text.toStdString());
    return converted;
}

// A project folder holding what each test writes, with a used folder and a
// scratchpad beside it.
class SearchFiles : public ::testing::Test {
protected:
    SearchFiles()
    {
        root = folder.makeFolder(QStringLiteral("orbit"));
        shared = folder.makeFolder(QStringLiteral("shared"));
        scratchpad = folder.makeFolder(QStringLiteral("scratch"));
    }

    QString write(const QString& relativePath, const QByteArray& contents) const
    {
        return folder.writeFile(QStringLiteral("orbit/") + relativePath, contents);
    }

    // This scope has the project folder alone. The shared folder and the scratchpad exist on disk
    // in each of these tests, but count only where a test passes them to a scope of its own.
    AgentScope project() const { return AgentScope(root); }

    ToolExecutionResult search(Json parameters) const { return VidivToolManager::searchFiles(parameters, project()); }

    testsupport::TemporaryFolder folder;
    QString root;
    QString shared;
    QString scratchpad;
};

} // namespace

TEST_F(SearchFiles, APatternIsRequired)
{
    // A missing, empty or numeric pattern and parameters that are not even an object all end in
    // the same message.
    for (const Json& parameters : {Json::object(), Json{{"pattern", ""}}, Json{{"pattern", 7}}, Json::array()}) {
        SCOPED_TRACE(parameters.dump());
        const ToolExecutionResult result = search(parameters);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.toolName, "search_files");
        EXPECT_EQ(shown(result.message), "Missing required parameter: pattern");
    }
}

TEST_F(SearchFiles, MatchingLinesNameTheFileAndLine)
{
    write(QStringLiteral("src/a.js"), numberedText(12, {{3, "foo"}, {9, "FOO()"}}));
    write(QStringLiteral("src/b.js"), "nothing here\n");
    const ToolExecutionResult result = search({{"pattern", "foo"}, {"context_lines", 1}});
    EXPECT_TRUE(result.success);
    EXPECT_EQ(shown(result.message), "Found 2 matches for 'foo' in 1 file:\n"
                              "src/a.js:2 - line 2\n"
                              "src/a.js:3 | line 3 foo\n"
                              "src/a.js:4 - line 4\n"
                              "--\n"
                              "src/a.js:8 - line 8\n"
                              "src/a.js:9 | line 9 FOO()\n"
                              "src/a.js:10 - line 10");
    EXPECT_FALSE(result.toolUseId);
    EXPECT_FALSE(result.affectedFilePath);
    EXPECT_TRUE(result.attachments.empty());

    EXPECT_EQ(shown(search({{"pattern", "foo"}, {"case_sensitive", true}}).message),
              "Found 1 match for 'foo' in 1 file:\nsrc/a.js:3 | line 3 foo");
    // The text "true" does not count as the boolean, so case is still ignored and both lines are
    // found. Numbers are treated differently: the tests below pass "2" and "7" as text and they
    // take effect.
    EXPECT_EQ(shown(search({{"pattern", "foo"}, {"case_sensitive", "true"}}).message.left(19)), "Found 2 matches for");
    // Finding nothing is a successful search, not a failure.
    const ToolExecutionResult none = search({{"pattern", "absent-word"}});
    EXPECT_TRUE(none.success);
    EXPECT_EQ(shown(none.message), "No matches found for pattern 'absent-word'");
}

TEST_F(SearchFiles, ContextGroupsJoinOrAreSeparated)
{
    write(QStringLiteral("a.txt"), numberedText(30, {{5, "hit"}, {7, "hit"}, {20, "hit"}}));
    struct Case {
        const char* name;
        Json parameters;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"overlapping windows print each line once",
         {{"pattern", "hit"}, {"context_lines", 2}, {"max_results", 2}},
         {"a.txt:3 - line 3", "a.txt:4 - line 4", "a.txt:5 | line 5 hit", "a.txt:6 - line 6", "a.txt:7 | line 7 hit",
          "a.txt:8 - line 8", "a.txt:9 - line 9",
          "...stopped at 2 matches; narrow the pattern, set path or file_glob, or raise max_results"}},
        {"distant matches are separated",
         {{"pattern", "line (5|20) "}, {"context_lines", "2"}},
         {"a.txt:3 - line 3", "a.txt:4 - line 4", "a.txt:5 | line 5 hit", "a.txt:6 - line 6", "a.txt:7 - line 7 hit",
          "--", "a.txt:18 - line 18", "a.txt:19 - line 19", "a.txt:20 | line 20 hit", "a.txt:21 - line 21",
          "a.txt:22 - line 22"}},
        {"no context, no separator",
         {{"pattern", "hit"}, {"context_lines", 0}},
         {"a.txt:5 | line 5 hit", "a.txt:7 | line 7 hit", "a.txt:20 | line 20 hit"}},
        {"negative context is none",
         {{"pattern", "line 20 "}, {"context_lines", -4}},
         {"a.txt:20 | line 20 hit"}},
        {"context is at most 10",
         {{"pattern", "line 20 "}, {"context_lines", 40}},
         [] {
             QStringList lines;
             for (int line = 10; line <= 30; ++line)
                 lines.append(QStringLiteral("a.txt:%1 %2 line %1%3")
                                  .arg(line)
                                  .arg(QChar(line == 20 ? u'|' : u'-'))
                                  .arg(line == 20 ? QStringLiteral(" hit") : QString()));
             return lines;
         }()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QStringList lines = messageLines(search(row.parameters));
        // The header is dropped, since only the lines below it are compared here.
        lines.removeFirst();
        EXPECT_EQ(shown(lines), shown(row.expected));
    }
}

TEST_F(SearchFiles, FilesWithContextAreSeparated)
{
    write(QStringLiteral("one.txt"), "alpha\nneedle\n");
    write(QStringLiteral("two.txt"), "needle\nbeta");
    const QStringList one{"one.txt:1 - alpha", "one.txt:2 | needle", "one.txt:3 - "};
    const QStringList two{"two.txt:1 | needle", "two.txt:2 - beta"};
    const QString header = QStringLiteral("Found 2 matches for 'needle' in 2 files:");
    const QString message = search({{"pattern", "needle"}, {"context_lines", 1}}).message;
    // The walk's order is the file system's own.
    EXPECT_TRUE(message == (QStringList{header} + one + QStringList{"--"} + two).join(u'\n')
                || message == (QStringList{header} + two + QStringList{"--"} + one).join(u'\n'))
        << message.toStdString();
    // Context is off by default, and then not even matches from different files are separated.
    EXPECT_FALSE(search({{"pattern", "needle"}}).message.contains(QStringLiteral("\n--")));
}

TEST_F(SearchFiles, ResultsStopAtTheLimitAndSayWhenMoreExist)
{
    // All 600 lines match, more than the largest limit of 500, so each case below ends in the note
    // about the stop.
    write(QStringLiteral("many.txt"), numberedText(600, [] {
              std::map<int, QByteArray> all;
              for (int line = 1; line <= 600; ++line)
                  all[line] = "match";
              return all;
          }()));
    struct Case {
        Json maxResults;
        int expected;
    };
    // Null stands for leaving the parameter out, which gives the default of 100. Below 1 the limit
    // is raised to 1, above 500 it is lowered to 500, and a number written as text is accepted.
    for (const Case& row : {Case{Json(), 100}, Case{0, 1}, Case{-3, 1}, Case{900, 500}, Case{"7", 7}}) {
        SCOPED_TRACE(row.maxResults.dump());
        Json parameters{{"pattern", "match"}};
        if (!row.maxResults.is_null())
            parameters["max_results"] = row.maxResults;
        const QStringList lines = messageLines(search(parameters));
        EXPECT_EQ(shown(lines.first()), shown(QStringLiteral("Found %1 match%2 for 'match' in 1 file:")
                                                  .arg(row.expected)
                                                  .arg(row.expected == 1 ? "" : "es")));
        // The two extra lines are the header and the note at the end.
        EXPECT_EQ(lines.size(), row.expected + 2);
        EXPECT_EQ(shown(lines.last()), shown(QStringLiteral("...stopped at %1 matches; narrow the pattern, set path or "
                                                            "file_glob, or raise max_results")
                                                 .arg(row.expected)));
    }
}

TEST_F(SearchFiles, TheStopIsNotedOnlyWhenAFurtherResultExists)
{
    write(QStringLiteral("a/first.txt"), numberedText(60, {{1, "hit"}, {30, "hit"}}));
    write(QStringLiteral("b/second.txt"), "hit\n");
    // There are exactly three matching lines, so a limit of 3 is reached without anything being
    // left over. The message has the header and three results, and no note.
    const ToolExecutionResult exact = search({{"pattern", "hit"}, {"max_results", 3}});
    EXPECT_EQ(messageLines(exact).size(), 4);
    EXPECT_FALSE(exact.message.contains(QStringLiteral("stopped")));

    const ToolExecutionResult over = search({{"pattern", "hit"}, {"max_results", 2}});
    EXPECT_TRUE(over.message.endsWith(QStringLiteral("\n...stopped at 2 matches; narrow the pattern, set path or "
                                                     "file_glob, or raise max_results")));
    // How many files the header names depends on which file the walk meets first: one if both
    // results come from first.txt, two otherwise. The comparison therefore ends before that
    // number.
    EXPECT_TRUE(over.message.startsWith(QStringLiteral("Found 2 matches for 'hit' in ")));

    // In this mode the limit counts files, not lines. Three matching lines in two files fit a
    // limit of 2, and a limit of 1 leaves a file over.
    const ToolExecutionResult files = search({{"pattern", "hit"}, {"output_mode", "files_with_matches"}, {"max_results", 2}});
    EXPECT_FALSE(files.message.contains(QStringLiteral("stopped")));
    const ToolExecutionResult fewerFiles =
        search({{"pattern", "hit"}, {"output_mode", "files_with_matches"}, {"max_results", 1}});
    EXPECT_TRUE(fewerFiles.message.endsWith(QStringLiteral("\n...stopped at 1 files; narrow the pattern, set path or "
                                                           "file_glob, or raise max_results")));
}

TEST_F(SearchFiles, TheFileListCountsMatchingLines)
{
    write(QStringLiteral("src/a.swift"), "let x = 1\nlet y = x\nvar z = x + y\n");
    write(QStringLiteral("src/b.swift"), "print(x)\n");
    const ToolExecutionResult result = search({{"pattern", "x"}, {"output_mode", "files_with_matches"}});
    EXPECT_TRUE(result.success);
    const QString header = QStringLiteral("Found 4 matches for 'x' in 2 files:\n");
    // The header adds up the lines of both files, 3 and 1, while the list gives each file its own
    // count. Both orders are accepted because the walk decides which comes first.
    EXPECT_TRUE(result.message == header + "src/a.swift (3 matches)\nsrc/b.swift (1 match)"
                || result.message == header + "src/b.swift (1 match)\nsrc/a.swift (3 matches)")
        << result.message.toStdString();
    // Only the exact word selects the list.
    EXPECT_TRUE(search({{"pattern", "print"}, {"output_mode", "files"}}).message.endsWith(QStringLiteral("src/b.swift:1 | print(x)")));
}

TEST_F(SearchFiles, LinesAreSplitAtLineFeedsOnly)
{
    write(QStringLiteral("crlf.txt"), "first\r\nend\r\n");
    // The carriage return belongs to the line while matching, so "end\r" finds it, but it is left
    // out of the line that is shown.
    EXPECT_EQ(shown(search({{"pattern", "end\\r"}}).message), "Found 1 match for 'end\\r' in 1 file:\ncrlf.txt:2 | end");
    // The empty piece after the last line feed is a line of its own.
    EXPECT_EQ(shown(search({{"pattern", "^$"}, {"file_glob", "crlf.txt"}}).message),
              "Found 1 match for '^$' in 1 file:\ncrlf.txt:3 | ");
}

TEST_F(SearchFiles, LongLinesAreCutAtFiveHundredCharacters)
{
    // The first line has 5 + 795 = 800 characters, so 300 are cut off. The second has exactly 500
    // characters but 501 bytes in UTF-8 and stays whole, which shows that characters are counted
    // and not bytes.
    write(QStringLiteral("wide.txt"), "match" + QByteArray(795, 'x') + "\n" + "é" + QByteArray(499, 'y') + "\n");
    const QStringList lines = messageLines(search({{"pattern", "^(match|é)"}}));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(shown(lines[1]), shown("wide.txt:1 | match" + QString(495, u'x') + " … [300 more characters]"));
    EXPECT_EQ(shown(lines[2]), shown(QStringLiteral("wide.txt:2 | é") + QString(499, u'y')));

    // A letter with a combining accent is one character.
    write(QStringLiteral("wide.txt"), "match" + QByteArray(494, 'x') + QByteArray("e\xCC\x81") + "zz\n");
    // The 5 letters of "match" and 494 x make 499, and e with its accent is the 500th character.
    // Counting code units would cut between the letter and its accent.
    EXPECT_EQ(shown(messageLines(search({{"pattern", "^match"}}))[1]),
              shown("wide.txt:1 | match" + QString(494, u'x') + QStringLiteral("e\u0301 … [2 more characters]")));
}

TEST_F(SearchFiles, LargeBinaryAndLinkedFilesAreLeftOut)
{
    // 2097152 is 2 * 1048576, the largest size that is still searched. Replacing 7 bytes by the 7
    // of "needle" and its line feed keeps the size exact.
    QByteArray exactlyTwoMegabytes(2097152, 'a');
    exactlyTwoMegabytes.replace(0, 7, "needle\n");
    write(QStringLiteral("exact.log"), exactlyTwoMegabytes);
    write(QStringLiteral("big.log"), "needle\n" + QByteArray(3 * 1048576, 'a'));
    // The length is given because the array would otherwise end at the NUL, the very byte that has
    // to be in the file.
    write(QStringLiteral("image.bin"), QByteArray("needle\0\x01\x02", 9));
    // This text has NUL bytes as well, but the byte order mark FF FE in front tells that it is
    // UTF-16. Its length is 2 bytes for the mark and 2 for each of the 6 letters.
    write(QStringLiteral("utf16.txt"), QByteArray("\xFF\xFE" "n\0e\0e\0d\0l\0e\0", 14));
    // A lone E9 before a line feed is not valid UTF-8. The search for "café" below finds the file
    // only if that byte is read as Latin-1.
    write(QStringLiteral("latin1.txt"), "needle caf\xE9\n");
    const QString outside = folder.writeFile(QStringLiteral("outside/secret.txt"), "needle\n");
    // One link names the file itself and the other its folder, so following either of them would
    // add a result.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked.txt")));
    ASSERT_TRUE(QFile::link(Paths::parent(outside), root + QStringLiteral("/linked-folder")));

    const ToolExecutionResult result = search({{"pattern", "needle"}, {"output_mode", "files_with_matches"}});
    QStringList files = messageLines(result).mid(1);
    files.sort();
    EXPECT_EQ(shown(files), shown(QStringList{"exact.log (1 match)", "latin1.txt (1 match)", "utf16.txt (1 match)"}));
    EXPECT_EQ(shown(search({{"pattern", "café"}}).message), "Found 1 match for 'café' in 1 file:\nlatin1.txt:1 | needle café");
}

TEST_F(SearchFiles, DependencyFoldersAreSkippedUnlessTheSearchStartsInOne)
{
    write(QStringLiteral("src/app.js"), "require('lib')\n");
    write(QStringLiteral("node_modules/some-package/index.js"), "lib\n");
    write(QStringLiteral("node_modules/some-package/node_modules/inner/index.js"), "lib\n");
    write(QStringLiteral("node_modules/some-package/.git/config"), "lib\n");
    write(QStringLiteral(".git/HEAD"), "lib\n");
    write(QStringLiteral("build/out.js"), "lib\n");
    write(QStringLiteral("src/build/generated.js"), "lib\n");
    write(QStringLiteral(".github/workflows/ci.yml"), "lib\n");
    write(QStringLiteral("Build/Notes.md"), "lib\n");

    const auto listed = [this](Json parameters) {
        parameters["pattern"] = "lib";
        parameters["output_mode"] = "files_with_matches";
        QStringList files = messageLines(search(parameters)).mid(1);
        files.sort();
        return files;
    };
    // Excluded names count at any depth, so src/build is left out along with the top build folder.
    // The comparison respects case, which keeps Build, and a leading dot alone excludes nothing,
    // which keeps .github.
    EXPECT_EQ(shown(listed(Json::object())), shown(QStringList{".github/workflows/ci.yml (1 match)", "Build/Notes.md (1 match)",
                                                   "src/app.js (1 match)"}));
    // A search that starts below a node_modules folder also enters the node_modules nested further
    // down. The .git folder there is still skipped.
    EXPECT_EQ(shown(listed({{"path", "node_modules/some-package"}})),
              shown(QStringList{"node_modules/some-package/index.js (1 match)",
                           "node_modules/some-package/node_modules/inner/index.js (1 match)"}));
    // The start folder src does not lie in an excluded folder, so src/build remains left out.
    EXPECT_EQ(shown(listed({{"path", "src"}})), shown(QStringList{"src/app.js (1 match)"}));
}

TEST_F(SearchFiles, TheNameFilterIsAGlobOnTheFileName)
{
    write(QStringLiteral("src/index.ts"), "token\n");
    write(QStringLiteral("src/index.js"), "token\n");
    write(QStringLiteral("a.js"), "token\n");
    write(QStringLiteral("[ab].js"), "token\n");
    write(QStringLiteral("test_one.py"), "token\n");
    write(QStringLiteral("test_.py"), "token\n");
    struct Case {
        const char* glob;
        QStringList expected;
    };
    // "*.TS" finds index.ts, so the filter ignores case. Brackets are plain characters and no set:
    // "[ab].js" finds the file of that very name and not a.js. The ? stands for exactly one
    // character, which rules out test_.py. The filter sees the name without its folders, so
    // "index.*" finds files in src.
    for (const Case& row : {Case{"*.TS", {"src/index.ts (1 match)"}},
                            Case{"[ab].js", {"[ab].js (1 match)"}},
                            Case{"test_?*.py", {"test_one.py (1 match)"}},
                            Case{"index.*", {"src/index.js (1 match)", "src/index.ts (1 match)"}}}) {
        SCOPED_TRACE(row.glob);
        QStringList files =
            messageLines(search({{"pattern", "token"}, {"file_glob", row.glob}, {"output_mode", "files_with_matches"}}))
                .mid(1);
        files.sort();
        EXPECT_EQ(shown(files), shown(row.expected));
    }
}

TEST_F(SearchFiles, PathsAreShownPerScopeFolder)
{
    write(QStringLiteral("main.c"), "marker\n");
    folder.writeFile(QStringLiteral("shared/lib/util.c"), "marker\n");
    folder.writeFile(QStringLiteral("scratch/notes.md"), "marker\n");
    const Json parameters{{"pattern", "marker"}, {"output_mode", "files_with_matches"}};
    const auto listed = [&parameters](const AgentScope& scope) {
        QStringList files = messageLines(VidivToolManager::searchFiles(parameters, scope)).mid(1);
        files.sort();
        return files;
    };
    // The last argument of the scope decides how files outside the project folder are shown. With
    // false they appear as ../shared and /scratchpad, with true by their full paths. Files of the
    // project stay relative to it either way.
    EXPECT_EQ(shown(listed(AgentScope(root, {shared}, scratchpad, false))),
              shown(QStringList{"../shared/lib/util.c (1 match)", "/scratchpad/notes.md (1 match)", "main.c (1 match)"}));
    EXPECT_EQ(shown(listed(AgentScope(root, {shared}, scratchpad, true))),
              shown(QStringList{scratchpad + "/notes.md (1 match)", shared + "/lib/util.c (1 match)", "main.c (1 match)"}));
    // A path in the shown form works as input too: ../shared is resolved from the project folder
    // and is within reach because the scope names that folder.
    EXPECT_EQ(shown(VidivToolManager::searchFiles({{"pattern", "marker"}, {"path", "../shared"}},
                                                  AgentScope(root, {shared}, scratchpad, false))
                        .message),
              "Found 1 match for 'marker' in 1 file:\n../shared/lib/util.c:1 | marker");
}

TEST_F(SearchFiles, WhereTheSearchCannotGo)
{
    // The file exists and holds the marker, so the refusal comes from its place and not from a
    // missing file.
    const QString outside = folder.writeFile(QStringLiteral("outside/x.txt"), "marker\n");
    const ToolExecutionResult refused = search({{"pattern", "marker"}, {"path", outside.toStdString()}});
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(shown(refused.message), shown(VidivToolManager::reachRefusal(outside, project())));

    const ToolExecutionResult missing = search({{"pattern", "marker"}, {"path", "not-there"}});
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(shown(missing.message), "Could not enumerate directory: not-there");

    // An empty scope has no folder to search. That counts as a search without matches, unlike a
    // path that was named and cannot be listed.
    const ToolExecutionResult nowhere = VidivToolManager::searchFiles({{"pattern", "marker"}}, AgentScope());
    EXPECT_TRUE(nowhere.success);
    EXPECT_EQ(shown(nowhere.message), "No matches found for pattern 'marker'");

    // A path naming a file searches that file.
    write(QStringLiteral("src/one.c"), "marker\n");
    // This second file matches as well, so the single result below shows that its neighbours are
    // not searched along with the named file.
    write(QStringLiteral("src/two.c"), "marker\n");
    EXPECT_EQ(shown(search({{"pattern", "marker"}, {"path", "src/one.c"}}).message),
              "Found 1 match for 'marker' in 1 file:\nsrc/one.c:1 | marker");
}

TEST_F(SearchFiles, AnInvalidPatternIsRefusedAndLogged)
{
    testsupport::ScopedCapturingLogger logger;
    const ToolExecutionResult result = search({{"pattern", "foo(bar"}});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(shown(result.message), "Invalid regex pattern: unbalanced parentheses at the end of the pattern");
    // The caller gets the reason in plain words, while ICU's own error name appears in the log.
    // The event has the level info.
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("tool_search_files"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::info);
    EXPECT_EQ(shown(events[0].message), "search_files received an invalid regex pattern");
    EXPECT_EQ(shown(events[0].field(QStringLiteral("tool"))), "search_files");
    EXPECT_EQ(shown(events[0].field(QStringLiteral("pattern"))), "foo(bar");
    EXPECT_TRUE(events[0].field(QStringLiteral("error")).startsWith(QStringLiteral("U_REGEX_MISMATCHED_PAREN")));

    // ICU's own syntax: set subtraction in a character class.
    write(QStringLiteral("v.txt"), "xyz\nbcd\n");
    // The set is a to z without x to z, so "bcd" matches and "xyz" does not. RE2 does not know
    // this syntax, so the pattern has to reach ICU to work.
    EXPECT_EQ(shown(search({{"pattern", "^[[a-z]--[x-z]]+$"}}).message), "Found 1 match for '^[[a-z]--[x-z]]+$' in 1 file:\nv.txt:2 | bcd");
}

// Unstopped, either search below would run for hours, past the hang limit.
TEST_F(SearchFiles, ACatastrophicPatternIsStoppedWithinSeconds)
{
    write(QStringLiteral("fine.txt"), "aaa\n");
    // Beyond ASCII, so that ICU, not the linear engine, searches it.
    write(QStringLiteral("trap.txt"), QByteArray(40, 'a') + "\xC3\xA9\n");
    const testsupport::ScopedHangGuard guard("a catastrophic search pattern");
    // The 40 letters can be divided into runs in 2^39 ways, and the é behind them keeps $ from
    // matching after any. A backtracking engine tries them all before it gives up. The filter
    // keeps fine.txt out of this search.
    const ToolExecutionResult result = search({{"pattern", "(a+)+$"}, {"file_glob", "trap.txt"}});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(shown(result.message), "The pattern '(a+)+$' took longer than 2 seconds on trap.txt, so the search was stopped. "
                              "Simplify the pattern (nested repeats such as (a+)+ can take forever on some lines), or "
                              "narrow path or file_glob.");
    // The same pattern still works on a harmless file: it is the time spent that stops a search,
    // not the look of the pattern.
    EXPECT_EQ(shown(search({{"pattern", "(a+)+$"}, {"file_glob", "fine.txt"}}).message),
              "Found 1 match for '(a+)+$' in 1 file:\nfine.txt:1 | aaa");
}

// In plain ASCII the linear engine takes the pattern, in time linear in the line.
TEST_F(SearchFiles, ACatastrophicPatternOverPlainAsciiIsAnswered)
{
    // On the first line the b stands between the letters and the end, so only the second line
    // matches. The pattern with b below turns this round and finds the first.
    write(QStringLiteral("trap.txt"), QByteArray(40, 'a') + "b\n" + QByteArray(40, 'a') + "\n");
    EXPECT_EQ(shown(search({{"pattern", "(a+)+$"}}).message), "Found 1 match for '(a+)+$' in 1 file:\ntrap.txt:2 | "
                                                                 + std::string(40, 'a'));
    EXPECT_EQ(shown(search({{"pattern", "(a+)+b$"}, {"case_sensitive", true}}).message),
              "Found 1 match for '(a+)+b$' in 1 file:\ntrap.txt:1 | " + std::string(40, 'a') + "b");
}

TEST_F(SearchFiles, ACatastrophicNameFilterIsStoppedWithinSeconds)
{
    // The name has no b, so the filter cannot match, but backtracking finds that out only after
    // trying the stars at a great many places. A name of 200 bytes still fits the usual limit of
    // 255.
    const QString name = QString(200, u'a');
    write(name, "marker\n");
    const testsupport::ScopedHangGuard guard("a catastrophic name filter");
    const ToolExecutionResult result = search({{"pattern", "marker"}, {"file_glob", "*a*a*a*a*a*a*a*a*a*a*a*b"}});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(shown(result.message), shown("The file_glob '*a*a*a*a*a*a*a*a*a*a*a*b' could not be matched against the "
                                           "file name '" + name + "' within 2 seconds, so the search was stopped. Use "
                                           "fewer '*' in file_glob."));
}

TEST_F(SearchFiles, ResultsComeInTheOrderOfTheWalk)
{
    // Files of very different sizes finish out of order on the searching threads.
    for (int index = 0; index < 300; ++index) {
        const int padding = (index % 7 == 0) ? 200000 : 10;
        write(QStringLiteral("d%1/f%2.txt").arg(index % 5).arg(index),
              QByteArray(padding, 'x') + "\nfound " + QByteArray::number(index) + "\n");
    }
    std::vector<std::string> walked;
    // A walk on its own, with the same excluded folders, records the order the file system gives.
    // The search has to return exactly this order, however its threads finish. The callback
    // returns true to keep the walk going.
    SearchFileWalk(ProjectContextManager::defaultExcludedDirectories(), std::nullopt, std::chrono::seconds(2))
        .walk(root, [&walked](std::string path) {
            walked.push_back(std::move(path));
            return true;
        });
    QStringList expected;
    // The paths from the walk are absolute; the extra 1 drops the slash after the project folder.
    for (const std::string& path : walked)
        expected.append(QFile::decodeName(QByteArray::fromStdString(path)).mid(root.size() + 1) + " (1 match)");

    // 500 is above the 300 files, so the whole list is compared. With the limit of 40 below, the
    // first 40 of the walk have to come, not the 40 that were ready first.
    const ToolExecutionResult result =
        search({{"pattern", "found"}, {"output_mode", "files_with_matches"}, {"max_results", 500}});
    EXPECT_EQ(shown(messageLines(result).mid(1)), shown(expected));
    const ToolExecutionResult limited =
        search({{"pattern", "found"}, {"output_mode", "files_with_matches"}, {"max_results", 40}});
    // Taking 40 lines from index 1 leaves out the header in front and the note about the stop at
    // the end.
    EXPECT_EQ(shown(messageLines(limited).mid(1, 40)), shown(expected.mid(0, 40)));
}

TEST_F(SearchFiles, FoldersListedAheadOnOtherThreadsKeepTheWalkOrder)
{
    // Nested folders, an excluded one among them, and a folder of more
    // items than the walk goes through at a time.
    for (int outer = 0; outer < 4; ++outer) {
        write(QStringLiteral("a%1/top.txt").arg(outer), "x\n");
        for (int inner = 0; inner < 4; ++inner) {
            write(QStringLiteral("a%1/b%2/c/deep.txt").arg(outer).arg(inner), "x\n");
            write(QStringLiteral("a%1/b%2/middle.txt").arg(outer).arg(inner), "x\n");
        }
        write(QStringLiteral("a%1/node_modules/left/out.txt").arg(outer), "x\n");
    }
    for (int index = 0; index < 150; ++index)
        write(QStringLiteral("a2/many/f%1.txt").arg(index), "x\n");
    const auto excluded = ProjectContextManager::defaultExcludedDirectories();
    std::vector<std::string> alone;
    // This walk without any listing ahead is the reference for the helped walks, which must give
    // the same paths in the same order.
    ASSERT_TRUE(SearchFileWalk(excluded, std::nullopt, std::chrono::seconds(2)).walk(root, [&alone](std::string path) {
        alone.push_back(std::move(path));
        return true;
    }));
    // The sum is 4 top.txt files, two files in each of the 16 inner folders and 150 in "many", 186
    // in all. The files below node_modules do not count.
    ASSERT_EQ(alone.size(), size_t(4 + 16 * 2 + 150));

    // The walking thread lists a folder ahead between pieces, so that
    // listings made ahead are taken whatever the timing; helper threads list
    // ahead as fast as they can besides.
    const auto walkHelped = [&](int helperCount, qsizetype& listedHere) {
        SearchFileWalk helped(excluded, std::nullopt, std::chrono::seconds(2));
        // The root is handed over before any helper runs, so that the helpers find the walk
        // already started.
        helped.start({root});
        std::atomic<bool> walkOver{false};
        std::vector<std::jthread> helpers;
        for (int index = 0; index < helperCount; ++index) {
            helpers.emplace_back([&helped, &walkOver] {
                while (!walkOver)
                    helped.listAhead();
            });
        }
        std::vector<std::string> walked;
        // Each step does a piece of the walk, and false means that the walk is over. Between the
        // steps this thread lists a folder ahead and counts it when there was one to list.
        while (helped.step([&walked](std::string path) {
            walked.push_back(std::move(path));
            return true;
        }))
            listedHere += helped.listAhead() ? 1 : 0;
        // The flag has to be set before the helpers are cleared. Destroying a std::jthread joins
        // it, and a helper leaves its loop only once the flag is set, so in the other order
        // clear() would not return.
        walkOver = true;
        helpers.clear();
        EXPECT_EQ(helped.unlistedRootCount(), 0);
        return walked;
    };
    qsizetype listedHere = 0;
    EXPECT_EQ(walkHelped(0, listedHere), alone);
    // Checked after the run without helpers, where this thread alone lists ahead. With helpers it
    // may find nothing left to list, so the count would say little there.
    EXPECT_GT(listedHere, 0);
    EXPECT_EQ(walkHelped(3, listedHere), alone);
}

TEST(SearchRequiredText, OnlyPlainLeadingRunsAreRequired)
{
    struct Case {
        const char* pattern;
        bool caseSensitive;
        std::optional<QByteArrayList> expected;
    };
    // A file has to hold one of the expected texts, and std::nullopt means that nothing can be
    // required. Of several plain runs the longest is kept, so "Widget" wins over "class". Runs
    // below three characters do not count: a repeat may change its last character, so "xyz{2}"
    // keeps only xy, which is too short. In "foo|ba" one alternative without a usable text undoes
    // the whole.
    const std::vector<Case> cases{
        {"ProjectContextManager", false, QByteArrayList{"projectcontextmanager"}},
        {"ProjectContextManager", true, QByteArrayList{"ProjectContextManager"}},
        {"parse_[a-z]+_v2\\(", false, QByteArrayList{"parse_"}},
        {"\\bclass\\s+Widget", true, QByteArrayList{"Widget"}},
        {"abc+defg", true, QByteArrayList{"defg"}},
        {"hello\\.world", true, QByteArrayList{"hello.world"}},
        {"mañana", true, QByteArrayList{"ana"}},
        {"FIXME|XXX-[0-9]", true, QByteArrayList{"FIXME", "XXX-"}},
        {"one\\|two", true, QByteArrayList{"one|two"}},
        // A "|" inside a set only adds a text that may match.
        {"abc[x|yyy]|qqqq", true, QByteArrayList{"abc", "yyy", "qqqq"}},
        {"foo|ba", true, std::nullopt},
        {"foo|(bar)", true, std::nullopt},
        {"(?i)Widget", true, std::nullopt},
        {"\\x41BCDEF", true, std::nullopt},
        {"a.b.c", true, std::nullopt},
        {"ab*cd", true, std::nullopt},
        {"xyz{2}", true, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.pattern);
        // Decoded as UTF-8 because of the ñ in one pattern. It is not ASCII and splits that
        // pattern into "ma" and "ana".
        const std::optional<SearchRequiredText> required =
            SearchRequiredText::of(QString::fromUtf8(row.pattern), row.caseSensitive);
        EXPECT_EQ(required ? std::optional<QByteArrayList>(required->texts()) : std::nullopt, row.expected);
    }
}

// False from mayMatch is a firm statement that there is no match, while true only means that the
// expression has to be run. Anything but plain ASCII therefore gets true, even when the text is
// absent.
TEST(SearchRequiredText, OnlyPlainAsciiWithoutTheTextIsPassedOver)
{
    const std::optional<SearchRequiredText> insensitive = SearchRequiredText::of(QStringLiteral("Widget"), false);
    ASSERT_TRUE(insensitive);
    EXPECT_TRUE(insensitive->mayMatch("class WIDGET {"));
    EXPECT_TRUE(insensitive->mayMatch("widget"));
    EXPECT_FALSE(insensitive->mayMatch("class Widge {"));
    EXPECT_FALSE(insensitive->mayMatch(""));
    // The size is given because the text holds NUL bytes, as UTF-16 does. A comparison byte by
    // byte would not find the word in it, so it has to be let through.
    EXPECT_TRUE(insensitive->mayMatch(QByteArrayView("W\0i\0d\0g\0", 8)));
    EXPECT_TRUE(insensitive->mayMatch("caf\xC3\xA9"));
    const std::optional<SearchRequiredText> sensitive = SearchRequiredText::of(QStringLiteral("Widget"), true);
    EXPECT_FALSE(sensitive->mayMatch("class WIDGET {"));
    EXPECT_TRUE(sensitive->mayMatch("a Widget"));
    // With alternatives, a text is passed over only if it lacks both of them.
    const std::optional<SearchRequiredText> either = SearchRequiredText::of(QStringLiteral("TODO|FIXME"), false);
    EXPECT_TRUE(either->mayMatch("// fixme later"));
    EXPECT_TRUE(either->mayMatch("// todo later"));
    EXPECT_FALSE(either->mayMatch("// done"));
}

// Texts are tested many bytes at a time: a byte that is not plain ASCII
// counts at every place, in a whole block or among the last few bytes.
TEST(SearchRequiredText, TellsPlainAsciiWhereverAnOtherByteLies)
{
    // The lengths lie just below, at and above multiples of 64, so that texts with no whole block,
    // with only whole blocks and with a few bytes left over are all tried. The empty text counts
    // as plain.
    for (const qsizetype length : {qsizetype(0), qsizetype(1), qsizetype(15), qsizetype(63), qsizetype(64),
                                   qsizetype(65), qsizetype(127), qsizetype(128), qsizetype(200)}) {
        const QByteArray plain(length, 'a');
        EXPECT_TRUE(SearchRequiredText::isPlainAscii(plain)) << length;
        EXPECT_TRUE(SearchRequiredText::isPlainAscii(QByteArray(length, '\x7f'))) << length;
        for (qsizetype place = 0; place < length; ++place) {
            // 0x80 and 0xff are the lowest and highest bytes beyond ASCII, and 0x7f above is the
            // last plain one. NUL is ASCII by its value but does not count as plain here.
            for (const char other : {'\0', '\x80', '\xc3', '\xff'}) {
                QByteArray text = plain;
                text[place] = other;
                EXPECT_FALSE(SearchRequiredText::isPlainAscii(text))
                    << "byte " << int(static_cast<unsigned char>(other)) << " at " << place << " of " << length;
            }
        }
    }
}

TEST_F(SearchFiles, CaseFoldingReachesBeyondAscii)
{
    // E2 84 AA is the Kelvin sign in UTF-8, which matches an ASCII k when case is ignored. The
    // file lacks "kelvin" in ASCII, so it is found only because texts beyond ASCII are not passed
    // over. The literal is split because the e after \xAA would otherwise be read as another
    // hexadecimal digit.
    write(QStringLiteral("units.txt"), "temperature in \xE2\x84\xAA" "elvin\n");
    EXPECT_EQ(shown(search({{"pattern", "kelvin"}}).message),
              "Found 1 match for 'kelvin' in 1 file:\nunits.txt:1 | temperature in \xE2\x84\xAA" "elvin");
}

// Whenever a file is passed over for lacking the required text, the
// expression itself finds nothing in it either.
TEST(SearchRequiredText, PassingOverNeverHidesAMatch)
{
    const char* const patterns[] = {"Widget", "wid+get", "fix|todo", "abc[x|yyy]|qqqq", "x\\.y\\(z", "\\bget\\w*",
                                    "one\\|two", "ab?cde", "abcd?e", "sett{1,2}er", "^foo bar", "end$|start"};
    // Besides whole words there are near misses and variants: "widdget" matches "wid+get" without
    // holding "Widget", and "setttter" has one t too many for its pattern. Put side by side at
    // random, pieces can also form words across their borders.
    const char* const pieces[] = {"Widget", "WIDGET", "widdget", "fix", "TODO", "abc", "yyy", "qqqq", "x.y(z", "get",
                                  "one|two", "acde", "abcde", "abce", "setter", "setttter", "foo bar", "end", "start", "|", " ",
                                  "[", "x", "\r"};
    // The fixed seed gives the same random numbers on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> lineLength(0, 6);
    int passedOver = 0;
    for (const char* pattern : patterns) {
        for (const bool caseSensitive : {false, true}) {
            const std::optional<SearchRequiredText> required = SearchRequiredText::of(QString::fromLatin1(pattern), caseSensitive);
            ASSERT_TRUE(required) << pattern;
            auto compiled = SearchRegex::compile(QString::fromLatin1(pattern), caseSensitive);
            SearchRegex::Matcher matcher(std::get<SearchRegex>(compiled));
            for (int sample = 0; sample < 300; ++sample) {
                QByteArray text;
                // The count runs down to 0 inclusive, so a text has 1 to 7 lines, each of 0 to 6
                // pieces. Empty lines are thus among the samples.
                for (int line = lineLength(random); line >= 0; --line) {
                    for (int count = lineLength(random); count > 0; --count)
                        text += pieces[piece(random)];
                    text += '\n';
                }
                // A text that may match proves nothing either way; only those passed over go to
                // the expression.
                if (required->mayMatch(text))
                    continue;
                ++passedOver;
                const QString decoded = QString::fromLatin1(text);
                matcher.setText(decoded);
                // Each line is searched within its own bounds. After the last line feed, start
                // equals the size and the empty piece is searched too; then end is the size, start
                // becomes one more and the loop ends.
                for (qsizetype start = 0; start <= decoded.size();) {
                    qsizetype end = decoded.indexOf(u'\n', start);
                    if (end < 0)
                        end = decoded.size();
                    EXPECT_EQ(matcher.findIn(start, end), SearchRegex::Matcher::Outcome::noMatch)
                        << pattern << " in " << text.toStdString();
                    start = end + 1;
                }
            }
        }
    }
    // Makes sure that enough texts were passed over for the comparison to mean something.
    EXPECT_GT(passedOver, 1000);
}

TEST_F(SearchFiles, AWalkFarAheadOfTheSearchLosesNoFile)
{
    // More files than the walk may find ahead of the results, most without a match.
    for (int index = 0; index < 36000; ++index)
        write(QStringLiteral("d%1/f%2.txt").arg(index / 100).arg(index), index % 900 == 0 ? "wanted\n" : "other\n");
    // Every 900th of the 36000 files matches, which makes 40. That is below the default limit of
    // 100, so none may be missing, and the header brings the message to 41 lines without a note
    // about a stop.
    const ToolExecutionResult result = search({{"pattern", "wanted"}, {"output_mode", "files_with_matches"}});
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Found 40 matches for 'wanted' in 40 files:\n")));
    EXPECT_EQ(messageLines(result).size(), 41);
}
