/*
 * Sends batches of file tool calls through the real engine into a small temporary project and
 * compares each result's success flag and exact message. A test gives the calls as JSON and the
 * expected results in the same order; expectResults parses the calls, runs them as one batch and
 * pairs the two lists by index. The calls of a batch share one folder on disk, so a later call
 * sees what an earlier one changed, and contents then reads the files back to show what was really
 * written.
 */
#include "TemporaryFolder.h"
#include "ToolBatchRunner.h"

#include "ToolEngine/VidivToolManager.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

struct ExpectedResult {
    bool success;
    QString message;
};

// One reply's calls on a small project, as the model sends them.
class ToolsThroughEngine : public ::testing::Test {
protected:
    // The seeded file has Windows line endings, so a tool that normalised them would change both
    // its messages and the bytes read back.
    ToolsThroughEngine()
    {
        root = folder.makeFolder(QStringLiteral("orbit"));
        folder.writeFile(QStringLiteral("orbit/src/a.txt"), "alpha\r\nbeta\r\n");
    }

    void expectResults(const char* callsJson, const std::vector<ExpectedResult>& expected)
    {
        const std::vector<ToolExecutionResult> results =
            testsupport::runToolBatch(engine, testsupport::toolCallsFromJson(Json::parse(callsJson)), AgentScope(root))
                .results;
        // An ASSERT, not an EXPECT: the loop indexes both lists by the size of the first, so it
        // must not start on lists of different length.
        ASSERT_EQ(results.size(), expected.size());
        for (size_t index = 0; index < results.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(results[index].success, expected[index].success);
            EXPECT_EQ(results[index].message.toStdString(), expected[index].message.toStdString());
        }
    }

    QByteArray contents(const char* relativePath) const
    {
        QFile file(root + QLatin1Char('/') + QString::fromUtf8(relativePath));
        // The marker keeps a file that cannot be opened apart from one that is there but empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    testsupport::TemporaryFolder folder;
    QString root;
    VidivToolManager engine{std::make_shared<NullLogger>()};
};

} // namespace

TEST_F(ToolsThroughEngine, TheFileToolsWorkOnOneProjectInCallOrder)
{
    expectResults(R"([
        {"name": "create_file", "parameters": {"file_path": "notes/todo.md", "content": "# Todo\n"}},
        {"name": "read_file", "parameters": {"file_path": "src/a.txt"}},
        {"name": "modify_file", "parameters": {"file_path": "src/a.txt", "action": "replace",
                                              "old_content": "beta", "new_content": "gamma"}},
        {"name": "move_file", "parameters": {"source_path": "src/a.txt", "destination_path": "src/b.txt"}},
        {"name": "list_files", "parameters": {"pattern": "**/*"}},
        {"name": "search_files", "parameters": {"pattern": "gam+a"}},
        {"name": "delete_file", "parameters": {"file_path": "notes/todo.md"}},
        {"name": "read_file", "parameters": {"file_path": "../elsewhere.txt"}}
    ])",
                  {{true, QStringLiteral("Successfully created notes/todo.md")},
                   // A carriage return stays at the end of its line.
                   {true, QStringLiteral("Content of src/a.txt (2 lines):\n1 | alpha\r\n2 | beta\r")},
                   {true, QStringLiteral("Replaced 1 occurrence in src/a.txt (3 lines, 13 bytes → 3 lines, 14 bytes)")},
                   {true, QStringLiteral("Moved file src/a.txt to src/b.txt")},
                   {true, QStringLiteral("Found 4 matches for '**/*' in the project:\nnotes/\nnotes/todo.md\nsrc/\nsrc/b.txt")},
                   {true, QStringLiteral("Found 1 match for 'gam+a' in 1 file:\nsrc/b.txt:2 | gamma")},
                   {true, QStringLiteral("Deleted file at ") + root + QStringLiteral("/notes/todo.md")},
                   {false, QStringLiteral("'../elsewhere.txt' is outside what this chat can reach. Paths are relative to "
                                          "the project root. No tool reaches anything else; the app's section on "
                                          "projects says how a chat reaches another project's folder.")}});
    // The line endings of the edited file are its own.
    EXPECT_EQ(contents("src/b.txt"), QByteArray("alpha\r\ngamma\r\n"));
}

TEST_F(ToolsThroughEngine, ARepeatedCreateIsSkippedOnlyWhenItWouldChangeNothing)
{
    // Only the second call equals an earlier successful one in both path and content, so only it
    // is answered as a duplicate. The third has the same path but other content and must fail, not
    // overwrite. The fifth lacks its content and creates nothing, which leaves b.txt free for the
    // sixth.
    expectResults(R"([
        {"name": "create_file", "parameters": {"file_path": "a.txt", "content": "one"}},
        {"name": "create_file", "parameters": {"file_path": "a.txt", "content": "one"}},
        {"name": "create_file", "parameters": {"file_path": "a.txt", "content": "two"}},
        {"name": "create_file", "parameters": {"file_path": "./a.txt", "content": "one"}},
        {"name": "create_file", "parameters": {"file_path": "b.txt"}},
        {"name": "create_file", "parameters": {"file_path": "b.txt", "content": "after a failure"}}
    ])",
                  {{true, QStringLiteral("Successfully created a.txt")},
                   {true, QStringLiteral("Skipped duplicate create_file for a.txt")},
                   {false, QStringLiteral("File already exists at a.txt. Use modify_file to change content.")},
                   // Another text for the same file runs, and finds nothing to change.
                   {true, QStringLiteral("No-op: file already exists with identical content at ./a.txt")},
                   // A repeat of a failed call is no repeat of anything done.
                   {false, QStringLiteral("Missing required parameters")},
                   {true, QStringLiteral("Successfully created b.txt")}});
    // The refused "two" must not have reached the disk.
    EXPECT_EQ(contents("a.txt"), QByteArray("one"));
}
