/*
 * Checks, against exact expected texts, what ProjectContextManager tells a chat about a project:
 * the file tree, the pre-loaded anchor files and the instruction files. Tests on the fixture build
 * small projects in a temporary folder, wrap them in an AgentScope and compare the returned
 * string. Side effects are checked through two other channels: progress lines by redirecting the
 * process's standard output, and warnings through a capturing logger. The redirection has to start
 * before the call under test and ends when its text is asked for. Many expected strings depend on
 * sort order, line endings and exact byte counts, so a change in wording or limits shows up here.
 */
#include "Projects/ContextTextFormatting.h"
#include "Projects/ProjectContextManager.h"

#include "CapturingLogger.h"
#include "GitCommandLine.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace duzudevi;

namespace {

// Second copy of the introduction's wording, so the tests notice when the manager's text changes.
// The blank line at its end belongs to it, and the first file's heading follows directly.
const QString instructionIntroduction = QStringLiteral(
    "Instructions for coding agents that the project keeps (AGENTS.md and CLAUDE.md), from the outermost folder in. "
    "They are the user's own instructions for this project: follow them, unless the user asks otherwise.\n\n");

// Everything written to standard output while it lives.
class CapturedStandardOutput {
public:
    // Redirects the descriptor, not just a stream object, so output is caught whichever library
    // writes it to standard output.
    CapturedStandardOutput()
    {
        // Has to come first: until the temporary file is open it has no descriptor to hand to dup2
        // and no name for text() to read.
        m_file.open();
        // Sends text buffered before the capture to the real output; otherwise it would be flushed
        // later and land in the captured text.
        std::fflush(stdout);
        // dup2 closes whatever its target referred to, so a duplicate is kept as the way back to
        // the real output.
        m_savedDescriptor = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }

    // Covers a test that returns early from a failed ASSERT or never calls text(). It runs before
    // m_file is destroyed, so standard output no longer points at the file when that is removed.
    ~CapturedStandardOutput() { restore(); }

    // Ends the capture, so later output goes to the real standard output again. A second call
    // gives the same text.
    QString text()
    {
        // Flushes as well as restores: without it, output still in the stdio buffer would be
        // missing from the file.
        restore();
        // A separate open by name starts reading at offset 0, whereas m_file shares its offset
        // with the redirected descriptor, which stands at the end of what was written.
        QFile reader(m_file.fileName());
        reader.open(QIODevice::ReadOnly);
        return QString::fromUtf8(reader.readAll());
    }

private:
    // May run twice, once from text() and once from the destructor; the second run finds a
    // negative descriptor and does nothing.
    void restore()
    {
        if (m_savedDescriptor < 0)
            return;
        // Must precede dup2, or the captured text still in the buffer would go to the real output
        // instead of the file.
        std::fflush(stdout);
        ::dup2(m_savedDescriptor, STDOUT_FILENO);
        ::close(m_savedDescriptor);
        m_savedDescriptor = -1;
    }

    QTemporaryFile m_file;
    // Negative means there is nothing to restore; otherwise this object owns the descriptor and
    // closes it in restore().
    int m_savedDescriptor = -1;
};

// Changes nothing but the tree cap, so small caps can be tested with a handful of files.
ProjectContextManager managerWithCap(int maxTreeEntries)
{
    return ProjectContextManager(ProjectContextManager::defaultAnchorFileNames(),
                                 ProjectContextManager::defaultExcludedDirectories(),
                                 ProjectContextManager::defaultExcludedFileSuffixes(), {},
                                 ProjectContextManager::defaultBinaryExtensions(), maxTreeEntries,
                                 ProjectContextManager::defaultMaxAnchorFileSize);
}

// Scope without used folders whose last argument is true. That flag is what makes
// projectInstructions return anything, and it also switches used folders to absolute paths in the
// other texts.
AgentScope everywhereScope(const QString& root)
{
    return AgentScope(root, {}, std::nullopt, true);
}

// GoogleTest builds a new fixture for each test, so files and logged events don't carry over.
// Within one test the events add up, which matters when warnings are counted.
class ProjectContextTest : public ::testing::Test {
protected:
    // Pads the number to four digits so that name order equals number order: 2000 files run from
    // f0000.txt to f1999.txt. Beyond 10000 files the two orders would part. Each file holds one
    // line.
    void writeFiles(const QString& prefix, int count) const
    {
        for (int index = 0; index < count; ++index)
            folder.writeFile(QStringLiteral("%1/f%2.txt").arg(prefix).arg(index, 4, 10, QChar(u'0')), "x\n");
    }

