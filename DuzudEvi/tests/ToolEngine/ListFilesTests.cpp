/*
 * Runs glob translation and file listing through the static functions of VidivToolManager, against
 * real folders on disk. The two glob tests need no files: one pins the expression text, the other
 * what it matches. The fixture tests start from one small tree, add the entries they need, and
 * hand call parameters plus a scope to listFiles. Most compare the whole message, so a change to
 * wording, order, a trailing slash or a closing note shows up here. googletest builds the fixture
 * anew for each test, so entries added in one test are not expected in another.
 */
#include "TemporaryFolder.h"

#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace duzudevi;

namespace {

// A project using one other folder, with a scratchpad, holding the kinds of
// entries a listing treats apart.
class ListFiles : public ::testing::Test {
protected:
    // Sets up one folder for each kind of search root, side by side. Adding a file at the top of
    // the project changes the count and names that ListingsAnswerWithSortedDisplayPaths expects.
    ListFiles()
    {
        root = folder.makeFolder(QStringLiteral("project"));
        shared = folder.makeFolder(QStringLiteral("shared"));
        scratchpad = folder.makeFolder(QStringLiteral("scratch"));
        // The eleven files give ten top-level entries, of which a listing of the project shows
        // eight: .git and .DS_Store are left out. node_modules is shown but not entered. src-old
        // stands beside src to test how a folder's trailing slash sorts.
        for (const char* file : {"package.json", "src/package.json", "src/main.c", "src-old/main.c", "README.md", "Z.txt",
                                 "a.txt", "node_modules/left-pad/index.js", ".git/config", ".DS_Store", "docs/.DS_Store"})
            folder.writeFile(QStringLiteral("project/") + QString::fromUtf8(file), "x");
        folder.writeFile(QStringLiteral("shared/lib.json"), "x");
        folder.writeFile(QStringLiteral("scratch/notes.json"), "x");
    }

    // Gives a call without a path three places to search: the project, the shared folder and the
    // scratchpad.
    AgentScope scope() const { return AgentScope(root, {shared}, scratchpad, false); }
    AgentScope projectOnly() const { return AgentScope(root); }

