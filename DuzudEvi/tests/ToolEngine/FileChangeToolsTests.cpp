/*
 * Calls the static create, delete and move tools of VidivToolManager on a real temporary folder
 * tree, then checks the answer and the state of the disk. The fixture lays out four sibling
 * folders: project, shared and scratch belong to the scope handed to the tools, outside does not.
 * Several tests run a table of cases through expectResult, which compares the whole result, and
 * the rows of a table share one tree. System errors are provoked with a plain file used as a
 * folder or with the immutable flag, and a capturing logger shows what was recorded.
 */
#include "CapturingLogger.h"
#include "FileAttributes.h"
#include "TemporaryFolder.h"

#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace duzudevi;

using testsupport::permissionBits;

namespace {

// A project using one other folder, with a scratchpad and a folder outside them all.
class FileChangeTools : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so a test may change the tree freely.
    FileChangeTools()
    {
        root = folder.makeFolder(QStringLiteral("project"));
        shared = folder.makeFolder(QStringLiteral("shared"));
        scratchpad = folder.makeFolder(QStringLiteral("scratch"));
        outside = folder.makeFolder(QStringLiteral("outside"));
    }

    // The scratchpad's real folder goes in here, while the tools are given it as /scratchpad. The
    // last argument is false; tests that must reach beyond these folders build their own scope
    // with true.
    AgentScope scope() const { return AgentScope(root, {shared}, scratchpad, false); }
    QString inProject(const QString& relative) const { return root + u'/' + relative; }
    QByteArray projectFile(const QString& relative) const { return folder.readFile(QStringLiteral("project/") + relative); }
    QString writeProjectFile(const QString& relative, const QByteArray& bytes) const
    {
        return folder.writeFile(QStringLiteral("project/") + relative, bytes);
    }

    testsupport::TemporaryFolder folder;
    QString root;
    QString shared;
    QString scratchpad;
    QString outside;
};

struct Expected {
    bool success;
    QString message;
    // Stays unset for refusals and failures. A no-op does name its path, just like a change.
    std::optional<QString> affected = std::nullopt;
};

// Compares the result in full, so a tool that sets a field it should leave alone fails here too.
// Failures are reported at these lines, which is why the table loops add a SCOPED_TRACE to tell
// the row.
void expectResult(const ToolExecutionResult& result, const QString& toolName, const Expected& expected)
{
    EXPECT_EQ(result.toolName, toolName);
    EXPECT_EQ(result.message, expected.message);
    EXPECT_EQ(result.success, expected.success);
    EXPECT_EQ(result.affectedFilePath, expected.affected);
    EXPECT_EQ(result.toolUseId, std::nullopt);
    EXPECT_TRUE(result.attachments.empty());
    EXPECT_TRUE(result.loadedToolNames.isEmpty());
}