    // Matches level and whole message, so a test can count one kind of warning without being
    // disturbed by other events.
    QList<testsupport::CapturedEvent> warnings(const QString& message) const
    {
        QList<testsupport::CapturedEvent> found;
        for (const testsupport::CapturedEvent& event : logger->events()) {
            if (event.level == VidivLogLevel::warning && event.message == message)
                found.append(event);
        }
        return found;
    }

    // Members are destroyed in reverse order, so the manager is gone before the logger and the
    // folder.
    testsupport::TemporaryFolder folder;
    testsupport::ScopedCapturingLogger logger;
    ProjectContextManager manager;
};

} // namespace

TEST(ContextTextFormatting, ByteCountsAndNumberedLines)
{
    // Kilobytes are rounded to the nearest whole number: 1535 / 1024 is just under 1.5 and gives 1
    // KB, 1536 gives 2 KB. The unit is chosen before rounding, so 1'048'575 stays at 1024 KB
    // although one byte more reads 1.0 MB.
    const std::vector<std::pair<qint64, QString>> counts = {
        {0, "0 bytes"}, {1, "1 byte"}, {2, "2 bytes"}, {1023, "1023 bytes"}, {1024, "1 KB"}, {1535, "1 KB"},
        {1536, "2 KB"}, {1'048'575, "1024 KB"}, {1'048'576, "1.0 MB"}, {1'572'864, "1.5 MB"}, {10'485'760, "10.0 MB"},
    };
    for (const auto& [count, text] : counts)
        EXPECT_EQ(formatByteCount(count), text) << count;

    EXPECT_EQ(numberedLines("a\nb"), "1: a\n2: b");
    EXPECT_EQ(numberedLines("a\n"), "1: a\n2: ");
    EXPECT_EQ(numberedLines(""), "1: ");
    EXPECT_EQ(numberedLines("x\r\ny"), "1: x\r\n2: y");
}

TEST_F(ProjectContextTest, DefaultSettings)
{
    // The sizes are pinned, so adding or removing a default entry means changing these numbers
    // too.
    EXPECT_EQ(ProjectContextManager::defaultExcludedDirectories().size(), 30);
    EXPECT_EQ(ProjectContextManager::defaultBinaryExtensions().size(), 63);
    for (const char* name : {".git", "node_modules", "DerivedData", ".vercel", "__pycache__"})
        EXPECT_TRUE(ProjectContextManager::defaultExcludedDirectories().contains(name)) << name;
    for (const char* extension : {"png", "woff2", "7z", "webm", "pdf", "pyc", "mlmodelc", "car"})
        EXPECT_TRUE(ProjectContextManager::defaultBinaryExtensions().contains(extension)) << extension;
    EXPECT_EQ(manager.anchorFileNames(), QStringList{"readme.md"});
    EXPECT_EQ(manager.maxTreeEntries(), 2000);
    EXPECT_EQ(manager.maxAnchorFileSize(), 16384);
    // A cap below one is raised to one.
    EXPECT_EQ(managerWithCap(0).maxTreeEntries(), 1);
    EXPECT_EQ(ProjectContextManager::instructionFileNames(), (QStringList{"AGENTS.md", "CLAUDE.md"}));
}

TEST_F(ProjectContextTest, NoRootGivesEmptyTextsAndAnEmptyRootOnlyTheHeading)
{
    // Without a root there is not even a heading, and reaching everywhere makes no difference to
    // that.
    EXPECT_EQ(manager.fileTree(AgentScope()), "");
    EXPECT_EQ(manager.projectContext(AgentScope()), "");
    EXPECT_EQ(manager.projectInstructions(AgentScope(std::nullopt, {}, std::nullopt, true)), "");

    const AgentScope empty(folder.makeFolder("empty"));
    EXPECT_EQ(manager.fileTree(empty), "Project Files:\n");
    EXPECT_EQ(manager.projectContext(empty), "");
}

