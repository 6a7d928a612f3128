/*
 * Tests how an extension is turned into a file type and label, and how the file manager reads and
 * finds files. The manager tests lay out real files, folders, links and a FIFO in a temporary
 * folder, call the manager, and compare what comes back. A read returns a variant that holds
 * either a result or an error, so a test compares the variant whole or takes out the side it
 * expects. Where logging matters, the capturing logger is set up before the read, because the
 * manager is handed no logger, and its events are checked after it.
 */
#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include "ToolEngine/FileOperationsManager.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace duzudevi;

namespace {

// Gives a plain path the file scheme; toLocalFile in sortedPaths turns it back.
QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Sorts in QString's own order, where capitals come before small letters (B.JSON, then a.json), so
// an expected list must be written that way. Duplicates stay in, which lets a test count how often
// a file was found.
QStringList sortedPaths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

// A type of kind other keeps the extension it was made from, and its label is that extension in
// capitals: m gives M. An empty extension is other too, with an empty label. MD is given in
// capitals to show that letter case does not change the kind.
TEST(FileType, TheExtensionTellsTheKindAndItsLabel)
{
    struct Case {
        const char* extension;
        FileType type;
        const char* label;
    };
    const std::vector<Case> cases{
        {"swift", {FileType::Kind::swift, {}}, "Swift"},
        {"plist", {FileType::Kind::plist, {}}, "Property List"},
        {"json", {FileType::Kind::json, {}}, "JSON"},
        {"xml", {FileType::Kind::xml, {}}, "XML"},
        {"txt", {FileType::Kind::text, {}}, "Text"},
        {"MD", {FileType::Kind::text, {}}, "Text"},
        {"m", {FileType::Kind::other, QStringLiteral("m")}, "M"},
        {"", {FileType::Kind::other, {}}, ""},
    };
    for (const Case& row : cases) {
        // Names the extension in a failure message, as the rows share the two checks below.
        SCOPED_TRACE(row.extension);
        const FileType type = FileType::fromExtension(QString::fromUtf8(row.extension));
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(type.displayName(), QString::fromUtf8(row.label));
    }
}

TEST(FileOperationsManager, ReadsATextFileWithItsTypeAndPathBelowTheBase)
{
    const testsupport::TemporaryFolder folder;
    const QString base = folder.makeFolder(QStringLiteral("p"));
    // C3 A9 is a single é in UTF-8, so comparing the content shows that the bytes are decoded as
    // UTF-8 and that the line end is kept.
    const QString notes = folder.writeFile(QStringLiteral("p/docs/Notes.MD"), "# Caf\xC3\xA9\n");
    const QString plist = folder.writeFile(QStringLiteral("p/Info.plist"), "<plist/>");
    const QString source = folder.writeFile(QStringLiteral("p/main.m"), "int main;");
    const FileOperationsManager manager;

    EXPECT_EQ(manager.readFile(fileUrl(notes), fileUrl(base)),
              (std::variant<FileReadResult, FileReadError>(FileReadResult{
                  QString::fromUtf8("# Caf\xC3\xA9\n"), fileUrl(notes), QStringLiteral("docs/Notes.MD"),
                  FileType{FileType::Kind::text, {}}})));
    // With no base the relative path is just the file name. std::get throws if the read gave an
    // error, and that fails the test.
    const auto propertyList = std::get<FileReadResult>(manager.readFile(fileUrl(plist), std::nullopt));
    EXPECT_EQ(propertyList.fileType, (FileType{FileType::Kind::plist, {}}));
    EXPECT_EQ(propertyList.relativePath, "Info.plist");
    // A base ending in a slash must give the same form of path as one without: main.m, not
    // /main.m.
    const auto objectiveC = std::get<FileReadResult>(manager.readFile(fileUrl(source), fileUrl(base + "/")));
    EXPECT_EQ(objectiveC.fileType, (FileType{FileType::Kind::other, QStringLiteral("m")}));
    EXPECT_EQ(objectiveC.relativePath, "main.m");
}

TEST(FileOperationsManager, OnlyTheLeadingBaseIsTakenOffTheRelativePath)
{
    const testsupport::TemporaryFolder folder;
    const QString base = folder.makeFolder(QStringLiteral("p"));
    // The folder name p turns up again below the base, and once more in the path outside it; both
    // must survive. Taking the base .../p off .../p/a/p/b.txt leaves a/p/b.txt.
    const QString nested = folder.writeFile(QStringLiteral("p/a/p/b.txt"), "b");
    const QString outside = folder.writeFile(QStringLiteral("q/p/c.txt"), "c");
    const FileOperationsManager manager;
    EXPECT_EQ(std::get<FileReadResult>(manager.readFile(fileUrl(nested), fileUrl(base))).relativePath, "a/p/b.txt");
    // A file outside the base keeps its whole path: nothing inside it is cut out.
    EXPECT_EQ(std::get<FileReadResult>(manager.readFile(fileUrl(outside), fileUrl(base))).relativePath, outside);
}

TEST(FileOperationsManager, AMissingFileIsNotFoundAndNotLogged)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    const QString missing = folder.filePath(QStringLiteral("gone.txt"));
    const QString dangling = folder.filePath(QStringLiteral("dangling.txt"));
    // QFile::link takes the target first and the link's own name second. The target is never made,
    // so the link exists but leads nowhere, which must count as not found just like a plain
    // missing path.
    ASSERT_TRUE(QFile::link(missing, dangling));
    const FileOperationsManager manager;
    for (const QString& path : {missing, dangling}) {
        SCOPED_TRACE(path.toStdString());
        const auto result = manager.readFile(fileUrl(path), std::nullopt);
        ASSERT_TRUE(std::holds_alternative<FileReadError>(result));
        // The error carries the path that was asked for: for the dangling link that is the link
        // itself, not its target.
        EXPECT_EQ(std::get<FileReadError>(result), FileReadError::fileNotFound(path));
        EXPECT_EQ(std::get<FileReadError>(result).errorDescription(), "File not found at path: " + path);
    }
    // One check after the loop covers both reads, as the capture has been running since the top of
    // the test.
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST(FileOperationsManager, AFileThatIsNotUtf8TextFailsAndIsLoggedOnce)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    // E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that nothing here completes,
    // so decoding fails. The four bytes are also the file_size expected below.
    const QString latin1 = folder.writeFile(QStringLiteral("menu.txt"), "caf\xE9");
    const auto result = FileOperationsManager().readFile(fileUrl(latin1), std::nullopt);

