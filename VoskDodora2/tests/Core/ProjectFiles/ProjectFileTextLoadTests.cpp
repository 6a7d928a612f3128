/*
 * Loads files from a temporary project and checks the state that comes back: loaded with text and
 * a document, not text with a byte count, or failed with a message. The tests go through the
 * decoding, the line breaks, the language and the size limit, then the files that are refused or
 * cannot be read. ProjectTextFolders gives each test its own root with a secret file outside it.
 * The last test also reads the captured log, which must agree with the message in the state.
 */
#include "Core/ProjectFiles/ProjectFileTextLoad.h"

#include "CapturingLogger.h"
#include "ProjectTextFolders.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_text_load_tests {
namespace {

using project_text_folders::ProjectTextFolders;
using project_text_folders::utf16Bytes;
using project_text_folders::writeFile;
using ProjectFileTextLoadStateKind = ProjectFileTextLoadState::Kind;

// The marker keeps a load without a file apart from an empty file, whose text is an empty string,
// and lets the comparison fail without reading a missing value.
QString textOf(const ProjectFileTextLoadState& state)
{
    return state.file ? state.file->text : QStringLiteral("<not loaded>");
}

TEST(ProjectFileTextLoad, DecodesOnlyWhatSomeEncodingTakesWithoutLoss)
{
    ProjectTextFolders folders;
    struct Case {
        // Names the row in failure messages, where the raw bytes would be hard to read.
        const char* name;
        QByteArray bytes;
        ProjectFileTextLoadStateKind kind;
        // Compared just for rows that load. The others leave it empty and are checked by their
        // byte count.
        QString text;
    };
    // Holds characters of one, two and three bytes in UTF-8. Stored as UTF-16, its ASCII letters
    // bring zero bytes along, so the rows with a mark also show that a mark lets such bytes pass
    // as text.
    const QString accented = QStringLiteral("h\u00E9llo \u2713\n");
    const QList<Case> cases{
        {"utf-8", accented.toUtf8(), ProjectFileTextLoadStateKind::loaded, accented},
        {"utf-8 with its mark, which is dropped", "\xEF\xBB\xBF" + accented.toUtf8(), ProjectFileTextLoadStateKind::loaded, accented},
        {"utf-16 little endian with its mark", "\xFF\xFE" + utf16Bytes(accented, QDataStream::LittleEndian), ProjectFileTextLoadStateKind::loaded,
         accented},
        {"utf-16 big endian with its mark", "\xFE\xFF" + utf16Bytes(accented, QDataStream::BigEndian), ProjectFileTextLoadStateKind::loaded,
         accented},
        // Not UTF-8 (0x87 starts nothing), but little-endian UTF-16 without a zero byte.
        {"utf-16 little endian without a mark", utf16Bytes(QStringLiteral("\u4E2D\u6587"), QDataStream::LittleEndian),
         ProjectFileTextLoadStateKind::loaded, QStringLiteral("\u4E2D\u6587")},
        // Read little endian, DC4E is a lone low surrogate; big endian it is a letter.
        {"utf-16 big endian without a mark", utf16Bytes(QStringLiteral("\u4EDC"), QDataStream::BigEndian), ProjectFileTextLoadStateKind::loaded,
         QStringLiteral("\u4EDC")},
        // Without a mark, NULs mean binary, so ASCII stored as UTF-16 is not text here.
        {"ascii as utf-16 without a mark", utf16Bytes(QStringLiteral("ab"), QDataStream::LittleEndian), ProjectFileTextLoadStateKind::notText, {}},
        {"binary with NULs", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), ProjectFileTextLoadStateKind::notText, {}},
        // Neither UTF-8 nor, in either byte order, UTF-16: a lone low surrogate both ways.
        {"no lossless decoding", "\xDC\xDC", ProjectFileTextLoadStateKind::notText, {}},
        {"an odd byte count is no utf-16", "\xDC\xDC\xDC", ProjectFileTextLoadStateKind::notText, {}},
        {"a utf-16 mark then a broken unit", QByteArray("\xFF\xFE\x00\xDC", 4), ProjectFileTextLoadStateKind::notText, {}},
        {"empty", QByteArray(), ProjectFileTextLoadStateKind::loaded, QString()},
    };
    for (const Case& test : cases) {
        // The same file is written anew for each row, so the name and its extension cannot be what
        // makes the results differ.
        const QString path = folders.file(QStringLiteral("file.txt"));
        writeFile(path, test.bytes);
        const ProjectFileTextLoadState state = loadProjectFileText(folders.root, path);
        EXPECT_EQ(state.kind, test.kind) << test.name;
        if (test.kind == ProjectFileTextLoadStateKind::loaded)
            EXPECT_EQ(textOf(state), test.text) << test.name;
        else
            EXPECT_EQ(state.byteCount, test.bytes.size()) << test.name;
    }
}