// Files are ordered by path with upper case before lower, and src.txt precedes src/ because '.'
// sorts before '/'. Folders appear only through a listed file, so deep/ and sub/, which hold
// nothing but excluded entries, are absent.
TEST_F(ProjectContextTest, TreeListsSortedFilesWithLineCountsOrSizes)
{
    folder.writeFile("p/README.md", "# Title\nText\n");
    folder.writeFile("p/docs/guide.md", "one line");
    folder.writeFile("p/src.txt", "");
    folder.writeFile("p/src/app/main.c", "int main() {}\n");
    folder.writeFile("p/src/util.h", "a\nb\nc");
    // Excluded folder names are case-sensitive: Build is listed, build is not.
    folder.writeFile("p/Build/out.txt", "x\n");
    folder.writeFile("p/build/skipped.txt", "x\n");
    folder.writeFile("p/node_modules/pkg/index.js", "x\n");
    folder.writeFile("p/deep/er/node_modules/x.js", "x\n");
    folder.writeFile("p/.DS_Store", "x");
    folder.writeFile("p/sub/.DS_Store", "x");
    // A .git that is a plain file is left out as well, while other dot names such as .env and
    // .github are listed.
    folder.writeFile("p/.git", "gitdir: ../.git/modules/p\n");
    folder.writeFile("p/.env", "K=V\n");
    folder.writeFile("p/.github/workflows/ci.yml", "on: push\n");
    folder.writeFile("p/assets/Logo.PNG", QByteArray(1536, 'x'));
    // The content is plain text, so the listing by size comes from the extension.
    folder.writeFile("p/assets/one.bin", "\n");
    folder.writeFile("p/data/blob.dat", QByteArray("\x01\x02\x00\x00\x00\x03\x04\x00\x05\x06", 10));
    // UTF-16 with a byte order mark counts as text despite its zero bytes. The zero after the last
    // newline must not count as a third line. The explicit length is needed because the data
    // contains zeros, and the literal is split so that 'a' isn't read as part of the hex escape.
    folder.writeFile("p/utf16.txt", QByteArray("\xff\xfe" "a\0\n\0b\0\n\0", 10));
    // Neither the linked file nor the linked folder appears in the tree.
    ASSERT_TRUE(QFile::link(folder.filePath("p/README.md"), folder.filePath("p/link.md")));
    ASSERT_TRUE(QFile::link(folder.filePath("p/src"), folder.filePath("p/linked-src")));

    CapturedStandardOutput console;
    const QString tree = manager.fileTree(AgentScope(folder.filePath("p")));

    EXPECT_EQ(tree,
              "Project Files:\n"
              ".env (1 lines)\n"
              ".github/\n"
              "  workflows/\n"
              "    ci.yml (1 lines)\n"
              "Build/\n"
              "  out.txt (1 lines)\n"
              "README.md (2 lines)\n"
              "assets/\n"
              "  Logo.PNG (2 KB)\n"
              "  one.bin (1 byte)\n"
              "data/\n"
              "  blob.dat (10 bytes)\n"
              "docs/\n"
              "  guide.md (1 lines)\n"
              "src.txt (0 lines)\n"
              "src/\n"
              "  app/\n"
              "    main.c (1 lines)\n"
              "  util.h (3 lines)\n"
              "utf16.txt (2 lines)\n");
    const QString printed = console.text();
    EXPECT_TRUE(printed.contains("Generating project file tree from: " + folder.filePath("p") + "\n"));
    EXPECT_TRUE(printed.contains("Found 12 project files for tree\n"));
    EXPECT_TRUE(printed.contains("File tree generated: 12 files listed, 0 omitted\n"));
}

