/*
 * Checks what read_file answers when it is called through VidivToolManager::readFile, and tests
 * RegularFileRead on its own for its byte limit and its reach check. A fixture test writes files
 * into a project folder, sends JSON parameters together with an AgentScope rooted there, and
 * compares the returned ToolExecutionResult with exact wording, so a changed message breaks tests
 * here. Tests that read from /dev and /proc use a scope without a project that reaches everywhere.
 * Files have to be written before the call that reads them, and table rows sharing one file name
 * overwrite it in turn.
 */
#include "CapturingLogger.h"
#include "ModelImages/HEIFTesting.h"
#include "ModelImages/TestPictures.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include "Projects/ContextTextFormatting.h"
#include "ToolEngine/RegularFileRead.h"
#include "ToolEngine/VidivToolManager.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// In bytes, 20971520. The size test builds one file of exactly this length and one a byte longer,
// so the value has to match the limit the tool applies.
constexpr qint64 largestReadableFile = 20 * 1024 * 1024;

// A project folder with files written per test; every call goes through the
// tool's own argument handling.
class ReadFile : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so files written by one test are not in
    // the project folder of the next.
    ReadFile() { root = folder.makeFolder(QStringLiteral("project")); }

    // The scope is rooted at the project folder, which makes relative paths such as "src/app.js"
    // resolve there and "../elsewhere.txt" fall outside.
    ToolExecutionResult read(Json parameters) const { return VidivToolManager::readFile(parameters, AgentScope(root)); }
    ToolExecutionResult read(const QString& path) const { return read(Json{{"file_path", path.toStdString()}}); }

    // Names are relative to the project folder and may hold subfolders, as in "src/app.js".
    // Writing the same name again replaces the contents, which the table tests rely on. The
    // returned path is what QFile needs to resize the file afterwards.
    QString write(const QString& name, const QByteArray& contents) const
    {
        return folder.writeFile(QStringLiteral("project/") + name, contents);
    }

    testsupport::TemporaryFolder folder;
    QString root;
};

QByteArray linesNumberedFromOne(int count, int width = 0)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += QByteArray::number(line).leftJustified(width, 'x') + '\n';
    return text;
}

} // namespace