    testsupport::TemporaryFolder folder;
    QString root;
    // Lies beside the project, so answers show it relative to the project root, as ../shared.
    QString shared;
    // Answers show this as /scratchpad, whatever the folder is called on disk; here it is
    // "scratch".
    QString scratchpad;
};

// One call and the exact answer it must give. success is stated apart from the message because
// finding nothing is still a success.
struct ListCase {
    const char* name;
    Json parameters;
    bool success;
    QString message;
};

void expectListing(const ListCase& row, const AgentScope& scope)
{
    SCOPED_TRACE(row.name);
    const ToolExecutionResult result = VidivToolManager::listFiles(row.parameters, scope);
    EXPECT_EQ(result.toolName, QStringLiteral("list_files"));
    // Compared as std::string so that googletest prints a mismatch as readable text.
    EXPECT_EQ(result.message.toStdString(), row.message.toStdString());
    EXPECT_EQ(result.success, row.success);
    // A listing changes no file, so it names none, whether it succeeds or fails.
    EXPECT_EQ(result.affectedFilePath, std::nullopt);
}

// Makes files f0 to f(count-1). The ASSERT inside returns from this helper alone, not from the
// test that called it.
void makeEmptyFiles(const QString& folder, int count)
{
    // mkpath also makes missing parents and accepts a folder that already exists. If it cannot
    // make the folder, the first open below fails and reports it.
    QDir().mkpath(folder);
    for (int index = 0; index < count; ++index) {
        // Each descriptor is closed before the next file is opened; tens of thousands of them held
        // open would exceed the usual limit of a process.
        const int descriptor = ::open(QFile::encodeName(folder + QStringLiteral("/f%1").arg(index)).constData(),
                                      O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
}

// Counts the matches shown for files f... in a folder called many. The heading also names the
// folder, but there "many" does not follow a line feed, so it is not counted.
qsizetype shownLines(const QString& message)
{
    return message.count(QStringLiteral("\nmany/f"));
}

} // namespace

TEST(ListFilesGlobs, GlobsBecomeAnchoredExpressions)
{
    struct Case {
        const char* glob;
        // Empty means that the glob must be refused.
        std::optional<QString> expression;
    };
    const std::vector<Case> cases{
        {"*.json", QStringLiteral("^[^/]*\\.json$")},
        {"**/*.json", QStringLiteral("^(?:.*/)?[^/]*\\.json$")},
        {"././/src/", QStringLiteral("^src$")},
        {"src/**", QStringLiteral("^src\\/.*$")},
        {"a**b", QStringLiteral("^a.*b$")},
        {"?", QStringLiteral("^[^/]$")},
        {"{a,{b,c}}", QStringLiteral("^(?:a|(?:b|c))$")},
        {"a}b,c", QStringLiteral("^a\\}b\\,c$")},
        {"[!a-c]", QStringLiteral("^[^a-c]$")},
        {"[]", QStringLiteral("^\\[\\]$")},
        {"x[", QStringLiteral("^x\\[$")},
        {"é_1", QStringLiteral("^é\\_1$")},
        {"{a", std::nullopt},
        {"[z-a]", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.glob);
        const std::optional<GlobPattern> pattern = VidivToolManager::globRegex(QString::fromUtf8(row.glob));
        EXPECT_EQ(pattern ? std::optional<QString>(pattern->expression()) : std::nullopt, row.expression);
    }
}

TEST(ListFilesGlobs, GlobsMatchWholePathsIgnoringCase)
{
    struct Case {
        const char* glob;
        const char* path;
        bool matches;
    };
    const std::vector<Case> cases{
        {"*.json", "package.json", true},
        {"*.json", "src/package.json", false},
        {"**/*.json", "package.json", true},
        {"**/*.json", "src/deep/package.json", true},
        {"readme*", "README.md", true},
        {"[!a-c].txt", "d.txt", true},
        {"[!a-c].txt", "b.txt", false},
        {"[]", "[]", true},
        {"a,b", "a,b", true},
        {"{a,{b,c}}.md", "c.md", true},
        {"{a,{b,c}}.md", "d.md", false},
        {"?.c", "ab.c", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.glob) + " " + row.path);
        const std::optional<GlobPattern> pattern = VidivToolManager::globRegex(QString::fromUtf8(row.glob));
        // Stops here when there is no pattern, because the next line dereferences it.
        ASSERT_TRUE(pattern);
        // Any outcome other than Match::yes counts as no match for the row.
        EXPECT_EQ(pattern->match(QString::fromUtf8(row.path)) == GlobPattern::Match::yes, row.matches);
    }
}

TEST_F(ListFiles, ListingsAnswerWithSortedDisplayPaths)
{
    // Makes .git/refs a real folder, so the refusal for it below cannot come from the folder being
    // missing.
    folder.makeFolder(QStringLiteral("project/.git/refs"));
    // Names sort by character code with the folder slash included. Capitals therefore come before
    // small letters, and src-old/ comes before src/ because "-" is lower than "/".
    const QString everything = QStringLiteral("Found 8 matches for '*' in the project:\nREADME.md\nZ.txt\na.txt\ndocs/\nnode_modules/\n"
                                              "package.json\nsrc-old/\nsrc/\nNot looked inside: node_modules/. Pass one as path "
                                              "to list what is in it.");
    const std::vector<ListCase> cases{
        {"every search root", {{"pattern", " *.json\t"}}, true,
         QStringLiteral("Found 3 matches for '*.json' in the project, ../shared, /scratchpad:\n../shared/lib.json\n"
                        "/scratchpad/notes.json\npackage.json\nNot looked inside: node_modules/. Pass one as path to list what is in it.")},
        {"any depth", {{"pattern", "**/*.json"}, {"path", "src"}}, true,
         QStringLiteral("Found 1 match for '**/*.json' in src:\nsrc/package.json")},
        {"a folder by name", {{"pattern", "./src/"}, {"path", "."}}, true,
         QStringLiteral("Found 1 match for './src/' in the project, ../shared, /scratchpad:\nsrc/\n"
                        "Not looked inside: node_modules/. Pass one as path to list what is in it.")},
        {"inside an excluded folder", {{"pattern", "**"}, {"path", "node_modules/left-pad"}}, true,
         QStringLiteral("Found 1 match for '**' in node_modules/left-pad:\nnode_modules/left-pad/index.js")},
        {"the excluded folder itself", {{"pattern", "*"}, {"path", "node_modules"}}, true,
         QStringLiteral("Found 1 match for '*' in node_modules:\nnode_modules/left-pad/")},
        {"nothing", {{"pattern", "*.rs"}, {"path", "../shared"}}, true, QStringLiteral("Nothing matches '*.rs' in ../shared.")},
        {"missing pattern", {{"path", "src"}}, false, QStringLiteral("Missing required parameter: pattern")},
        {"blank pattern", {{"pattern", " \t "}}, false, QStringLiteral("Missing required parameter: pattern")},
        {"pattern not a string", {{"pattern", 3}}, false, QStringLiteral("Missing required parameter: pattern")},
        {"unbalanced braces", {{"pattern", " {a,b "}}, false,
         QStringLiteral("'{a,b' is not a glob pattern list_files can use: check its { } and [ ].")},
        {"outside", {{"pattern", "*"}, {"path", "../elsewhere"}}, false,
         VidivToolManager::reachRefusal(QStringLiteral("../elsewhere"), scope())},
        {"missing folder", {{"pattern", "*"}, {"path", " nowhere "}}, false,
         QStringLiteral("nowhere is not a folder in the project. Pass a folder as path, or leave it out to start at the project root.")},
        {"a file as folder", {{"pattern", "*"}, {"path", "README.md"}}, false,
         QStringLiteral("README.md is not a folder in the project. Pass a folder as path, or leave it out to start at the project root.")},
        {"git folder", {{"pattern", "*"}, {"path", ".git"}}, false,
         QStringLiteral(".git is left to the git tools; list_files does not look inside it.")},
        {"inside the git folder", {{"pattern", "*"}, {"path", ".git/refs"}}, false,
         QStringLiteral(".git is left to the git tools; list_files does not look inside it.")},
    };
    for (const ListCase& row : cases)
        expectListing(row, scope());
    expectListing({"root only, no git or finder files", {{"pattern", "*"}}, true, everything}, projectOnly());
    // A path that is not a string counts as left out, so the answer equals the one above.
    expectListing({"path given as a number", {{"pattern", "*"}, {"path", 4}}, true, everything}, projectOnly());
}

TEST_F(ListFiles, SortingComparesCodePointsOfComposedNames)
{
    const QString names = QStringLiteral("project/sorted/");
    folder.writeFile(names + QStringLiteral("f.txt"), "x");
    // The e and its combining accent compose to U+00E9, which is higher than "f", so this name
    // comes second. The answer still shows the decomposed form.
    folder.writeFile(names + QStringLiteral("e\u0301.txt"), "x");
    folder.writeFile(names + QStringLiteral("\uFF61.txt"), "x");
    // In UTF-16 this character starts with the surrogate 0xD83D, which is lower than 0xFF61.
    // Comparing code units would put it before the previous name; comparing code points puts it
    // last.
    folder.writeFile(names + QString::fromUcs4(U"\U0001F600.txt"), "x");
    expectListing({"code points", {{"pattern", "*"}, {"path", "sorted"}}, true,
                   QStringLiteral("Found 4 matches for '*' in sorted:\nsorted/f.txt\nsorted/e\u0301.txt\nsorted/\uFF61.txt\nsorted/")
                       + QString::fromUcs4(U"\U0001F600.txt")},
                  projectOnly());
}

TEST_F(ListFiles, LinksAreListedAsThemselvesAndNeverEntered)
{
    folder.writeFile(QStringLiteral("elsewhere/secret.txt"), "x");
    folder.makeFolder(QStringLiteral("project/linked"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("elsewhere")), folder.filePath(QStringLiteral("project/linked/away"))));
    // "**" reaches any depth, so entering the link would add secret.txt to the answer. The link
    // itself is shown without a trailing slash although it leads to a folder.
    expectListing({"link", {{"pattern", "**"}, {"path", "linked"}}, true, QStringLiteral("Found 1 match for '**' in linked:\nlinked/away")},
                  projectOnly());
}