TEST_F(ProjectContextTest, LineCountsAndBinaryDetection)
{
    // The only newline comes after 200'000 bytes, so counting just the beginning of the file would
    // give 1.
    const QString large = folder.writeFile("large.log", QByteArray(200'000, 'a') + "\n" + QByteArray(100, 'b'));
    EXPECT_EQ(ProjectContextManager::lineCount(large), 2);
    // A final newline doesn't start another line here, unlike in numberedLines, which would number
    // three.
    EXPECT_EQ(ProjectContextManager::lineCount(folder.writeFile("lf.txt", "a\nb\n")), 2);
    EXPECT_EQ(ProjectContextManager::lineCount(folder.writeFile("crlf.txt", "a\r\nb")), 2);
    EXPECT_EQ(ProjectContextManager::lineCount(folder.writeFile("utf16be.txt", QByteArray("\0a\0\n\0b", 6))), 2);
    EXPECT_EQ(ProjectContextManager::lineCount(folder.filePath("missing.txt")), 0);

    // The extension decides, in either case, even when the content is text.
    EXPECT_TRUE(manager.isBinaryFile(folder.writeFile("archive.TAR", "text really")));
    EXPECT_FALSE(manager.isBinaryFile(folder.writeFile("notes", "plain")));
    // Split after the first escape because 'E' is a hex digit and would otherwise become part of
    // it.
    const QByteArray executable("\x7f" "ELF\0\0\0\0\x01\x02\x03", 11);
    EXPECT_TRUE(manager.isBinaryFile(folder.writeFile("no-extension", executable)));
    EXPECT_FALSE(manager.isBinaryFile(folder.filePath("missing.txt")));
}

TEST_F(ProjectContextTest, TheTreeIsCappedAndSaysHowManyFilesItLeftOut)
{
    // Exactly as many files as the default cap, so nothing is left out and no note follows.
    writeFiles("p", 2000);
    const AgentScope scope(folder.filePath("p"));
    const QString capNote = QStringLiteral(
        " not shown (tree capped at 2000 entries; use list_files to find files by name and search_files to find them "
        "by content)\n");

    CapturedStandardOutput console;
    const QString exactly = manager.fileTree(scope);
    EXPECT_TRUE(exactly.endsWith("f1999.txt (1 lines)\n"));

    // Sorts after the f files, so this is the one that falls past the cap.
    folder.writeFile("p/g.txt", "x\n");
    const QString oneMore = manager.fileTree(scope);
    EXPECT_TRUE(oneMore.endsWith("f1999.txt (1 lines)\n... 1 more file" + capNote));
    EXPECT_FALSE(oneMore.contains("g.txt"));

    folder.writeFile("p/h.txt", "x\n");
    EXPECT_TRUE(manager.fileTree(scope).endsWith("... 2 more files" + capNote));
    EXPECT_TRUE(console.text().endsWith("File tree generated: 2000 files listed, 2 omitted\n"));

    // The cap passed here replaces the manager's own. Zero is raised to one, leaving 2002 - 1 =
    // 2001 files unlisted, and the note has no hint about tools. With 5000 all 2002 files get a
    // line.
    EXPECT_EQ(manager.fileTreeText(folder.filePath("p"), 0), "f0000.txt (1 lines)\n... 2001 more files not shown\n");
    EXPECT_EQ(manager.fileTreeText(folder.filePath("p"), 5000).count(u'\n'), 2002);
}

TEST_F(ProjectContextTest, UsedFoldersShareTheAllowanceAndKeepTheirHeadings)
{
    const QString root = folder.makeFolder("app");
    const QString shared = folder.makeFolder("shared");
    writeFiles("app", 3);
    folder.writeFile("shared/lib.c", "x\n");
    // The root uses up both entries with its first two files. The used folder keeps its heading
    // with nothing below it, and one note counts both remainders: 1 + 1 = 2.
    const ProjectContextManager capped = managerWithCap(2);

    EXPECT_EQ(capped.fileTree(AgentScope(root, {shared}, std::nullopt, false)),
              "Project Files:\n"
              "f0000.txt (1 lines)\n"
              "f0001.txt (1 lines)\n"
              "\nFiles of ../shared, another project's folder this one uses (paths into it start with ../shared/):\n"
              "... 2 more files not shown (tree capped at 2 entries; use list_files to find files by name and "
              "search_files to find them by content, inside the used folders too, through ../<name>)\n");

    const QString everywhere = capped.fileTree(AgentScope(root, {shared}, std::nullopt, true));
    EXPECT_TRUE(everywhere.contains("\nFiles of " + shared + ", another project's folder this one uses (paths into it "
                                    "start with " + shared + "/):\n"));
    EXPECT_TRUE(everywhere.endsWith("inside the used folders too, by its path)\n"));

    // 3 + 1 files fill the cap of 4 exactly, so there is no note.
    EXPECT_EQ(managerWithCap(4).fileTree(AgentScope(root, {shared}, std::nullopt, false)),
              "Project Files:\n"
              "f0000.txt (1 lines)\n"
              "f0001.txt (1 lines)\n"
              "f0002.txt (1 lines)\n"
              "\nFiles of ../shared, another project's folder this one uses (paths into it start with ../shared/):\n"
              "lib.c (1 lines)\n");
}

TEST_F(ProjectContextTest, AnchorFilesUpToTheSizeLimit)
{
    // 16383 bytes plus the newline are exactly the limit of 16384, which still fits; the next file
    // is one byte over.
    folder.writeFile("fits/README.md", QByteArray(16383, 'a') + "\n");
    folder.writeFile("large/README.md", QByteArray(16384, 'a') + "\n");
    // The anchor name matches in any case, but the text shows the name as it is on disk.
    folder.writeFile("mixed/ReadMe.md", "Hello\n");

    CapturedStandardOutput console;
    EXPECT_TRUE(
        manager.projectContext(AgentScope(folder.filePath("fits"))).startsWith("\nContent of README.md:\n1: aaa"));
    EXPECT_EQ(manager.projectContext(AgentScope(folder.filePath("large"))), "");
    EXPECT_EQ(manager.projectContext(AgentScope(folder.filePath("mixed"))), "\nContent of ReadMe.md:\n1: Hello\n2: \n");

    const QString printed = console.text();
    EXPECT_TRUE(printed.contains("Skipping anchor file README.md: 16385 bytes exceeds 16384\n"));
    EXPECT_TRUE(printed.contains("Pre-loaded anchor file: ReadMe.md\n"));
    EXPECT_TRUE(printed.contains("No anchor files found\n"));
}

// Looks in each folder itself and in direct subfolders that contain .git, no deeper. Order ignores
// case, unlike the tree, so README.md falls between alpha/ and zeta/. Sorting is done per folder:
// the root's files come first, although "../" would sort ahead of them.
TEST_F(ProjectContextTest, AnchorFilesOfRepositoriesAndUsedFoldersInPathOrder)
{
    folder.writeFile("root/README.md", "root\n");
    folder.makeFolder("root/alpha/.git");
    folder.writeFile("root/alpha/README.md", "alpha\n");
    folder.writeFile("root/alpha/docs/README.md", "too deep\n");
    folder.makeFolder("root/zeta/.git");
    folder.writeFile("root/zeta/readme.MD", "zeta\n");
    folder.writeFile("root/plain/README.md", "not a repository\n");
    folder.writeFile("root/.hidden/README.md", "hidden\n");
    folder.writeFile("other/README.md", "other\n");
    folder.makeFolder("other/lib/.git");
    folder.writeFile("other/lib/README.md", "lib\n");

    const AgentScope scope(folder.filePath("root"), {folder.filePath("other")}, std::nullopt, false);
    EXPECT_EQ(manager.projectContext(scope),
              "\nContent of alpha/README.md:\n1: alpha\n2: \n"
              "\nContent of README.md:\n1: root\n2: \n"
              "\nContent of zeta/readme.MD:\n1: zeta\n2: \n"
              "\nContent of ../other/lib/README.md:\n1: lib\n2: \n"
              "\nContent of ../other/README.md:\n1: other\n2: \n");

    const AgentScope everywhere(folder.filePath("root"), {folder.filePath("other")}, std::nullopt, true);
    EXPECT_TRUE(manager.projectContext(everywhere)
                    .endsWith("\nContent of " + folder.filePath("other") + "/README.md:\n1: other\n2: \n"));
}

TEST_F(ProjectContextTest, UnreadableAnchorFilesAreLeftOutWithAWarning)
{
    // The byte 0xE9 followed by a newline is not valid UTF-8, so reading fails rather than showing
    // a replacement character.
    folder.writeFile("latin/README.md", "caf\xe9\n");
    folder.writeFile("target.md", "outside\n");
    folder.makeFolder("linked");
    ASSERT_TRUE(QFile::link(folder.filePath("target.md"), folder.filePath("linked/README.md")));

    EXPECT_EQ(manager.projectContext(AgentScope(folder.filePath("latin"))), "");
    const QList<testsupport::CapturedEvent> readFailures = warnings("getFileContent: failed to read file");
    ASSERT_EQ(readFailures.size(), 1);
    EXPECT_EQ(readFailures[0].field("action"), "get_file_content");
    EXPECT_EQ(readFailures[0].field("path"), folder.filePath("latin/README.md"));
    EXPECT_FALSE(readFailures[0].field("error").isEmpty());

    // A link is no regular file, so it is no anchor file.
    EXPECT_EQ(manager.projectContext(AgentScope(folder.filePath("linked"))), "");

    EXPECT_EQ(manager.getFileContent("gone.md", folder.path()), std::nullopt);
    const QList<testsupport::CapturedEvent> missing = warnings("getFileContent: file not found");
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].field("path"), folder.filePath("gone.md"));
    EXPECT_EQ(missing[0].field("action"), "get_file_content");

    // An absolute path ignores the base folder. The result also lacks the newlines that
    // projectContext puts around each file.
    EXPECT_EQ(manager.getFileContent(folder.filePath("target.md"), "/elsewhere"),
              "Content of " + folder.filePath("target.md") + ":\n1: outside\n2: ");
}