    ASSERT_TRUE(std::holds_alternative<FileReadError>(result));
    const FileReadError& error = std::get<FileReadError>(result);
    EXPECT_EQ(error.kind, FileReadError::Kind::readError);
    EXPECT_EQ(error.errorDescription(), "Failed to read file: The file is not valid UTF-8 text.");
    const QList<testsupport::CapturedEvent> events = logger->events();
    // Ends the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, VidivLogLevel::error);
    EXPECT_EQ(events[0].message, "Failed to read file");
    EXPECT_EQ(events[0].field("action"), "read_file");
    EXPECT_EQ(events[0].field("error"), "The file is not valid UTF-8 text.");
    EXPECT_EQ(events[0].field("path"), latin1);
    EXPECT_EQ(events[0].fields.value("file_size").toLongLong(), 4);
    EXPECT_EQ(events[0].field("file_type"), "regular");
    EXPECT_FALSE(events[0].fields.contains("file_attributes"));
}

TEST(FileOperationsManager, OnlyRegularFilesAreRead)
{
    const testsupport::ScopedCapturingLogger logger;
    const testsupport::TemporaryFolder folder;
    // The folder bears a text file's name, so the refusal has to come from what the item is and
    // not from its extension.
    const QString directory = folder.makeFolder(QStringLiteral("notes.txt"));
    // Opening a FIFO for reading would wait for a writer that never comes.
    const QString fifo = folder.filePath(QStringLiteral("pipe.txt"));
    // Mode 0600 lets the owner read and write, so permissions are not what stops the read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const FileOperationsManager manager;
    EXPECT_EQ(manager.readFile(fileUrl(directory), std::nullopt),
              (std::variant<FileReadResult, FileReadError>(FileReadError::readError("Is a directory"))));
    EXPECT_EQ(manager.readFile(fileUrl(fifo), std::nullopt),
              (std::variant<FileReadResult, FileReadError>(FileReadError::readError("Not a regular file"))));
    // The events follow the order of the two reads, one for each, and tell them apart by
    // file_type.
    const QList<testsupport::CapturedEvent> events = logger->events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].field("file_type"), "directory");
    EXPECT_EQ(events[1].field("file_type"), "fifo");
}

TEST(FileOperationsManager, FindsItemsByExtensionOutsideHiddenPlaces)
{
    const testsupport::TemporaryFolder folder;
    const QString root = folder.makeFolder(QStringLiteral("project"));
    // Four of these eight must be left out: notes.txt has another extension, .hidden.json is
    // hidden itself, and .git/config.json and sub/.cache/d.json lie in hidden folders. The folder
    // bundle.json matches by its own name and is still searched inside, so it adds two entries.
    for (const char* file : {"a.json", "B.JSON", "sub/c.json", "notes.txt", ".hidden.json", ".git/config.json",
                             "sub/.cache/d.json", "bundle.json/e.json"})
        folder.writeFile(QStringLiteral("project/") + QString::fromUtf8(file), "{}");
    ASSERT_TRUE(QFile::link(root + "/a.json", root + "/link.json"));
    // A link to a folder is not searched: otherwise c.json would turn up a second time.
    ASSERT_TRUE(QFile::link(root + "/sub", root + "/linked-sub"));
    const FileOperationsManager manager;

    // The link to a file counts once more, as the file it leads to.
    const QStringList expected{root + "/B.JSON", root + "/a.json", root + "/a.json",
                               root + "/bundle.json", root + "/bundle.json/e.json", root + "/sub/c.json"};
    EXPECT_EQ(sortedPaths(manager.findFiles(QStringLiteral("json"), fileUrl(root))), expected);
    EXPECT_EQ(sortedPaths(manager.findFiles(QStringLiteral("JSON"), fileUrl(root))), expected);
    // A root that does not exist gives an empty list.
    EXPECT_TRUE(manager.findFiles(QStringLiteral("json"), fileUrl(folder.filePath("missing"))).isEmpty());
}