// The file outside the project is not created, yet the answer is about reach and not about a
// missing file: reach is decided first, so a refusal does not reveal whether something exists out
// there. A path that runs through a regular file, "src/app.js/inner", gets the same answer as a
// missing one.
TEST_F(ReadFile, ArgumentsAndPathsAreCheckedBeforeAnythingIsRead)
{
    write(QStringLiteral("src/app.js"), "x\n");
    struct Case {
        const char* name;
        Json parameters;
        QString expected;
    };
    // A file_path of the wrong type is answered like an absent one, so the number 7 is not turned
    // into a file name.
    const std::vector<Case> cases{
        {"no path", Json::object(), QStringLiteral("Missing required parameter: file_path")},
        {"path not a string", Json{{"file_path", 7}}, QStringLiteral("Missing required parameter: file_path")},
        {"outside the reach", Json{{"file_path", "../elsewhere.txt"}},
         QStringLiteral("'../elsewhere.txt' is outside what this chat can reach. Paths are relative to the project "
                        "root. No tool reaches anything else; the app's section on projects says how a chat reaches "
                        "another project's folder.")},
        {"missing", Json{{"file_path", "src/gone.js"}},
         QStringLiteral("File not found: src/gone.js. Check the file tree for available paths.")},
        {"through a file", Json{{"file_path", "src/app.js/inner"}},
         QStringLiteral("File not found: src/app.js/inner. Check the file tree for available paths.")},
        {"folder", Json{{"file_path", "src"}},
         QStringLiteral("src is a directory. read_file reads files; the file tree lists what is in it.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ToolExecutionResult result = read(row.parameters);
        EXPECT_EQ(result.toolName, "read_file");
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, row.expected);
        EXPECT_TRUE(result.attachments.empty());
        // A refused read reports no affected file, not even for rows whose path exists, such as
        // the folder "src".
        EXPECT_EQ(result.affectedFilePath, std::nullopt);
    }
}

// A line feed ends a line and does not begin another: "a\nb\n" and "a\nb" both count 2 lines, and
// a lone "\n" is 1 empty line. The message itself ends without a line feed. Carriage returns are
// passed through, so text copied from the answer for an edit still matches the file's bytes.
TEST_F(ReadFile, AWholeFileComesBackAsNumberedLines)
{
    struct Case {
        const char* name;
        QByteArray contents;
        QString expected;
    };
    const std::vector<Case> cases{
        {"only a line feed", "\n", QStringLiteral("Content of f.txt (1 line):\n1 | ")},
        {"final line feed", "a\nb\n", QStringLiteral("Content of f.txt (2 lines):\n1 | a\n2 | b")},
        {"no final line feed", "a\nb", QStringLiteral("Content of f.txt (2 lines):\n1 | a\n2 | b")},
        {"blank lines kept", "a\n\n\nb\n", QStringLiteral("Content of f.txt (4 lines):\n1 | a\n2 | \n3 | \n4 | b")},
        {"carriage returns stay", "a\r\nb\r\n", QStringLiteral("Content of f.txt (2 lines):\n1 | a\r\n2 | b\r")},
        {"a lone carriage return splits nothing", "a\rb\n", QStringLiteral("Content of f.txt (1 line):\n1 | a\rb")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Rewrites the same file for each row, so the header's name stays f.txt and just the
        // contents vary.
        write(QStringLiteral("f.txt"), row.contents);
        const ToolExecutionResult result = read(QStringLiteral("f.txt"));
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message, row.expected);
    }
}

TEST_F(ReadFile, AnEmptyFileIsASuccess)
{
    write(QStringLiteral("empty.txt"), {});
    write(QStringLiteral("mark-only.txt"), "\xEF\xBB\xBF");
    for (const QString& name : {QStringLiteral("empty.txt"), QStringLiteral("mark-only.txt")}) {
        const ToolExecutionResult result = read(name);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message, name + " is empty.");
    }
}