// Unlike fileTree, this drawing doesn't apply the excluded folders, so node_modules appears. Below
// a last entry the indent is blanks instead of a bar.
TEST_F(ProjectContextTest, PrintDirectoryTreeDrawsEverythingButHiddenEntries)
{
    folder.writeFile("t/b.txt", "");
    folder.writeFile("t/a/inner.txt", "");
    folder.writeFile("t/a/z/deep.txt", "");
    folder.writeFile("t/node_modules/x.js", "");
    folder.writeFile("t/.hidden", "");

    CapturedStandardOutput console;
    manager.printDirectoryTree(folder.filePath("t"), "");
    manager.printDirectoryTree(folder.filePath("missing"), "> ");

    const QString printed = console.text();
    // The comparison stops before the reason for the error, whose wording isn't fixed here. The
    // second call's prefix shows up in front of its error line.
    EXPECT_TRUE(printed.startsWith(QStringLiteral("├── a\n"
                                                  "│   ├── inner.txt\n"
                                                  "│   └── z\n"
                                                  "│       └── deep.txt\n"
                                                  "├── b.txt\n"
                                                  "└── node_modules\n"
                                                  "    └── x.js\n"
                                                  "> └── [Error reading directory: ")))
        << printed.toStdString();
    EXPECT_TRUE(printed.endsWith("]\n"));
    const QList<testsupport::CapturedEvent> failures = warnings("Could not read directory while printing tree");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].field("action"), "print_directory_tree");
    EXPECT_EQ(failures[0].field("path"), folder.filePath("missing"));
}