TEST_F(ListFiles, TheLimitShowsTheFirstMatches)
{
    makeEmptyFiles(folder.filePath(QStringLiteral("project/many")), 250);
    // Lists the 250 files with the given max_results; null leaves the parameter out altogether.
    const auto listed = [this](const Json& maxResults) {
        Json parameters{{"pattern", "f*"}, {"path", "many"}};
        if (!maxResults.is_null())
            parameters["max_results"] = maxResults;
        return VidivToolManager::listFiles(parameters, projectOnly()).message;
    };
    const QString byDefault = listed(nullptr);
    EXPECT_EQ(shownLines(byDefault), 200);
    // The order is by text, not by number: f10 follows f1 and comes before f2.
    EXPECT_TRUE(byDefault.startsWith(QStringLiteral("Found 250 matches for 'f*' in many:\nmany/f0\nmany/f1\nmany/f10\n")));
    EXPECT_TRUE(byDefault.endsWith(QStringLiteral("\n... 50 more not shown; narrow the pattern or raise max_results.")));
    // Zero and negative limits are raised to one. A number sent as a string is accepted, and text
    // that is no number falls back to the default of 200.
    EXPECT_EQ(shownLines(listed(0)), 1);
    EXPECT_EQ(shownLines(listed(-3)), 1);
    EXPECT_EQ(shownLines(listed("20")), 20);
    EXPECT_EQ(shownLines(listed(5000)), 250);
    EXPECT_EQ(shownLines(listed("lots")), 200);
}