TEST(ProjectFileTextLoad, TurnsEveryLineBreakIntoALineFeed)
{
    ProjectTextFolders folders;
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // A CR LF pair is one break, while LF CR is two. So in "a\r\r\nb\n\rc" the lone CR and the
    // pair give two line feeds after a, and LF and CR give two after b. The UTF-16 row has a zero
    // byte between CR and LF, so the pair can be seen only after decoding.
    const QList<Case> cases{
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"one\rtwo\r", "one\ntwo\n"},
        {"a\r\r\nb\n\rc", "a\n\nb\n\nc"},
        {"\xFF\xFE" + utf16Bytes(QStringLiteral("x\r\ny\rz"), QDataStream::LittleEndian), "x\ny\nz"},
    };
    for (const Case& test : cases) {
        const QString path = folders.file(QStringLiteral("lines.txt"));
        writeFile(path, test.bytes);
        EXPECT_EQ(textOf(loadProjectFileText(folders.root, path)), test.text) << test.bytes.toStdString();
    }
}

TEST(ProjectFileTextLoad, BuildsTheDocumentWithTheLanguageOfTheFileName)
{
    ProjectTextFolders folders;
    writeFile(folders.file("main.cpp"), "int main() {}\n// done\n");
    writeFile(folders.file("notes.unknown"), "int main() {}\n");

    const ProjectFileTextLoadState code = loadProjectFileText(folders.root, folders.file("main.cpp"));
    // Asserted and not just expected, because the next lines read through these values.
    ASSERT_TRUE(code.file);
    ASSERT_TRUE(code.file->language);
    EXPECT_EQ(code.file->language->id, u"cpp");
    // Two line feeds make three lines: the empty one after the last break counts too.
    EXPECT_EQ(code.file->document.lineCount(), 3);
    // The document must carry the grammar of the language found by the file name, or the text and
    // its colouring would disagree.
    EXPECT_EQ(code.file->document.grammar(), code.file->language->grammar);
    EXPECT_FALSE(code.file->document.lineTokens(0).empty());

    const ProjectFileTextLoadState plain = loadProjectFileText(folders.root, folders.file("notes.unknown"));
    ASSERT_TRUE(plain.file);
    // An unknown extension is no failure. The file loads as plain text, with neither a language
    // nor a grammar.
    EXPECT_EQ(plain.file->language, nullptr);
    EXPECT_EQ(plain.file->document.grammar(), nullptr);
}