// MARK: Instruction files

TEST_F(ProjectContextTest, InstructionsOnlyForAChatThatReachesEverywhere)
{
    const QString root = folder.makeFolder("p");
    folder.writeFile("p/AGENTS.md", "Use tabs.\n");
    // Has no final newline while AGENTS.md has one; both blocks still end in exactly one, with a
    // blank line between them.
    folder.writeFile("p/CLAUDE.md", "Run the linter.");

    EXPECT_EQ(manager.projectInstructions(AgentScope(root)), "");
    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- AGENTS.md ---\nUse tabs.\n\n--- CLAUDE.md ---\nRun the linter.\n");
    EXPECT_EQ(instructionIntroduction.size(), 212);

    // Without instruction files the introduction is dropped too.
    EXPECT_EQ(manager.projectInstructions(everywhereScope(folder.makeFolder("none"))), "");
}

// The search starts at the enclosing repository's top folder and ends at the root, so files below
// the root are not read. Files above the root are headed by their absolute path, the root's own by
// the bare name.
TEST_F(ProjectContextTest, InstructionsFromTheRepositoryTopDownToTheRoot)
{
    const QString top = testsupport::initRepository(folder, "top");
    folder.writeFile("top/AGENTS.md", "top rules");
    folder.writeFile("top/mid/CLAUDE.md", "mid rules");
    const QString root = folder.makeFolder("top/mid/root");
    folder.writeFile("top/mid/root/AGENTS.md", "root rules");
    folder.writeFile("top/mid/root/below/AGENTS.md", "never read");

    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- " + top + "/AGENTS.md ---\ntop rules\n\n--- " + top
                  + "/mid/CLAUDE.md ---\nmid rules\n\n--- AGENTS.md ---\nroot rules\n");

    // A root that is a repository itself is the only folder searched.
    folder.makeFolder("top/mid/root/.git");
    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- AGENTS.md ---\nroot rules\n");
}

