/*
 * Runs modify_file on real files and compares both its message and the bytes left on disk. The
 * tests go from refused calls through the four actions, line endings, canonical equivalence and
 * encodings to links, write failures and named pipes. Nearly all use the fixture: write places a
 * file in the project, modify sends the call with the project as scope, and contents reads the
 * result back. A refused or failed call must leave the old bytes in place, so those tests read the
 * file again as well.
 */
#include "CapturingLogger.h"
#include "FileAttributes.h"
#include "FileSizeLimit.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// A project folder; every case writes its file, runs the tool on it as the
// model would call it, and compares the bytes on disk.
class ModifyFile : public ::testing::Test {
protected:
    ModifyFile() { root = folder.makeFolder(QStringLiteral("project")); }

    AgentScope scope() const { return AgentScope(root); }
    // Calls the tool function directly, with the project folder as the whole reach. A test that
    // needs another scope calls VidivToolManager itself.
    ToolExecutionResult modify(const Json& parameters) const { return VidivToolManager::modifyFile(parameters, scope()); }

    // Places a file below the project and returns its path, which tests compare with
    // affectedFilePath.
    QString write(const QString& name, const QByteArray& contents) const
    {
        return folder.writeFile(QStringLiteral("project/") + name, contents);
    }
    QByteArray contents(const QString& name) const { return folder.readFile(QStringLiteral("project/") + name); }

    testsupport::TemporaryFolder folder;
    QString root;
};

// Leaves out replace_all; a test that needs it adds the key to the returned object.
Json modifyReplaceCall(const char* path, const char* oldContent, const char* newContent)
{
    return Json{{"file_path", path}, {"action", "replace"}, {"old_content", oldContent}, {"new_content", newContent}};
}

// Serves the actions that take no old_content. Tests also use it to send a replace without that
// key, or an action that does not exist.
Json modifyActionCall(const char* path, const char* action, const char* newContent)
{
    return Json{{"file_path", path}, {"action", action}, {"new_content", newContent}};
}

// Encodes text one UTF-16 unit at a time, so a character beyond U+FFFF is written as its two
// surrogates. Building the bytes here avoids string literals, which a plain conversion would cut
// at the first zero byte.
QByteArray utf16Bytes(const QString& text, bool littleEndian, bool withMark)
{
    QByteArray bytes;
    const auto append = [&](char16_t unit) {
        const char low = char(unit & 0xFF);
        const char high = char(unit >> 8);
        // QByteArray{1, low} is one byte with the value low, not an array of two bytes.
        bytes += littleEndian ? QByteArray{1, low} + QByteArray{1, high} : QByteArray{1, high} + QByteArray{1, low};
    };
    // The mark goes through the same lambda as the text and so takes the same byte order: FF FE
    // for little endian, FE FF for big endian.
    if (withMark)
        append(0xFEFF);
    for (const QChar unit : text)
        append(unit.unicode());
    return bytes;
}

} // namespace