TEST_F(ListFiles, ExcludedFoldersAreNamedEightAtMost)
{
    for (const char* name : {"build", "dist", "target", ".venv", "venv", ".cache", ".next", ".tox", ".yarn", "Pods", "__pycache__"})
        folder.makeFolder(QStringLiteral("project/deps/") + QString::fromUtf8(name) + QStringLiteral("/inner"));
    // The eight names shown are the first in sorted order: dot names, then Pods, __pycache__ and
    // build. dist, target and venv make up the "3 more".
    expectListing({"eleven", {{"pattern", "*/inner"}, {"path", "deps"}}, true,
                   QStringLiteral("Nothing matches '*/inner' in deps.\nNot looked inside: deps/.cache/, deps/.next/, deps/.tox/, "
                                  "deps/.venv/, deps/.yarn/, deps/Pods/, deps/__pycache__/, deps/build/ and 3 more. Pass one as path "
                                  "to list what is in it.")},
                  projectOnly());
}

TEST_F(ListFiles, AMissingOnlyFolderIsNamed)
{
    const QString gone = folder.filePath(QStringLiteral("gone"));
    // No path was passed here, so the answer has to say which root is missing.
    expectListing({"project", {{"pattern", "*"}}, false,
                   QStringLiteral("The project's folder is not a folder in the project. Pass a folder as path, or leave it out to "
                                  "start at the project root.")},
                  AgentScope(gone));
    expectListing({"scratchpad", {{"pattern", "*"}}, false,
                   QStringLiteral("/scratchpad is not a folder in the project. Pass a folder as path, or leave it out to start at "
                                  "the project root.")},
                  AgentScope(std::nullopt, {}, gone, false));
    // A missing root among several is skipped and left out of the heading; the call succeeds on
    // the folder that exists.
    expectListing({"one of several", {{"pattern", "*.json"}}, true,
                   QStringLiteral("Found 1 match for '*.json' in ../shared:\n../shared/lib.json")},
                  AgentScope(gone, {shared}, std::nullopt, false));
}

TEST_F(ListFiles, TheScanStopsAfterItsEntryBudgetOverAllFolders)
{
    // Neither folder reaches 50000 entries alone, but together they hold over 60000. The scan can
    // stop only if one count runs on across the roots, and it does so before the scratchpad.
    makeEmptyFiles(folder.filePath(QStringLiteral("project/bulk")), 30000);
    makeEmptyFiles(shared + QStringLiteral("/bulk"), 30000);
    const ToolExecutionResult result = VidivToolManager::listFiles({{"pattern", "**/*.json"}}, scope());
    EXPECT_TRUE(result.success);
    // The number of matches is left open: whether shared/lib.json is met before the stop depends
    // on the order in which the file system returns entries.
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Found ")));
    EXPECT_TRUE(result.message.contains(QStringLiteral("' in the project, ../shared:\n")));
    EXPECT_FALSE(result.message.contains(QStringLiteral("/scratchpad")));
    EXPECT_TRUE(result.message.endsWith(QStringLiteral("\nStopped after looking at 50000 entries; narrow the pattern or start in a "
                                                       "smaller folder.\nNot looked inside: node_modules/. Pass one as path to list "
                                                       "what is in it.")));
}

TEST_F(ListFiles, AGlobThatBacktracksWithoutEndIsRefused)
{
    // The name has 200 times "a" and no "b", so the glob cannot match, yet its many stars can
    // divide the letters in a vast number of ways. The call must end with a refusal, not with
    // "Nothing matches".
    folder.writeFile(QStringLiteral("project/slow/") + QString(200, u'a'), "x");
    expectListing({"too slow", {{"pattern", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"}, {"path", "slow"}}, false,
                   QStringLiteral("'*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b' takes too long to match; use fewer * and ** in it.")},
                  projectOnly());
}