// Offsets count from 1 and a page holds 2000 lines unless limit says otherwise. The remainder is
// the total minus the last line shown: offset 12 with limit 2 shows 12-13, leaves 5000 - 13 = 4987
// and points to offset 14. Following these pointers from page to page covers the file without gaps
// or repeats.
TEST_F(ReadFile, OffsetAndLimitChooseThePage)
{
    write(QStringLiteral("src/app.js"), linesNumberedFromOne(5000));
    write(QStringLiteral("short.txt"), linesNumberedFromOne(4000, 10));
    const auto firstHeader = [](qint64 last) {
        return QStringLiteral("Content of src/app.js, lines 1-%1 of 5000:\n1 | 1\n").arg(last);
    };
    struct Case {
        const char* name;
        Json parameters;
        QString expectedStart;
        QString expectedEnd;
    };
    const std::vector<Case> cases{
        {"no offset", Json::object(), firstHeader(2000),
         QStringLiteral("\n2000 | 2000\n... 3000 more lines. Call read_file with offset 2001 to read on.")},
        {"offset 0", Json{{"offset", 0}}, firstHeader(2000), QStringLiteral("offset 2001 to read on.")},
        {"offset -5", Json{{"offset", -5}}, firstHeader(2000), QStringLiteral("offset 2001 to read on.")},
        {"offset not a number", Json{{"offset", "soon"}}, firstHeader(2000), QStringLiteral("offset 2001 to read on.")},
        {"offset as a padded string", Json{{"offset", " 12 "}, {"limit", 2}},
         QStringLiteral("Content of src/app.js, lines 12-13 of 5000:\n12 | 12\n13 | 13\n... 4987 more lines."),
         QStringLiteral("offset 14 to read on.")},
        {"a middle page", Json{{"offset", 2001}},
         QStringLiteral("Content of src/app.js, lines 2001-4000 of 5000:\n2001 | 2001\n2002 | 2002\n"),
         QStringLiteral("\n4000 | 4000\n... 1000 more lines. Call read_file with offset 4001 to read on.")},
        {"limit not a number", Json{{"limit", "many"}}, firstHeader(2000), QStringLiteral("offset 2001 to read on.")},
        {"limit 0 shows one line", Json{{"limit", 0}},
         QStringLiteral("Content of src/app.js, lines 1-1 of 5000:\n1 | 1\n... 4999 more lines."),
         QStringLiteral("offset 2 to read on.")},
        {"the last line", Json{{"offset", 5000}},
         QStringLiteral("Content of src/app.js, lines 5000-5000 of 5000:\n5000 | 5000"), QStringLiteral("5000 | 5000")},
        {"one line left", Json{{"offset", 4000}, {"limit", 1000}},
         QStringLiteral("Content of src/app.js, lines 4000-4999 of 5000:\n4000 | 4000\n"),
         QStringLiteral("\n4999 | 4999\n... 1 more line. Call read_file with offset 5000 to read on.")},
        {"a huge limit", Json{{"offset", 4999}, {"limit", std::numeric_limits<qint64>::max()}},
         QStringLiteral("Content of src/app.js, lines 4999-5000 of 5000:\n4999 | 4999\n5000 | 5000"),
         QStringLiteral("5000 | 5000")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Json parameters = row.parameters;
        // Added here so that the rows hold just the paging arguments; the row itself is const and
        // is copied first.
        parameters["file_path"] = "src/app.js";
        const ToolExecutionResult result = read(parameters);
        EXPECT_TRUE(result.success);
        // Start and end are compared separately because a page can run to 2000 lines; on a
        // mismatch 200 characters of the message are printed instead of the whole page.
        EXPECT_TRUE(result.message.startsWith(row.expectedStart)) << result.message.left(200).toStdString();
        EXPECT_TRUE(result.message.endsWith(row.expectedEnd)) << result.message.right(200).toStdString();
    }

    // A limit above 2000 is honoured, so 2000 is a default and not a cap. With 4000 lines of 11
    // bytes the file also stays within the output budget, and since the page covers the whole file
    // the header drops its line range.
    const ToolExecutionResult whole = read(Json{{"file_path", "short.txt"}, {"limit", 5000}});
    EXPECT_TRUE(whole.message.startsWith("Content of short.txt (4000 lines):\n1 | 1xxxxxxxxx\n"));
    EXPECT_TRUE(whole.message.endsWith("\n4000 | 4000xxxxxx"));
}

TEST_F(ReadFile, AnOffsetPastTheEndIsRefused)
{
    write(QStringLiteral("three.txt"), "a\nb\nc\n");
    write(QStringLiteral("one.txt"), "a");
    const ToolExecutionResult pastThree = read(Json{{"file_path", "three.txt"}, {"offset", 4}});
    EXPECT_FALSE(pastThree.success);
    EXPECT_EQ(pastThree.message, "offset 4 is past the end of three.txt, which has 3 lines.");
    const ToolExecutionResult pastOne = read(Json{{"file_path", "one.txt"}, {"offset", "99999999999"}});
    EXPECT_FALSE(pastOne.success);
    EXPECT_EQ(pastOne.message, "offset 99999999999 is past the end of one.txt, which has 1 line.");
}

TEST_F(ReadFile, LongLinesAreCutByUserPerceivedCharacters)
{
    // "é" as a letter and a combining accent: two UTF-16 units, one character.
    const QString accented = QStringLiteral("e\u0301");
    // 5000 UTF-16 units but 2500 characters, so 2000 are shown and 500 reported as left out.
    // Counting units would cut after 1000 accented letters and report the wrong number.
    const QString long2500 = accented.repeated(2500);
    // Four long lines around the limit of 2000: 3000 letters are cut, exactly 2000 are not, and
    // the accented pair repeats both cases with characters of two units. The fourth line has 4000
    // units and still must come back whole.
    write(QStringLiteral("lines.txt"),
          QByteArray(3000, 'a') + '\n' + QByteArray(2000, 'b') + '\n' + long2500.toUtf8() + '\n'
              + accented.repeated(2000).toUtf8() + "\nend\n");
    const ToolExecutionResult result = read(QStringLiteral("lines.txt"));
    ASSERT_TRUE(result.success);
    // The notice about cut lines comes once at the end although two lines were cut, and the line
    // numbers continue past a cut line as if it were whole.
    const QString expected = QStringLiteral("Content of lines.txt (5 lines):\n") + QStringLiteral("1 | ")
        + QString(2000, u'a') + QStringLiteral(" \u2026 [1000 more characters]\n") + QStringLiteral("2 | ")
        + QString(2000, u'b') + u'\n' + QStringLiteral("3 | ") + accented.repeated(2000)
        + QStringLiteral(" \u2026 [500 more characters]\n") + QStringLiteral("4 | ") + accented.repeated(2000) + u'\n'
        + QStringLiteral("5 | end\n")
        + QStringLiteral("Lines longer than 2000 characters are cut short above; anchor edits on the part shown.");
    EXPECT_EQ(result.message, expected);
}

TEST_F(ReadFile, APageEndsWhereTheOutputBudgetRunsOut)
{
    write(QStringLiteral("wide.txt"), linesNumberedFromOne(300, 1000));
    const ToolExecutionResult result = read(QStringLiteral("wide.txt"));
    ASSERT_TRUE(result.success);
    EXPECT_TRUE(result.message.startsWith("Content of wide.txt, lines 1-99 of 300:\n"));
    EXPECT_TRUE(result.message.endsWith("\n... 201 more lines. Call read_file with offset 100 to read on."));

    // A cut line takes only what is shown of it from the budget.
    write(QStringLiteral("huge-line.txt"), QByteArray(150000, 'q') + "\nnext\n");
    const ToolExecutionResult huge = read(QStringLiteral("huge-line.txt"));
    EXPECT_TRUE(huge.message.startsWith("Content of huge-line.txt (2 lines):\n1 | qq"));
    EXPECT_TRUE(huge.message.contains(QStringLiteral(" \u2026 [148000 more characters]\n2 | next\nLines longer")));
}

// Four byte forms of the same text must give the same numbered lines, with the header alone
// telling them apart. An edit made later needs to know the encoding, while plain UTF-8 goes
// without mention.
TEST_F(ReadFile, TheHeaderNamesAnyEncodingButPlainUtf8)
{
    const QString text = QStringLiteral("caf\u00e9 \u20ac\r\nna\u00efve\r\n");
    QByteArray utf16LittleEndian("\xFF\xFE");
    // Writes the low byte before the high one, so the euro sign U+20AC becomes AC 20. For ASCII
    // letters the high byte is zero, so this file is full of NUL bytes and still must read as text
    // because of its mark, whereas a NUL in an unmarked file makes it binary.
    for (const QChar character : text)
        utf16LittleEndian += char(character.unicode() & 0xFF) + QByteArray(1, char(character.unicode() >> 8));
    struct Case {
        const char* name;
        QByteArray contents;
        QString expectedHeader;
    };
    // In the last row the byte E9 is followed by a space, which is not valid UTF-8, so the text is
    // taken as Windows-1252, where E9, 80 and EF are é, the euro sign and ï.
    const std::vector<Case> cases{
        {"plain UTF-8", text.toUtf8(), QStringLiteral("Content of t.txt (2 lines):\n")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8(), QStringLiteral("Content of t.txt (2 lines, UTF-8 with BOM):\n")},
        {"UTF-16LE with a mark", utf16LittleEndian, QStringLiteral("Content of t.txt (2 lines, UTF-16LE with BOM):\n")},
        {"Windows-1252", "caf\xE9 \x80\r\nna\xEFve\r\n", QStringLiteral("Content of t.txt (2 lines, Windows-1252):\n")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        write(QStringLiteral("t.txt"), row.contents);
        const ToolExecutionResult result = read(QStringLiteral("t.txt"));
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message, row.expectedHeader + QStringLiteral("1 | caf\u00e9 \u20ac\r\n2 | na\u00efve\r"));
    }

    // The literal is split because a hex escape takes in as many hex digits as follow, and the "a"
    // would otherwise become part of \xBF. On a partial page the encoding stands in brackets after
    // the total instead of beside the line count.
    write(QStringLiteral("t.txt"), "\xEF\xBB\xBF" "a\nb\nc\n");
    EXPECT_EQ(read(Json{{"file_path", "t.txt"}, {"offset", 2}}).message,
              "Content of t.txt, lines 2-3 of 3 (UTF-8 with BOM):\n2 | b\n3 | c");
}

// Two grounds for refusal are covered. The PDF and the zip hold plain letters, so their extension
// decides, in capitals too; data.bin2 and notes.txt are refused for the NUL byte they contain.
TEST_F(ReadFile, BinaryFilesAreRefusedWithTheirSize)
{
    write(QStringLiteral("manual.PDF"), "plain words that would decode\n");
    write(QStringLiteral("bundle.zip"), QByteArray(2048, 'z'));
    // The explicit length keeps the bytes after the NUL; without it the array would stop at "ab"
    // and the file would pass as text.
    write(QStringLiteral("data.bin2"), QByteArray("ab\0cd", 5));
    write(QStringLiteral("notes.txt"), QByteArray(10, 'n') + QByteArray(1, '\0') + QByteArray(30, 'n'));
    struct Case {
        QString name;
        QString size;
    };
    const std::vector<Case> cases{
        {QStringLiteral("manual.PDF"), QStringLiteral("30 bytes")},
        {QStringLiteral("bundle.zip"), QStringLiteral("2 KB")},
        {QStringLiteral("data.bin2"), QStringLiteral("5 bytes")},
        {QStringLiteral("notes.txt"), QStringLiteral("41 bytes")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        const ToolExecutionResult result = read(row.name);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, row.name + " is a binary file (" + row.size + "); read_file reads text and images.");
    }
}

TEST_F(ReadFile, TheSizeLimitAllowsTwentyMegabytesExactly)
{
    // One line is 99 characters plus a line feed, 100 bytes. 20971520 / 100 gives 209715 repeats,
    // or 20971500 bytes, and the next statement fills the missing 20 with a last line that has no
    // line feed.
    QByteArray exactly = linesNumberedFromOne(1, 99).repeated(largestReadableFile / 100);
    exactly += QByteArray(largestReadableFile - exactly.size(), 'z');
    ASSERT_EQ(exactly.size(), largestReadableFile);
    write(QStringLiteral("exactly.txt"), exactly);
    const ToolExecutionResult fits = read(QStringLiteral("exactly.txt"));
    EXPECT_TRUE(fits.success);
    EXPECT_TRUE(fits.message.startsWith("Content of exactly.txt, lines 1-"));

    // Sparse, so that the test writes nothing of it.
    QFile over(write(QStringLiteral("over.txt"), {}));
    // One byte over the limit must be refused even though the size, rounded for the message, reads
    // 20.0 MB, the same as the limit itself.
    ASSERT_TRUE(over.resize(largestReadableFile + 1));
    const ToolExecutionResult refused = read(QStringLiteral("over.txt"));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "over.txt is 20.0 MB, too large for read_file. Use search_files to find the lines you need.");
}