TEST_F(ModifyFile, ChecksComeInTheirOrderAndLeaveTheFileAlone)
{
    write(QStringLiteral("notes.txt"), "alpha\nbeta\n");
    // The length is given because the zero byte would otherwise end the array after "ab".
    write(QStringLiteral("blob.txt"), QByteArray("ab\0cd", 5));
    // This file exists, so the refusal for ../outside.txt comes from the reach and not from a
    // missing file.
    folder.writeFile(QStringLiteral("outside.txt"), "outside\n");
    const QString missingParameters = QStringLiteral("Missing required parameters");
    struct Case {
        const char* name;
        Json parameters;
        QString expected;
    };
    // Several rows break two rules at once to show which check comes first. A call without
    // new_content for a path out of reach reports the missing parameter, and an unknown action on
    // a binary file reports the binary file. The order is parameters, reach, binary content,
    // action, old_content, and then the search. Action names and anchors are case-sensitive:
    // "Overwrite" and "Alpha" are both turned down.
    const std::vector<Case> cases{
        {"no path", Json{{"action", "overwrite"}, {"new_content", "x"}}, missingParameters},
        {"no new content", Json{{"file_path", "notes.txt"}, {"action", "overwrite"}}, missingParameters},
        {"no action", Json{{"file_path", "notes.txt"}, {"new_content", "x"}}, missingParameters},
        {"action not a string", Json{{"file_path", "notes.txt"}, {"action", 1}, {"new_content", "x"}}, missingParameters},
        {"missing before the reach", Json{{"file_path", "../outside.txt"}, {"action", "overwrite"}}, missingParameters},
        {"outside the reach", modifyActionCall("../outside.txt", "overwrite", "x"),
         QStringLiteral("'../outside.txt' is outside what this chat can reach. Paths are relative to the project root. "
                        "No tool reaches anything else; the app's section on projects says how a chat reaches another "
                        "project's folder.")},
        {"binary before the action", modifyActionCall("blob.txt", "rewrite", "x"),
         QStringLiteral("blob.txt is a binary file; modify_file edits text. It was not changed.")},
        {"unknown action", modifyActionCall("notes.txt", "Overwrite", "x"),
         QStringLiteral("Unknown action 'Overwrite'. notes.txt was not changed. Use replace, overwrite, append, or "
                        "prepend.")},
        {"replace without old content", modifyActionCall("notes.txt", "replace", "x"),
         QStringLiteral("modify_file with action 'replace' requires old_content. notes.txt was not changed. To rewrite "
                        "the file in full, use action 'overwrite'.")},
        {"replace with empty old content", modifyReplaceCall("notes.txt", "", "x"),
         QStringLiteral("modify_file with action 'replace' requires old_content. notes.txt was not changed. To rewrite "
                        "the file in full, use action 'overwrite'.")},
        {"old content not a string",
         Json{{"file_path", "notes.txt"}, {"action", "replace"}, {"old_content", 3}, {"new_content", "x"}},
         QStringLiteral("modify_file with action 'replace' requires old_content. notes.txt was not changed. To rewrite "
                        "the file in full, use action 'overwrite'.")},
        {"not found", modifyReplaceCall("notes.txt", "gamma", "x"),
         QStringLiteral("old_content was not found in notes.txt (3 lines, 11 bytes). The file was not changed. Read it "
                        "again and anchor on text it actually contains.")},
        {"not found in another case", modifyReplaceCall("notes.txt", "Alpha", "x"),
         QStringLiteral("old_content was not found in notes.txt (3 lines, 11 bytes). The file was not changed. Read it "
                        "again and anchor on text it actually contains.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const ToolExecutionResult result = modify(row.parameters);
        EXPECT_EQ(result.toolName, "modify_file");
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, row.expected);
        // A call that changed nothing names no affected file.
        EXPECT_EQ(result.affectedFilePath, std::nullopt);
    }
    // Read once after all the rows, so a write by any one of them would show here.
    EXPECT_EQ(contents(QStringLiteral("notes.txt")), "alpha\nbeta\n");
    EXPECT_EQ(contents(QStringLiteral("blob.txt")), QByteArray("ab\0cd", 5));
    EXPECT_EQ(folder.readFile(QStringLiteral("outside.txt")), "outside\n");
}

TEST_F(ModifyFile, EachActionGivesExactlyTheseBytes)
{
    struct Case {
        const char* name;
        QByteArray before;
        Json parameters;
        // In a file whose line breaks are all CRLF, line feeds in new content become CRLF, and a
        // CRLF that was sent is not doubled. Appending "x\ny" to the 6 bytes "a\r\nb\r\n" adds a
        // CRLF and "x\r\ny", which makes 12. With mixed endings new content stays as sent, unless
        // the anchor matched in its CRLF form: then the replacement takes that form too.
        QByteArray after;
        // Lines are counted as line breaks plus one, and an empty text has none: "a\nb\n" is 3
        // lines and "x" is 1. A lone carriage return is not a line break, so "a\rb\r\n" counts 2.
        QString message;
    };
    // append and prepend put a line break between old and new text whatever stands there already.
    // "a\n" plus "x" gives "a\n\nx", and appending to an empty file gives "\nx". Replacing goes
    // from left to right without overlap, so "aa" is found once in "aaa" and the last "a" stays.
    // The anchor "\nb" must take the whole CRLF with it, since a match on the line feed alone
    // would split the pair.
    const std::vector<Case> cases{
        {"overwrite", "a\nb\n", modifyActionCall("f.txt", "overwrite", "x"), "x",
         QStringLiteral("Overwrote f.txt (3 lines, 4 bytes \u2192 1 lines, 1 bytes)")},
        {"overwrite with nothing", "a\n", modifyActionCall("f.txt", "overwrite", ""), "",
         QStringLiteral("Overwrote f.txt (2 lines, 2 bytes \u2192 0 lines, 0 bytes)")},
        {"append after a final line feed", "a\n", modifyActionCall("f.txt", "append", "x"), "a\n\nx",
         QStringLiteral("Appended to f.txt (2 lines, 2 bytes \u2192 3 lines, 4 bytes)")},
        {"append to an empty file", "", modifyActionCall("f.txt", "append", "x"), "\nx",
         QStringLiteral("Appended to f.txt (0 lines, 0 bytes \u2192 2 lines, 2 bytes)")},
        {"prepend", "a\n", modifyActionCall("f.txt", "prepend", "x"), "x\na\n",
         QStringLiteral("Prepended to f.txt (2 lines, 2 bytes \u2192 3 lines, 4 bytes)")},
        {"replace once", "one two three\n", modifyReplaceCall("f.txt", "two", "2"), "one 2 three\n",
         QStringLiteral("Replaced 1 occurrence in f.txt (2 lines, 14 bytes \u2192 2 lines, 12 bytes)")},
        {"replace with nothing", "one two\n", modifyReplaceCall("f.txt", " two", ""), "one\n",
         QStringLiteral("Replaced 1 occurrence in f.txt (2 lines, 8 bytes \u2192 2 lines, 4 bytes)")},
        {"replace all", "x-x-x", Json{{"file_path", "f.txt"}, {"action", "replace"}, {"old_content", "x"},
                                      {"new_content", "yy"}, {"replace_all", true}},
         "yy-yy-yy", QStringLiteral("Replaced 3 occurrences in f.txt (1 lines, 5 bytes \u2192 1 lines, 8 bytes)")},
        {"matches do not overlap", "aaa", Json{{"file_path", "f.txt"}, {"action", "replace"}, {"old_content", "aa"},
                                               {"new_content", "b"}, {"replace_all", true}},
         "ba", QStringLiteral("Replaced 1 occurrence in f.txt (1 lines, 3 bytes \u2192 1 lines, 2 bytes)")},
        {"CRLF throughout: new content follows", "a\r\nb\r\n", modifyActionCall("f.txt", "append", "x\ny"),
         "a\r\nb\r\n\r\nx\r\ny", QStringLiteral("Appended to f.txt (3 lines, 6 bytes \u2192 5 lines, 12 bytes)")},
        {"CRLF throughout: carriage returns sent are not doubled", "a\r\n", modifyActionCall("f.txt", "overwrite", "x\r\ny\n"),
         "x\r\ny\r\n", QStringLiteral("Overwrote f.txt (2 lines, 3 bytes \u2192 3 lines, 6 bytes)")},
        {"mixed endings: new content as sent", "a\r\nb\n", modifyActionCall("f.txt", "append", "x\ny"), "a\r\nb\n\nx\ny",
         QStringLiteral("Appended to f.txt (3 lines, 5 bytes \u2192 5 lines, 9 bytes)")},
        {"CRLF: a one-line anchor is found directly", "a\r\nb\r\nc\r\n", modifyReplaceCall("f.txt", "b", "x\ny"),
         "a\r\nx\r\ny\r\nc\r\n", QStringLiteral("Replaced 1 occurrence in f.txt (4 lines, 9 bytes \u2192 5 lines, 12 bytes)")},
        {"CRLF: a line-spanning anchor is found in CRLF form", "a\r\nb\r\nc\r\n", modifyReplaceCall("f.txt", "b\nc", "B\nC"),
         "a\r\nB\r\nC\r\n", QStringLiteral("Replaced 1 occurrence in f.txt (4 lines, 9 bytes \u2192 4 lines, 9 bytes)")},
        {"CRLF: a line feed never matches inside a CRLF pair", "a\r\nb\r\n", modifyReplaceCall("f.txt", "\nb", "\nB"),
         "a\r\nB\r\n", QStringLiteral("Replaced 1 occurrence in f.txt (3 lines, 6 bytes \u2192 3 lines, 6 bytes)")},
        {"mixed endings: a spanning anchor through its CRLF form", "a\r\nb\nc", modifyReplaceCall("f.txt", "a\nb", "x\ny"),
         "x\r\ny\nc", QStringLiteral("Replaced 1 occurrence in f.txt (3 lines, 6 bytes \u2192 3 lines, 6 bytes)")},
        {"a lone carriage return stays", "a\rb\r\n", modifyActionCall("f.txt", "append", "c"), "a\rb\r\n\r\nc",
         QStringLiteral("Appended to f.txt (2 lines, 5 bytes \u2192 3 lines, 8 bytes)")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Written again for every row, so no row starts from the result of the one before.
        const QString path = write(QStringLiteral("f.txt"), row.before);
        const ToolExecutionResult result = modify(row.parameters);
        EXPECT_TRUE(result.success) << result.message.toStdString();
        EXPECT_EQ(result.message, row.message);
        // The full path is reported here, while the message keeps the path as it was sent.
        EXPECT_EQ(result.affectedFilePath, path);
        EXPECT_EQ(contents(QStringLiteral("f.txt")), row.after);
    }
}

TEST_F(ModifyFile, SeveralMatchesNeedReplaceAll)
{
    struct Case {
        const char* name;
        QByteArray before;
        // Null means that the call is sent without replace_all.
        Json replaceAll;
        QString message;
    };
    // Only the JSON value true permits several replacements; the string "true" and the number 1 do
    // not. The message counts the places beyond the first match, so 3 matches speak of 2 places
    // and 2 matches of "1 place".
    const std::vector<Case> cases{
        {"three", "k k k", Json(), QStringLiteral("old_content matches 3 times in f.txt. The file was not changed, because "
                                                  "replacing every match would edit 2 places you may not have meant. "
                                                  "Include more surrounding context so it matches once, or pass "
                                                  "replace_all: true.")},
        {"two", "k k", Json(false), QStringLiteral("old_content matches 2 times in f.txt. The file was not changed, "
                                                   "because replacing every match would edit 1 place you may not have "
                                                   "meant. Include more surrounding context so it matches once, or "
                                                   "pass replace_all: true.")},
        {"true as a string", "k k", Json("true"), QStringLiteral("old_content matches 2 times in f.txt. The file was "
                                                                 "not changed, because replacing every match would "
                                                                 "edit 1 place you may not have meant. Include more "
                                                                 "surrounding context so it matches once, or pass "
                                                                 "replace_all: true.")},
        {"one as a number", "k k", Json(1), QStringLiteral("old_content matches 2 times in f.txt. The file was not "
                                                           "changed, because replacing every match would edit 1 place "
                                                           "you may not have meant. Include more surrounding context "
                                                           "so it matches once, or pass replace_all: true.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        write(QStringLiteral("f.txt"), row.before);
        Json parameters = modifyReplaceCall("f.txt", "k", "z");
        if (!row.replaceAll.is_null())
            parameters["replace_all"] = row.replaceAll;
        const ToolExecutionResult result = modify(parameters);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, row.message);
        // No match may be replaced, not even the first.
        EXPECT_EQ(contents(QStringLiteral("f.txt")), row.before);
    }
}

TEST_F(ModifyFile, CanonicallyEquivalentTextMatchesAndTheRestKeepsItsForm)
{
    const QByteArray precomposed = "caf\xC3\xA9";  // é as one character
    const QByteArray decomposed = "cafe\xCC\x81";  // e and a combining acute accent
    struct Case {
        const char* name;
        QByteArray before;
        // May be in another Unicode form than the file, or have its combining marks in another
        // order.
        QString oldContent;
        QByteArray after;
    };
    // The third row keeps both forms of the accented letter around the match: normalising the
    // whole text before writing would change one of them. In the last row the file has the acute
    // accent before the dot below and the anchor has them the other way round. The two orders are
    // canonically equivalent, so the whole character is replaced.
    const std::vector<Case> cases{
        {"decomposed anchor, precomposed file", precomposed + " au lait\n", QString::fromUtf8(decomposed), "tea au lait\n"},
        {"precomposed anchor, decomposed file", decomposed + " au lait\n", QString::fromUtf8(precomposed), "tea au lait\n"},
        {"untouched forms around the match", decomposed + "|" + precomposed + "|x\n", QStringLiteral("x"),
         decomposed + "|" + precomposed + "|tea\n"},
        {"marks in either order", "a\xCC\x81\xCC\xA3!", QStringLiteral("a\u0323\u0301"), "tea!"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        write(QStringLiteral("f.txt"), row.before);
        // The empty anchor is a placeholder that the next line overwrites with the row's text.
        Json parameters = modifyReplaceCall("f.txt", "", "tea");
        parameters["old_content"] = row.oldContent.toStdString();
        const ToolExecutionResult result = modify(parameters);
        EXPECT_TRUE(result.success) << result.message.toStdString();
        EXPECT_EQ(contents(QStringLiteral("f.txt")), row.after);
    }

    // A letter is not found inside an accented letter, nor a mark on its own.
    write(QStringLiteral("f.txt"), precomposed + "\n");
    // Once decomposed, the accented letter in the file is "e" followed by U+0301, so a plain
    // search of decomposed text would find both of these anchors. A match has to begin and end at
    // whole characters.
    for (const char* partial : {"cafe", "\xCC\x81"}) {
        const ToolExecutionResult result = modify(modifyReplaceCall("f.txt", partial, "x"));
        EXPECT_FALSE(result.success);
        EXPECT_TRUE(result.message.startsWith("old_content was not found in f.txt")) << result.message.toStdString();
    }
    EXPECT_EQ(contents(QStringLiteral("f.txt")), precomposed + "\n");
}

TEST_F(ModifyFile, EncodingsAndMarksAreWrittenBackByteForByte)
{
    struct Case {
        const char* name;
        QByteArray before;
        Json parameters;
        QByteArray after;
    };
    // Parameters arrive as UTF-8, whatever the encoding of the file. A byte order mark stays
    // through an overwrite as well, and UTF-16 without a mark is recognised and gets none added.
    // The byte 0x81 has no character in Windows-1252, which is why the last row is treated as
    // ISO-8859-1. In the Windows-1252 row the accented letter and the dash that were sent end up
    // as one byte each.
    const std::vector<Case> cases{
        {"UTF-8 with a mark and CRLF", "\xEF\xBB\xBFone\r\ntwo\r\n", modifyReplaceCall("f.txt", "two", "zwei\ndrei"),
         "\xEF\xBB\xBFone\r\nzwei\r\ndrei\r\n"},
        {"UTF-8 with a mark, overwritten", "\xEF\xBB\xBFold", modifyActionCall("f.txt", "overwrite", "new \xF0\x9F\x99\x82"),
         "\xEF\xBB\xBFnew \xF0\x9F\x99\x82"},
        {"UTF-16LE with a mark", utf16Bytes(QStringLiteral("a\r\nb\r\n"), true, true), modifyReplaceCall("f.txt", "b", "\xC3\xBC\n\xF0\x9F\x99\x82"),
         utf16Bytes(QStringLiteral("a\r\n\u00fc\r\n\U0001F642\r\n"), true, true)},
        {"UTF-16BE with a mark", utf16Bytes(QStringLiteral("first\nsecond\n"), false, true), modifyActionCall("f.txt", "prepend", "zero"),
         utf16Bytes(QStringLiteral("zero\nfirst\nsecond\n"), false, true)},
        {"UTF-16LE without a mark", utf16Bytes(QStringLiteral("hello world\n"), true, false), modifyActionCall("f.txt", "append", "more"),
         utf16Bytes(QStringLiteral("hello world\n\nmore"), true, false)},
        {"Windows-1252", "caf\xE9 \x80\r\n", modifyReplaceCall("f.txt", "caf\xC3\xA9", "th\xC3\xA9 \xE2\x80\x94"),
         "th\xE9 \x97 \x80\r\n"},
        {"ISO-8859-1", "a\x81\xFF\n", modifyReplaceCall("f.txt", "\xC3\xBF", "\xC2\xA9"), "a\x81\xA9\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        write(QStringLiteral("f.txt"), row.before);
        const ToolExecutionResult result = modify(row.parameters);
        EXPECT_TRUE(result.success) << result.message.toStdString();
        // Compared as spaced hex, so that a failure shows which bytes differ, including those that
        // cannot be printed.
        EXPECT_EQ(contents(QStringLiteral("f.txt")).toHex(' '), row.after.toHex(' '));
    }
}

TEST_F(ModifyFile, TextAnEncodingCannotHoldIsRefused)
{
    struct Case {
        const char* name;
        QByteArray before;
        QString encoding;
    };
    // The first file is valid Windows-1252. The second contains 0x81, which that encoding leaves
    // unassigned, so it is named as ISO-8859-1.
    const std::vector<Case> cases{
        {"Windows-1252", "caf\xE9\n", QStringLiteral("Windows-1252")},
        {"ISO-8859-1", "a\x81\n", QStringLiteral("ISO-8859-1")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        write(QStringLiteral("f.txt"), row.before);
        // Sends a Chinese character, which neither encoding can hold. The call must fail as a
        // whole instead of writing a substitute character.
        const ToolExecutionResult result = modify(modifyActionCall("f.txt", "append", "\xE4\xB8\xAD"));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, "f.txt is " + row.encoding + " text, which cannot hold some of the characters in "
                                  "new_content. The file was not changed. Use only characters that encoding supports.");
        EXPECT_EQ(contents(QStringLiteral("f.txt")), row.before);
    }
}

TEST_F(ModifyFile, ARewriteKeepsPermissionsAndWritesThroughALink)
{
    const QString script = write(QStringLiteral("run.sh"), "#!/bin/sh\necho old\n");
    // 0750 differs from the usual mode of a new file, so a rewrite that makes a new file without
    // copying the mode would be noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0750), 0);
    EXPECT_TRUE(modify(modifyReplaceCall("run.sh", "old", "new")).success);
    EXPECT_EQ(contents(QStringLiteral("run.sh")), "#!/bin/sh\necho new\n");
    EXPECT_EQ(testsupport::permissionBits(script), 0750u);

    const QString target = write(QStringLiteral("docs/real.md"), "real\n");
    // The link target is relative and is resolved from the folder the link is in, here the project
    // root.
    ASSERT_TRUE(QFile::link(QStringLiteral("docs/real.md"), root + "/alias.md"));
    const ToolExecutionResult result = modify(modifyActionCall("alias.md", "append", "more"));
    EXPECT_TRUE(result.success) << result.message.toStdString();
    // Reports the path that was called, not the file the link leads to.
    EXPECT_EQ(result.affectedFilePath, root + "/alias.md");
    // Guards against the link being replaced by a regular file. The next check then shows that the
    // text reached the file behind it.
    EXPECT_TRUE(QFileInfo(root + "/alias.md").isSymLink());
    EXPECT_EQ(contents(QStringLiteral("docs/real.md")), "real\n\nmore");
    // Hidden entries are included, so a temporary file left behind by a write would appear in this
    // list.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("alias.md"), QStringLiteral("docs"), QStringLiteral("run.sh")}));
}

TEST_F(ModifyFile, ALinkLeadingOutOfTheProjectIsNotFollowed)
{
    folder.writeFile(QStringLiteral("secret.txt"), "secret\n");
    // The link sits inside the project under an ordinary name. The reach therefore has to be
    // judged by where the path leads, not by how it is written.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("secret.txt")), root + "/secret.txt"));
    const ToolExecutionResult result = modify(modifyActionCall("secret.txt", "overwrite", "gone"));
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.startsWith("'secret.txt' is outside what this chat can reach.")) << result.message.toStdString();
    EXPECT_EQ(folder.readFile(QStringLiteral("secret.txt")), "secret\n");
}

TEST_F(ModifyFile, TheProjectMayLieBehindALink)
{
    const QString linked = folder.filePath(QStringLiteral("linked-project"));
    // Here the project root itself is the link. Resolving just the file's path and comparing it
    // with the unresolved root would make every file look out of reach.
    ASSERT_TRUE(QFile::link(root, linked));
    write(QStringLiteral("f.txt"), "a\n");
    const ToolExecutionResult result = VidivToolManager::modifyFile(modifyActionCall("f.txt", "append", "b"), AgentScope(linked));
    EXPECT_TRUE(result.success) << result.message.toStdString();
    // The path keeps the spelling of the root that the scope was given, although the file is read
    // back below through the real folder.
    EXPECT_EQ(result.affectedFilePath, linked + "/f.txt");
    EXPECT_EQ(contents(QStringLiteral("f.txt")), "a\n\nb");
}

TEST_F(ModifyFile, ReadAndWriteFailuresAreLoggedAndLeaveTheOldFile)
{
    // Has to exist before the first call, because the events of all three failures are read from
    // it at the end.
    testsupport::ScopedCapturingLogger logger;
    const ToolExecutionResult missing = modify(modifyActionCall("gone.txt", "overwrite", "x"));
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, "Failed to modify gone.txt: No such file or directory");
    // Overwriting does not create a file that is missing.
    EXPECT_FALSE(folder.exists(QStringLiteral("project/gone.txt")));

    folder.makeFolder(QStringLiteral("project/src"));
    EXPECT_EQ(modify(modifyActionCall("src", "overwrite", "x")).message, "Failed to modify src: Is a directory");

    write(QStringLiteral("f.txt"), "old contents\n");
    {
        // Lives in a block of its own so that it covers this one call. The new text is longer than
        // the 4 bytes given here, so the write itself fails after all the earlier checks have
        // passed.
        const testsupport::FileSizeLimit limit(4);
        const ToolExecutionResult tooLarge = modify(modifyActionCall("f.txt", "overwrite", "far more than four bytes"));
        EXPECT_FALSE(tooLarge.success);
        EXPECT_EQ(tooLarge.message, "Failed to modify f.txt: File too large");
    }
    // The old text must survive a write that breaks off, so the file cannot have been emptied or
    // partly overwritten first.
    EXPECT_EQ(contents(QStringLiteral("f.txt")), "old contents\n");
    // Nothing but the two known entries may remain, so the failed write must also remove any file
    // it made on the way.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("f.txt"), QStringLiteral("src")}));

    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("tool_modify_file"));
    // Stops the test on another count, because the loop below uses the same index for the three
    // expected paths.
    ASSERT_EQ(events.size(), 3);
    // In the order of the calls above: the missing file, the folder, and then the write that was
    // too large.
    const QStringList loggedPaths{QStringLiteral("gone.txt"), QStringLiteral("src"), QStringLiteral("f.txt")};
    for (qsizetype index = 0; index < events.size(); ++index) {
        EXPECT_EQ(events[index].level, VidivLogLevel::info);
        EXPECT_EQ(events[index].message, "modify_file tool failed");
        EXPECT_EQ(events[index].field(QStringLiteral("tool")), "modify_file");
        EXPECT_EQ(events[index].field(QStringLiteral("file_path")), loggedPaths[index]);
        EXPECT_FALSE(events[index].field(QStringLiteral("error")).isEmpty());
    }
}

TEST_F(ModifyFile, APipeIsRefusedWithoutBlocking)
{
    const QString pipe = root + "/pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a named pipe can wait until another process opens the other end. The call runs on
    // its own thread so that the test can notice this instead of hanging with it.
    std::future<ToolExecutionResult> pending =
        std::async(std::launch::async, [this] { return modify(modifyActionCall("pipe", "append", "x")); });
    if (pending.wait_for(testsupport::hangLimit) != std::future_status::ready) {
        ADD_FAILURE() << "modify_file blocked on a named pipe";
        // Opening the other end releases a thread that waits in open to read from the pipe.
        // Without this, get() below would wait forever. O_NONBLOCK makes this open fail at once
        // when nobody is reading, so the test cannot block here itself.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    const ToolExecutionResult result = pending.get();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "pipe is not a regular file but a device, pipe or socket; modify_file edits text files. "
                              "It was not changed.");
}

TEST_F(ModifyFile, TheSuccessMessageSummarisesBothTexts)
{
    QByteArray source;
    for (int line = 1; line <= 10; ++line)
        source += QByteArray("line ") + QByteArray::number(line).rightJustified(2, '0') + " of main.c file.\n";
    // The sizes in the expected message rest on this number: ten lines of 24 bytes.
    ASSERT_EQ(source.size(), 240);
    const QString path = write(QStringLiteral("src/main.c"), source);
    const ToolExecutionResult result = modify(modifyReplaceCall("src/main.c", "line 03", "line 03 plus twelve"));
    EXPECT_TRUE(result.success);
    // The anchor has 7 characters and its replacement 19, so 240 bytes become 252. Ten line feeds
    // count as 11 lines before and after.
    EXPECT_EQ(result.message, "Replaced 1 occurrence in src/main.c (11 lines, 240 bytes \u2192 11 lines, 252 bytes)");
    EXPECT_EQ(result.affectedFilePath, path);
}