// Sparse files: the sizes are real, but nothing near 16 MB is written. The
// UTF-16 mark makes the zeros text, so only the limit makes the larger one no text.
TEST(ProjectFileTextLoad, ReadsNoFileAboveSixteenMegabytes)
{
    ProjectTextFolders folders;
    const QString atLimit = folders.file("at-limit.txt");
    const QString aboveLimit = folders.file("above-limit.txt");
    writeFile(atLimit, "\xFF\xFE");
    writeFile(aboveLimit, "\xFF\xFE");
    // Lengthening a file with truncate fills it with zeros. Both files are therefore a mark
    // followed by zero units, and differ in nothing but their length.
    ASSERT_EQ(::truncate(QFile::encodeName(atLimit).constData(), projectFileTextByteLimit), 0);
    // Two bytes more and not one, so that the length stays even and an odd byte count cannot be
    // the reason for the refusal.
    ASSERT_EQ(::truncate(QFile::encodeName(aboveLimit).constData(), projectFileTextByteLimit + 2), 0);

    const ProjectFileTextLoadState above = loadProjectFileText(folders.root, aboveLimit);
    EXPECT_EQ(above.kind, ProjectFileTextLoadStateKind::notText);
    // The size is reported even though the file is too large to load: 16777216 + 2 = 16777218
    // bytes.
    EXPECT_EQ(above.byteCount, 16 * 1024 * 1024 + 2);

    const ProjectFileTextLoadState at = loadProjectFileText(folders.root, atLimit);
    EXPECT_EQ(at.kind, ProjectFileTextLoadStateKind::loaded);
    // The limit itself is still allowed. Without the two bytes of the mark, 16777214 bytes remain,
    // which make 8388607 UTF-16 units.
    EXPECT_EQ(textOf(at).size(), (projectFileTextByteLimit - 2) / 2);
}

TEST(ProjectFileTextLoad, RefusesFilesOutsideTheRootAndFollowsOnlyLinksThatStayInside)
{
    ProjectTextFolders folders;
    writeFile(folders.file("notes.txt"), "inside\r\n");
    QFile::link(folders.secret(), folders.file("link-out.txt"));
    QFile::link(folders.file("notes.txt"), folders.file("link-in.txt"));
    QFile::link(folders.outside, folders.file("folder-out"));
    const QString refusal = QStringLiteral("Refusing to read a file outside the project directory.");
    // Four ways out of the root: a link as the last part, a link as a folder on the way, a climb
    // with "..", and a plain path that was never inside.
    for (const QString& path : {folders.file("link-out.txt"), folders.file("folder-out/secret.txt"),
                                folders.root + "/../outside/secret.txt", folders.secret()}) {
        const ProjectFileTextLoadState state = loadProjectFileText(folders.root, path);
        EXPECT_EQ(state.kind, ProjectFileTextLoadStateKind::failed) << path.toStdString();
        EXPECT_EQ(state.message, refusal) << path.toStdString();
    }
    // A link whose target lies inside is followed, and its text gets the same line break handling
    // as any other.
    EXPECT_EQ(textOf(loadProjectFileText(folders.root, folders.file("link-in.txt"))), "inside\n");
}

TEST(ProjectFileTextLoad, ReportsAndLogsAFileItCannotRead)
{
    // Has to be in place before the loads run, since the events they log are read from it below.
    testsupport::ScopedCapturingLogger logger;
    ProjectTextFolders folders;
    // A folder exists and lies inside the root, so this case gets past both of those checks and
    // fails for not being a regular file.
    QDir().mkpath(folders.file("folder"));
    struct Case {
        QString path;
        QString message;
    };
    const QList<Case> cases{
        {folders.file("gone.txt"), QStringLiteral("No such file or directory")},
        {folders.file("folder"), QStringLiteral("The file is not a regular file.")},
    };
    for (const Case& test : cases) {
        // Drops the events of the case before, so that the count of one below holds for each case
        // by itself.
        logger->clear();
        const ProjectFileTextLoadState state = loadProjectFileText(folders.root, test.path);
        EXPECT_EQ(state.kind, ProjectFileTextLoadStateKind::failed);
        EXPECT_EQ(state.message, test.message);
        const QList<testsupport::CapturedEvent> events = logger->eventsWithAction("loadProjectFileText");
        // Stops the test unless there is exactly one event, because events[0] is read next.
        ASSERT_EQ(events.size(), 1) << test.path.toStdString();
        EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::warning);
        EXPECT_EQ(events[0].message, "Failed to load project file");
        EXPECT_EQ(events[0].field("path"), test.path);
        EXPECT_EQ(events[0].field("error"), test.message);
    }
}

} // namespace
} // namespace vosk::project_file_text_load_tests