// Opening a named pipe for reading normally waits until a writer turns up, and /dev/zero does not
// end, so the kind of file has to be settled before reading begins.
TEST_F(ReadFile, PipesAndDevicesAreRefusedWithoutBlocking)
{
    const QString pipe = folder.filePath(QStringLiteral("project/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A read that blocks on the pipe would hang here: fail instead, and let it go by writing to the pipe.
    std::future<ToolExecutionResult> pending = std::async(std::launch::async, [this] { return read(QStringLiteral("pipe")); });
    if (pending.wait_for(testsupport::hangLimit) != std::future_status::ready) {
        ADD_FAILURE() << "read_file blocked on a named pipe";
        // O_NONBLOCK keeps this open from waiting in its turn: without a reader it fails at once
        // and there is nothing to release. If it succeeds, the blocked open returns, and closing
        // the writer gives the reader end of file.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    const ToolExecutionResult piped = pending.get();
    EXPECT_FALSE(piped.success);
    EXPECT_EQ(piped.message, "pipe is not a regular file but a device, pipe or socket, which read_file does not read.");

    // No project and no used folders, but reach to everywhere, so that the devices get past the
    // reach check and are refused for their kind.
    const AgentScope everywhere(std::nullopt, {}, std::nullopt, true);
    for (const QString& device : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
        const ToolExecutionResult result = VidivToolManager::readFile(Json{{"file_path", device.toStdString()}}, everywhere);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, device + " is not a regular file but a device, pipe or socket, which read_file does not read.");
    }
}

// The limit has to hold on the bytes that arrive, because a size from stat can be wrong. With
// limit 64 the read stops at byte 65, which is enough to know the file is too large; size then
// reports 65 and the bytes are dropped. Without a limit the same file is read to its end.
TEST(RegularFileRead, NoMoreThanTheLimitAndOneByteIsReadWhateverTheFileClaims)
{
    const auto anywhere = [](const QString&) { return true; };
    // The kernel's files claim a size of 0 and still hold text.
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/maps", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    const RegularFileRead bounded = RegularFileRead::read(QStringLiteral("/proc/self/maps"), 64, anywhere);
    EXPECT_EQ(bounded.status, RegularFileRead::Status::tooLarge);
    EXPECT_EQ(bounded.size, 65);
    EXPECT_TRUE(bounded.bytes.isEmpty());

    const RegularFileRead whole = RegularFileRead::read(QStringLiteral("/proc/self/maps"), std::nullopt, anywhere);
    EXPECT_EQ(whole.status, RegularFileRead::Status::read);
    EXPECT_GT(whole.bytes.size(), 64);
}

TEST_F(ReadFile, AFailedReadIsLoggedAndExplained)
{
    // Has to be in place before the call, since the events it collects are counted below.
    testsupport::ScopedCapturingLogger logger;
    // Reading a process's memory from address 0 fails, as root too.
    const AgentScope everywhere(std::nullopt, {}, std::nullopt, true);
    // This file can be opened but not read at its start, which leads into the failure branch after
    // the checks on path and kind have passed.
    const ToolExecutionResult result = VidivToolManager::readFile(Json{{"file_path", "/proc/self/mem"}}, everywhere);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Failed to read /proc/self/mem: " + qt_error_string(EIO));
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("tool_read_file"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::info);
    EXPECT_EQ(events[0].message, "read_file tool failed");
    EXPECT_EQ(events[0].field(QStringLiteral("tool")), "read_file");
    EXPECT_EQ(events[0].field(QStringLiteral("file_path")), "/proc/self/mem");
    EXPECT_TRUE(events[0].field(QStringLiteral("error")).contains(qt_error_string(EIO)));

    // Refusals are answers, not failures: nothing more is logged.
    write(QStringLiteral("folder/a.txt"), "a");
    read(QStringLiteral("folder"));
    read(QStringLiteral("missing.txt"));
    // The count still includes the one event from the failed read above, so 1 means that the
    // folder and the missing file added none.
    EXPECT_EQ(logger->events().size(), 1);
}

TEST_F(ReadFile, ImagesComeBackAsPictures)
{
    // The name is shown as sent, whatever it holds.
    write(QStringLiteral("icon %2.PNG"), testpictures::encoded(testpictures::gradient(40, 30), "png"));
    const ToolExecutionResult small = read(QStringLiteral("icon %2.PNG"));
    EXPECT_TRUE(small.success);
    EXPECT_EQ(small.message,
              "Image icon %2.PNG: 40x30 pixels, " + formatByteCount(QFile(root + "/icon %2.PNG").size()) + '.');
    ASSERT_EQ(small.attachments.size(), 1u);
    EXPECT_EQ(small.attachments[0].kind, ToolAttachment::Kind::image);
    EXPECT_EQ(small.attachments[0].caption, std::nullopt);
    EXPECT_EQ(QImage::fromData(small.attachments[0].data).size(), QSize(40, 30));

    write(QStringLiteral("wide.jpg"), testpictures::encoded(testpictures::gradient(3000, 1000), "jpeg"));
    const ToolExecutionResult wide = read(QStringLiteral("wide.jpg"));
    EXPECT_TRUE(wide.success);
    EXPECT_TRUE(wide.message.startsWith("Image wide.jpg: 3000x1000 pixels, ")) << wide.message.toStdString();
    // The message gives the original size first and then the scaled one. The width is held to
    // 1568, and 1000 * 1568 / 3000 is about 522.7, so the height depends on rounding and is left
    // open.
    EXPECT_TRUE(wide.message.contains(", shown scaled down to 1568x")) << wide.message.toStdString();
    ASSERT_EQ(wide.attachments.size(), 1u);
    EXPECT_EQ(QImage::fromData(wide.attachments[0].data).width(), 1568);

    // The extension sends these 20 bytes of text down the image path, and a failed decode is an
    // error there, with no return to reading them as text.
    write(QStringLiteral("broken.png"), "not a picture at all");
    const ToolExecutionResult broken = read(QStringLiteral("broken.png"));
    EXPECT_FALSE(broken.success);
    EXPECT_EQ(broken.message, "broken.png could not be decoded as an image (20 bytes).");
    EXPECT_TRUE(broken.attachments.empty());
}

TEST_F(ReadFile, HeicPicturesGoThroughTheImagePreparation)
{
    const QByteArray heic = heiftesting::heic(testpictures::gradient(64, 48));
    // Stops here if the test picture could not be encoded, since an empty file would make the
    // checks below fail for the wrong reason.
    ASSERT_FALSE(heic.isEmpty());
    write(QStringLiteral("photo.heic"), heic);
    const ToolExecutionResult result = read(QStringLiteral("photo.heic"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("Image photo.heic: 64x48 pixels, %1.").arg(formatByteCount(heic.size())));
    ASSERT_EQ(result.attachments.size(), 1u);
    // QImage must be able to decode the attachment at its original 64x48, while the byte count in
    // the message is that of the HEIC file on disk.
    EXPECT_EQ(QImage::fromData(result.attachments[0].data).size(), QSize(64, 48));
}

// The header keeps the name that was asked for, alias.txt, and does not reveal the target's name.
TEST_F(ReadFile, ALinkIsReadThroughToItsTarget)
{
    write(QStringLiteral("real.txt"), "target\n");
    ASSERT_TRUE(QFile::link(root + "/real.txt", root + "/alias.txt"));
    EXPECT_EQ(read(QStringLiteral("alias.txt")).message, "Content of alias.txt (1 line):\n1 | target");
}

// The path goes through a linked folder, and the check must be handed the resolved location,
// real/a.txt, not the via/a.txt that was asked for. Otherwise a link inside a permitted folder
// could lead out of it.
TEST(RegularFileRead, TheReachCheckSeesWhereTheFileWasReallyOpened)
{
    testsupport::TemporaryFolder folder;
    const QString real = folder.writeFile(QStringLiteral("real/a.txt"), "contents");
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("via"))));
    QStringList checked;
    const auto refuse = [&checked](const QString& opened) {
        checked.append(opened);
        return false;
    };
    const RegularFileRead refused = RegularFileRead::read(folder.filePath(QStringLiteral("via/a.txt")), 100, refuse);
    EXPECT_EQ(refused.status, RegularFileRead::Status::outsideReach);
    EXPECT_TRUE(refused.bytes.isEmpty());
    // Exactly one entry: the check runs once per read, and its refusal leaves the result without
    // bytes.
    EXPECT_EQ(checked, QStringList{real});

    const RegularFileRead allowed =
        RegularFileRead::read(folder.filePath(QStringLiteral("via/a.txt")), 100, [](const QString&) { return true; });
    EXPECT_EQ(allowed.status, RegularFileRead::Status::read);
    EXPECT_EQ(allowed.bytes, "contents");
}