// Sets the immutable flag where the file system and the process's rights allow it.
bool setImmutable(const QString& path, bool immutable)
{
    // O_NONBLOCK keeps the open from waiting if the path is a pipe. Opening for reading is enough
    // for the flag calls below.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    // Setting replaces the whole set of flags, so the present ones are read first and just the one
    // bit is changed.
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

// Gives up the right to change the immutable flag, as every process of a normal user is.
bool dropImmutableRight()
{
    // Version 3 splits each capability set into two 32-bit halves, so data needs two elements. A
    // pid of 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // CAP_LINUX_IMMUTABLE is 9, so this clears bit 9 of the first half. The sets were read
    // beforehand, so the other rights stay as they were.
    data[0].effective &= ~(1u << CAP_LINUX_IMMUTABLE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

TEST_F(FileChangeTools, CreateWritesNewFilesAndTheirFolders)
{
    const QString createName = QStringLiteral("create_file");
    // Neither one nor one/two exists yet, so the tool has to make both. The message repeats the
    // path as given, while the affected path is absolute.
    expectResult(VidivToolManager::createFile({{"file_path", "one/two/file.txt"}, {"content", "héllo\n"}}, scope()),
                 createName, {true, QStringLiteral("Successfully created one/two/file.txt"), inProject(QStringLiteral("one/two/file.txt"))});
    EXPECT_EQ(projectFile(QStringLiteral("one/two/file.txt")), "h\xc3\xa9llo\n");
    // A new file must not be executable for anyone.
    EXPECT_EQ(permissionBits(inProject(QStringLiteral("one/two/file.txt"))) & 0111, 0u);

    expectResult(VidivToolManager::createFile({{"file_path", "empty.txt"}, {"content", ""}}, scope()), createName,
                 {true, QStringLiteral("Successfully created empty.txt"), inProject(QStringLiteral("empty.txt"))});
    EXPECT_EQ(projectFile(QStringLiteral("empty.txt")), QByteArray());

    // The explicit length of 3 keeps the NUL and the letter after it; made from the bare literal,
    // the string would end after its first letter.
    expectResult(VidivToolManager::createFile({{"file_path", "nul.bin"}, {"content", std::string("a\0b", 3)}}, scope()),
                 createName, {true, QStringLiteral("Successfully created nul.bin"), inProject(QStringLiteral("nul.bin"))});
    EXPECT_EQ(projectFile(QStringLiteral("nul.bin")), QByteArray("a\0b", 3));

    // The scope maps /scratchpad to its own scratchpad folder, so this is not a path at the root
    // of the file system. The message keeps the short form and the affected path gives the real
    // one.
    expectResult(VidivToolManager::createFile({{"file_path", "/scratchpad/notes.md"}, {"content", "x"}}, scope()), createName,
                 {true, QStringLiteral("Successfully created /scratchpad/notes.md"), scratchpad + QStringLiteral("/notes.md")});
}

TEST_F(FileChangeTools, CreateAnswersWhatIsAlreadyThere)
{
    writeProjectFile(QStringLiteral("same.txt"), "caf\xc3\xa9\n");
    // The same visible text as in same.txt, but with a plain e followed by the combining accent
    // U+0301 instead of the single character.
    writeProjectFile(QStringLiteral("decomposed.txt"), "cafe\xcc\x81\n");
    writeProjectFile(QStringLiteral("binary.dat"), "\xff\xfe\x00");
    folder.makeFolder(QStringLiteral("project/docs"));
    // A plain open of a pipe for reading waits for a writer, so the tool has to answer the pipe
    // row without such a read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inProject(QStringLiteral("pipe"))).constData(), 0644), 0);
    const auto exists = [](const char* path) {
        return Expected{false, QStringLiteral("File already exists at ") + QString::fromUtf8(path)
                                   + QStringLiteral(". Use modify_file to change content.")};
    };
    struct Case {
        const char* path;
        const char* content;
        Expected expected;
    };
    // Content is compared as text: the composed é equals the decomposed form, but cafe without the
    // accent differs. A folder, a pipe and the project folder itself, given as a dot, are answered
    // as existing, although the content offered is empty.
    const std::vector<Case> cases{
        {"same.txt", "café\n", {true, QStringLiteral("No-op: file already exists with identical content at same.txt"), inProject(QStringLiteral("same.txt"))}},
        {"decomposed.txt", "café\n", {true, QStringLiteral("No-op: file already exists with identical content at decomposed.txt"), inProject(QStringLiteral("decomposed.txt"))}},
        {"same.txt", "cafe\n", exists("same.txt")},
        {"binary.dat", "", exists("binary.dat")},
        {"docs", "", exists("docs")},
        {"pipe", "", exists("pipe")},
        {".", "", exists(".")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        expectResult(VidivToolManager::createFile({{"file_path", row.path}, {"content", row.content}}, scope()),
                     QStringLiteral("create_file"), row.expected);
    }
    // The no-op must leave the bytes alone and not rewrite them in the composed form.
    EXPECT_EQ(projectFile(QStringLiteral("decomposed.txt")), "cafe\xcc\x81\n");
}

TEST_F(FileChangeTools, CreateRefusesMissingArgumentsAndPathsOutOfReach)
{
    struct Case {
        Json parameters;
        QString message;
    };
    // An argument of the wrong type, a null, or a list in place of the object counts as missing.
    // Empty content does not: the test that writes empty.txt expects a success.
    const std::vector<Case> cases{
        {Json::object({{"content", "x"}}), QStringLiteral("Missing required parameters")},
        {Json::object({{"file_path", "a.txt"}}), QStringLiteral("Missing required parameters")},
        {Json::object({{"file_path", 7}, {"content", "x"}}), QStringLiteral("Missing required parameters")},
        {Json::object({{"file_path", "a.txt"}, {"content", nullptr}}), QStringLiteral("Missing required parameters")},
        {Json::array(), QStringLiteral("Missing required parameters")},
        {Json::object({{"file_path", "../outside/a.txt"}, {"content", "x"}}),
         VidivToolManager::reachRefusal(QStringLiteral("../outside/a.txt"), scope())},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.parameters.dump());
        expectResult(VidivToolManager::createFile(row.parameters, scope()), QStringLiteral("create_file"), {false, row.message});
    }
    // The path in the last row leads here, so an empty folder shows that the refusal wrote
    // nothing.
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(FileChangeTools, ACreateThatFailsIsLoggedAndNamesTheError)
{
    testsupport::ScopedCapturingLogger logger;
    writeProjectFile(QStringLiteral("plain.txt"), "a file, not a folder");
    // plain.txt is a file, so nothing can be made beneath it; the system answers ENOTDIR, whose
    // text ends the message.
    expectResult(VidivToolManager::createFile({{"file_path", "plain.txt/new.txt"}, {"content", "x"}}, scope()),
                 QStringLiteral("create_file"), {false, QStringLiteral("Failed to create plain.txt/new.txt: Not a directory")});
    // The event keeps the bare system error and the path as given in fields of their own, apart
    // from the sentence used in the answer.
    const auto events = logger->eventsWithAction(QStringLiteral("tool_create_file"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::info);
    EXPECT_EQ(events[0].message, QStringLiteral("create_file tool failed"));
    EXPECT_EQ(events[0].field(QStringLiteral("tool")), QStringLiteral("create_file"));
    EXPECT_EQ(events[0].field(QStringLiteral("error")), QStringLiteral("Not a directory"));
    EXPECT_EQ(events[0].field(QStringLiteral("file_path")), QStringLiteral("plain.txt/new.txt"));
}

TEST_F(FileChangeTools, DeleteRemovesFilesFoldersAndLinks)
{
    writeProjectFile(QStringLiteral("old.txt"), "x");
    writeProjectFile(QStringLiteral("build/out/a.o"), "x");
    writeProjectFile(QStringLiteral("kept/inside.txt"), "kept");
    // A link to a folder: deleting it must remove the link alone, and the answer calls it a file.
    ASSERT_TRUE(QFile::link(inProject(QStringLiteral("kept")), inProject(QStringLiteral("alias"))));
    const QString deleteName = QStringLiteral("delete_file");
    struct Case {
        const char* path;
        Expected expected;
    };
    // A path with nothing there counts as a success and still names the affected path. The
    // messages give absolute paths here, whereas create_file repeats the path as given.
    const std::vector<Case> cases{
        {"old.txt", {true, QStringLiteral("Deleted file at ") + inProject(QStringLiteral("old.txt")), inProject(QStringLiteral("old.txt"))}},
        {"build", {true, QStringLiteral("Deleted directory at ") + inProject(QStringLiteral("build")), inProject(QStringLiteral("build"))}},
        {"alias", {true, QStringLiteral("Deleted file at ") + inProject(QStringLiteral("alias")), inProject(QStringLiteral("alias"))}},
        {"missing.txt", {true, QStringLiteral("No-op: item not found at ") + inProject(QStringLiteral("missing.txt")), inProject(QStringLiteral("missing.txt"))}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        expectResult(VidivToolManager::deleteFile({{"file_path", row.path}}, scope()), deleteName, row.expected);
    }
    // Hidden and system entries are asked for, so a leftover under a hidden name would show. The
    // folder kept must survive with its content although alias led to it.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(projectFile(QStringLiteral("kept/inside.txt")), "kept");
}

TEST_F(FileChangeTools, DeleteRefusesTheScopesFoldersAndWhatHoldsThem)
{
    const QString scopeFolder = QStringLiteral("Refusing to delete a project's folder or the scratchpad itself.");
    const auto holds = [](const QString& path) {
        return QStringLiteral("Refusing to delete ") + path
            + QStringLiteral(": it is or holds the home folder, a project's folder or the scratchpad.");
    };
    // The scratchpad lies three levels down in the project, so deleting chats would take it along.
    const QString nestedScratchpad = folder.makeFolder(QStringLiteral("project/chats/one/scratch"));
    const AgentScope nested(root, {shared}, nestedScratchpad, false);
    // This scope reaches everywhere, so the reach refusal does not apply and the rule about what a
    // folder holds has to stop the delete.
    const AgentScope everywhere(root, {}, std::nullopt, true);
    struct Case {
        const char* name;
        AgentScope scope;
        QString path;
        QString message;
    };
    // An empty file_path means the project's folder and is refused as such, whereas an absent one
    // is reported as missing. These rows call the real deleteFile, even for the root of the file
    // system, so a refusal must be decided before the first item is removed.
    const std::vector<Case> cases{
        {"root", scope(), QStringLiteral("."), scopeFolder},
        {"root as empty text", scope(), QString(), scopeFolder},
        {"used folder", scope(), QStringLiteral("../shared"), scopeFolder},
        {"scratchpad", scope(), QStringLiteral("/scratchpad"), scopeFolder},
        {"missing argument", scope(), QStringLiteral("<none>"), QStringLiteral("Missing file_path parameter")},
        {"outside", scope(), QStringLiteral("../outside"), VidivToolManager::reachRefusal(QStringLiteral("../outside"), scope())},
        {"folder holding the scratchpad", nested, QStringLiteral("chats"), holds(inProject(QStringLiteral("chats")))},
        {"the project's parent", everywhere, folder.path(), holds(folder.path())},
        {"the file system's root", everywhere, QStringLiteral("/"), holds(QStringLiteral("/"))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Json parameters = row.path == QStringLiteral("<none>") ? Json::object() : Json::object({{"file_path", row.path.toStdString()}});
        expectResult(VidivToolManager::deleteFile(parameters, row.scope), QStringLiteral("delete_file"), {false, row.message});
    }
    // Both folders were named by a refused row, or lay inside one that was, and must still be
    // there.
    EXPECT_TRUE(QFileInfo(nestedScratchpad).isDir());
    EXPECT_TRUE(QFileInfo(shared).isDir());
}

TEST_F(FileChangeTools, DeleteClearsAnImmutableFlagItMayClear)
{
    const QString path = writeProjectFile(QStringLiteral("locked.txt"), "x");
    // Setting the flag takes a right that an ordinary process lacks and a file system that
    // supports it, so on many machines this test is skipped.
    if (!setImmutable(path, true))
        GTEST_SKIP() << "this file system or process cannot set the immutable flag";
    testsupport::ScopedCapturingLogger logger;
    expectResult(VidivToolManager::deleteFile({{"file_path", "locked.txt"}}, scope()), QStringLiteral("delete_file"),
                 {true, QStringLiteral("Deleted file at ") + path, path});
    EXPECT_FALSE(QFileInfo::exists(path));
    // Clearing the flag counts as part of a normal delete and leaves no event.
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("tool_delete_file")).isEmpty());
}

// What runs for a normal user: the flag stays, the failure is logged, and the
// removal then fails and says so. Run in a child process that drops the right.
TEST_F(FileChangeTools, DeleteLogsAndProceedsWhenTheFlagCannotBeCleared)
{
    const QString path = writeProjectFile(QStringLiteral("locked.txt"), "x");
    if (!setImmutable(path, true))
        GTEST_SKIP() << "this file system or process cannot set the immutable flag";
    testsupport::ScopedCapturingLogger logger;
    // The right is dropped in a child so that this process keeps it and can clear the flag
    // afterwards; otherwise the temporary folder could not be removed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 2 tells the parent to skip, 1 that the answer or the log was wrong, 0 that
        // both were right. The child leaves through _exit because a normal return would run its
        // copies of the destructors, the temporary folder's among them, and go on with further
        // tests.
        if (!dropImmutableRight())
            ::_exit(2);
        const ToolExecutionResult result = VidivToolManager::deleteFile({{"file_path", "locked.txt"}}, scope());
        const auto events = logger->eventsWithAction(QStringLiteral("tool_delete_file"));
        // The child gathers its checks in booleans, since a gtest failure recorded there would not
        // reach the parent.
        const bool answered = !result.success
            && result.message == QStringLiteral("Failed to delete at ") + path + QStringLiteral(": Operation not permitted");
        // Two events in this order: the flag could not be cleared, then the removal failed. Both
        // are needed to show that the tool went on after the first failure.
        const bool logged = events.size() == 2
            && events[0].message == QStringLiteral("delete_file could not inspect or clear immutable attribute; proceeding")
            && events[0].field(QStringLiteral("error")) == QStringLiteral("Operation not permitted")
            && events[0].field(QStringLiteral("path")) == path && events[1].message == QStringLiteral("delete_file tool failed");
        ::_exit(answered && logged ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Done before the checks on the child's status, because a failed ASSERT or a skip returns at
    // once and would leave a file that cannot be deleted.
    setImmutable(path, false);
    // A child ended by a signal has no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "this process cannot give up the right";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(projectFile(QStringLiteral("locked.txt")), "x");
}

// Only the item's own flag is cleared: an immutable file inside a folder stops the removal.
TEST_F(FileChangeTools, AFailedDeleteIsLoggedAndNamesTheError)
{
    const QString locked = writeProjectFile(QStringLiteral("tree/locked.txt"), "x");
    if (!setImmutable(locked, true))
        GTEST_SKIP() << "this file system or process cannot set the immutable flag";
    testsupport::ScopedCapturingLogger logger;
    const QString tree = inProject(QStringLiteral("tree"));
    expectResult(VidivToolManager::deleteFile({{"file_path", "tree"}}, scope()), QStringLiteral("delete_file"),
                 {false, QStringLiteral("Failed to delete at ") + tree + QStringLiteral(": Operation not permitted")});
    // Cleared before the checks, so that the temporary folder can be removed whatever they find.
    setImmutable(locked, false);
    EXPECT_TRUE(QFileInfo::exists(locked));
    const auto events = logger->eventsWithAction(QStringLiteral("tool_delete_file"));
    // Just one event: the folder tree carries no flag itself, so there was no failed clearing to
    // report before the failed removal.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, QStringLiteral("delete_file tool failed"));
    EXPECT_EQ(events[0].field(QStringLiteral("error")), QStringLiteral("Operation not permitted"));
    EXPECT_EQ(events[0].field(QStringLiteral("path")), tree);
}

TEST_F(FileChangeTools, MoveAndCopyAnswerEveryCase)
{
    writeProjectFile(QStringLiteral("a.txt"), "a");
    writeProjectFile(QStringLiteral("b.txt"), "b");
    writeProjectFile(QStringLiteral("src/main.c"), "main");
    writeProjectFile(QStringLiteral("Readme.md"), "readme");
    writeProjectFile(QStringLiteral("copy-me.txt"), "copy");
    writeProjectFile(QStringLiteral("string-copy.txt"), "moved");
    const QString moveName = QStringLiteral("move_file");
    const QString exists = QStringLiteral(" already exists. move_file does not overwrite; delete or move it first if it should be replaced.");
    struct Case {
        Json parameters;
        Expected expected;
    };
    // The refused rows come first and need a.txt, b.txt and src in place; the last four change the
    // tree, each with a source of its own. When both paths are out of reach, the refusal names the
    // source. An empty source_path counts as missing, unlike an empty file_path in delete_file. A
    // copy value of "true" as text is not the boolean, so string-copy.txt is moved.
    const std::vector<Case> cases{
        {Json::object({{"source_path", "a.txt"}}), {false, QStringLiteral("Missing required parameters: source_path and destination_path")}},
        {Json::object({{"source_path", ""}, {"destination_path", "x"}}), {false, QStringLiteral("Missing required parameters: source_path and destination_path")}},
        {Json::object({{"source_path", "../outside/x"}, {"destination_path", "/etc/y"}}),
         {false, VidivToolManager::reachRefusal(QStringLiteral("../outside/x"), scope())}},
        {Json::object({{"source_path", "a.txt"}, {"destination_path", "/etc/y"}}),
         {false, VidivToolManager::reachRefusal(QStringLiteral("/etc/y"), scope())}},
        {Json::object({{"source_path", "."}, {"destination_path", "elsewhere"}}),
         {false, QStringLiteral("A project's folder or the scratchpad itself cannot be moved or replaced.")}},
        {Json::object({{"source_path", "a.txt"}, {"destination_path", "/scratchpad"}, {"copy", true}}),
         {false, QStringLiteral("A project's folder or the scratchpad itself cannot be copied or replaced.")}},
        {Json::object({{"source_path", "gone.txt"}, {"destination_path", "x.txt"}}),
         {false, QStringLiteral("Nothing to move: gone.txt does not exist. Check the file tree for available paths.")}},
        {Json::object({{"source_path", "a.txt"}, {"destination_path", "./a.txt"}}),
         {false, QStringLiteral("a.txt and ./a.txt are the same path.")}},
        {Json::object({{"source_path", "src"}, {"destination_path", "src/sub"}}), {false, QStringLiteral("Cannot move src into itself.")}},
        {Json::object({{"source_path", "src"}, {"destination_path", "src/sub"}, {"copy", true}}), {false, QStringLiteral("Cannot copy src into itself.")}},
        {Json::object({{"source_path", "a.txt"}, {"destination_path", "b.txt"}}), {false, QStringLiteral("b.txt") + exists}},
        {Json::object({{"source_path", "a.txt"}, {"destination_path", "src"}, {"copy", true}}), {false, QStringLiteral("src") + exists}},
        {Json::object({{"source_path", "src"}, {"destination_path", "src2"}}),
         {true, QStringLiteral("Moved directory src to src2"), inProject(QStringLiteral("src2"))}},
        {Json::object({{"source_path", "Readme.md"}, {"destination_path", "README.md"}}),
         {true, QStringLiteral("Moved file Readme.md to README.md"), inProject(QStringLiteral("README.md"))}},
        {Json::object({{"source_path", "copy-me.txt"}, {"destination_path", "../shared/copied.txt"}, {"copy", true}}),
         {true, QStringLiteral("Copied file copy-me.txt to ../shared/copied.txt"), shared + QStringLiteral("/copied.txt")}},
        {Json::object({{"source_path", "string-copy.txt"}, {"destination_path", "new/dir/x.txt"}, {"copy", "true"}}),
         {true, QStringLiteral("Moved file string-copy.txt to new/dir/x.txt"), inProject(QStringLiteral("new/dir/x.txt"))}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.parameters.dump());
        expectResult(VidivToolManager::moveFile(row.parameters, scope()), moveName, row.expected);
    }
    // The refused rows must have left both files as they were.
    EXPECT_EQ(projectFile(QStringLiteral("a.txt")), "a");
    EXPECT_EQ(projectFile(QStringLiteral("b.txt")), "b");
    EXPECT_EQ(projectFile(QStringLiteral("src2/main.c")), "main");
    EXPECT_FALSE(QFileInfo::exists(inProject(QStringLiteral("src"))));
    // This rename changes nothing but the case of letters, so the new spelling must hold the
    // content and the old one must be gone.
    EXPECT_EQ(projectFile(QStringLiteral("README.md")), "readme");
    EXPECT_FALSE(QFileInfo::exists(inProject(QStringLiteral("Readme.md"))));
    EXPECT_EQ(projectFile(QStringLiteral("copy-me.txt")), "copy");
    EXPECT_EQ(folder.readFile(QStringLiteral("shared/copied.txt")), "copy");
    EXPECT_EQ(projectFile(QStringLiteral("new/dir/x.txt")), "moved");
    // The source is gone, which shows that the textual copy value led to a move.
    EXPECT_FALSE(QFileInfo::exists(inProject(QStringLiteral("string-copy.txt"))));
}

TEST_F(FileChangeTools, ACopiedFolderKeepsLinksAndPermissionBits)
{
    const QString script = writeProjectFile(QStringLiteral("tools/run.sh"), "#!/bin/sh\n");
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0755), 0);
    // One link has a relative target beside it; the other leads out of the project by an absolute
    // path.
    ASSERT_TRUE(QFile::link(QStringLiteral("run.sh"), inProject(QStringLiteral("tools/run"))));
    ASSERT_TRUE(QFile::link(outside, inProject(QStringLiteral("tools/away"))));
    expectResult(VidivToolManager::moveFile({{"source_path", "tools"}, {"destination_path", "tools-copy"}, {"copy", true}}, scope()),
                 QStringLiteral("move_file"),
                 {true, QStringLiteral("Copied directory tools to tools-copy"), inProject(QStringLiteral("tools-copy"))});
    EXPECT_EQ(permissionBits(inProject(QStringLiteral("tools-copy/run.sh"))), 0755u);
    // symLinkTarget gives an absolute path worked out from the link's own folder, so the relative
    // link must now lead to the script in the copy and not to the one in tools.
    EXPECT_EQ(QFileInfo(inProject(QStringLiteral("tools-copy/run"))).symLinkTarget(), inProject(QStringLiteral("tools-copy/run.sh")));
    // Still a link to the same place: had the copy followed it, away would be a folder of its own
    // here.
    EXPECT_EQ(QFile::symLinkTarget(inProject(QStringLiteral("tools-copy/away"))), outside);
    EXPECT_TRUE(QDir(outside).isEmpty());
}

TEST_F(FileChangeTools, MoveRefusesToCarryAwayWhatHoldsAScopeFolder)
{
    const QString nestedScratchpad = folder.makeFolder(QStringLiteral("project/chats/one/scratch"));
    const AgentScope nested(root, {}, nestedScratchpad, false);
    // Moving chats would carry the scratchpad off and leave the scope naming a folder that is
    // gone. The copy below leaves the scratchpad where it is, so the same source is allowed.
    expectResult(VidivToolManager::moveFile({{"source_path", "chats"}, {"destination_path", "old-chats"}}, nested),
                 QStringLiteral("move_file"),
                 {false, QStringLiteral("chats is or holds the home folder, a project's folder or the scratchpad, so it cannot be moved.")});
    expectResult(VidivToolManager::moveFile({{"source_path", "chats"}, {"destination_path", "chats-copy"}, {"copy", true}}, nested),
                 QStringLiteral("move_file"),
                 {true, QStringLiteral("Copied directory chats to chats-copy"), inProject(QStringLiteral("chats-copy"))});
    EXPECT_TRUE(QFileInfo(nestedScratchpad).isDir());
}

TEST_F(FileChangeTools, AMoveToAnotherFileSystemCopiesAndRemoves)
{
    const QString elsewhere = QStringLiteral("/dev/shm");
    struct stat here {};
    struct stat there {};
    // The device numbers tell whether the two folders share a file system; if they do, a plain
    // rename would succeed and the copying path would not be tried.
    if (::stat(QFile::encodeName(root).constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    // The process id keeps two runs at the same time from meeting under one name.
    const QString target = elsewhere + QStringLiteral("/tarnwick-move-") + QString::number(::getpid());
    writeProjectFile(QStringLiteral("data/one.txt"), "one");
    const AgentScope everywhere(root, {}, std::nullopt, true);
    // The person allowed changes there, as the engine asks before the move.
    const ToolExecutionResult result =
        VidivToolManager::moveFile({{"source_path", "data"}, {"destination_path", target.toStdString()}}, everywhere, {elsewhere});
    expectResult(result, QStringLiteral("move_file"), {true, QStringLiteral("Moved directory data to ") + target, target});
    QFile moved(target + QStringLiteral("/one.txt"));
    EXPECT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "one");
    // A rename cannot cross file systems, so the move has to copy the folder and then remove the
    // source; its absence shows that the second step took place.
    EXPECT_FALSE(QFileInfo::exists(inProject(QStringLiteral("data"))));
    // The target lies outside the temporary folder, so the test has to remove it itself.
    QDir(target).removeRecursively();
}

TEST_F(FileChangeTools, AFailedMoveIsLoggedAndNamesTheError)
{
    testsupport::ScopedCapturingLogger logger;
    writeProjectFile(QStringLiteral("a.txt"), "a");
    writeProjectFile(QStringLiteral("plain.txt"), "a file, not a folder");
    // The source is readable but the destination's parent is a file, so the error comes from the
    // copying and not from the checks on the arguments. The answer speaks of a copy, while the
    // event keeps the tool's name and records the choice in its copy field.
    expectResult(VidivToolManager::moveFile({{"source_path", "a.txt"}, {"destination_path", "plain.txt/a.txt"}, {"copy", true}}, scope()),
                 QStringLiteral("move_file"), {false, QStringLiteral("Failed to copy a.txt to plain.txt/a.txt: Not a directory")});
    const auto events = logger->eventsWithAction(QStringLiteral("tool_move_file"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, QStringLiteral("move_file tool failed"));
    EXPECT_EQ(events[0].field(QStringLiteral("source_path")), QStringLiteral("a.txt"));
    EXPECT_EQ(events[0].field(QStringLiteral("destination_path")), QStringLiteral("plain.txt/a.txt"));
    // Compared as a QVariant, because copy must be logged as a boolean and not as text.
    EXPECT_EQ(events[0].fields.value(QStringLiteral("copy")), QVariant(true));
    EXPECT_EQ(projectFile(QStringLiteral("a.txt")), "a");
}