TEST_F(ProjectContextTest, InstructionFilesReachedTwiceAreShownOnce)
{
    const QString root = folder.makeFolder("p");
    // Whole blank lines at the start and line ends at the finish are removed, but the first line's
    // indent and the trailing tab are kept.
    folder.writeFile("p/AGENTS.md", "\n\n  Shared rules\t\n\r\n");
    // The relative target is resolved from the link's own folder, so both names reach one file. It
    // is shown under AGENTS.md, the name looked up first.
    ASSERT_TRUE(QFile::link("AGENTS.md", folder.filePath("p/CLAUDE.md")));

    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- AGENTS.md ---\n  Shared rules\t\n");
}

TEST_F(ProjectContextTest, InstructionFilesLinkedFromOutsideTheProjectAreNotShown)
{
    folder.writeFile("secret/id_key", "PRIVATE KEY");
    const QString root = folder.makeFolder("p");
    ASSERT_TRUE(QFile::link(folder.filePath("secret/id_key"), folder.filePath("p/AGENTS.md")));
    // An empty instruction file still gets its heading, which shows that the search went on past
    // the link.
    folder.writeFile("p/CLAUDE.md", "");

    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)), instructionIntroduction + "--- CLAUDE.md ---\n\n");
}

// The budget is 32768 bytes of file content; headings and notes don't count. A file that crosses
// it is cut and gets a note, and files after that are only named.
TEST_F(ProjectContextTest, TheInstructionBudgetIsSharedByAllFiles)
{
    const QString cutNote = QStringLiteral(" is not shown here: read it with read_file]");
    const QString root = folder.makeFolder("p");

    folder.writeFile("p/AGENTS.md", QByteArray(40'000, 'a'));
    folder.writeFile("p/CLAUDE.md", "second");
    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- AGENTS.md ---\n" + QString(32768, u'a')
                  + "\n[… the rest of AGENTS.md" + cutNote + "\nAlso there, not shown: CLAUDE.md.\n");

    // Fits exactly, so there is no cut note, yet nothing remains for CLAUDE.md.
    folder.writeFile("p/AGENTS.md", QByteArray(32768, 'a'));
    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- AGENTS.md ---\n" + QString(32768, u'a')
                  + "\nAlso there, not shown: CLAUDE.md.\n");

    folder.writeFile("p/AGENTS.md", QByteArray(30'000, 'a'));
    // 30'000 + 2767 leaves one byte, and the next character takes two. The cut falls inside it, so
    // its first byte is decoded as the replacement character U+FFFD.
    folder.writeFile("p/CLAUDE.md", QByteArray(2767, 'b') + "\xc3\xa9" + "tail");
    EXPECT_EQ(manager.projectInstructions(everywhereScope(root)),
              instructionIntroduction + "--- AGENTS.md ---\n" + QString(30'000, u'a') + "\n\n--- CLAUDE.md ---\n"
                  + QString(2767, u'b') + QChar(0xFFFD) + "\n[… the rest of CLAUDE.md" + cutNote + "\n");
}
