/*
 * Saves edited text into a temporary project and checks both the outcome and what is then on disk.
 * Most tests follow the same path: write a file, load it for its stamp, perhaps change things
 * behind its back, then save with that stamp under a conflict rule. The stamp is what lets a save
 * notice that the file changed since the load. The rule decides whether such a change stops the
 * save, but it never opens a way out of the root.
 */
#include "Core/ProjectFiles/ProjectFileTextSave.h"

#include "CapturingLogger.h"
#include "Core/ProjectFiles/ProjectFileTextLoad.h"
#include "FileAttributes.h"
#include "ProjectTextFolders.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_text_save_tests {
namespace {

using project_text_folders::contentsOf;
using project_text_folders::ProjectTextFolders;
using project_text_folders::utf16Bytes;
using project_text_folders::writeFile;
using ProjectFileTextSaveOutcomeKind = ProjectFileTextSaveOutcome::Kind;
using Rule = ProjectFileConflictRule;

// Expected word for word by both tests of saves that leave the root, under either conflict rule.
const QString refusal = QStringLiteral("Refusing to save a file outside the project directory.");

// Loads a file that is meant to load, for the text and the stamp a save needs. It returns a value,
// so it cannot use ASSERT. A failed load is recorded by EXPECT, and an empty file is returned so
// that the caller has something to go on with.
ProjectLoadedTextFile loaded(const QString& root, const QString& path)
{
    ProjectFileTextLoadState state = loadProjectFileText(root, path);
    EXPECT_EQ(state.kind, ProjectFileTextLoadState::Kind::loaded) << path.toStdString() << " " << state.message.toStdString();
    return state.file ? std::move(*state.file) : ProjectLoadedTextFile::make({}, path, {});
}

TEST(ProjectFileTextSave, WritesEditedTextAsUtf8ByteForByte)
{
    ProjectTextFolders folders;
    const QString path = folders.file("notes.txt");
    // A UTF-16 file with CRLF breaks, a no-break space and a line separator.
    const QString original = QStringLiteral("a\u00A0b\u2028c\r\nd");
    writeFile(path, "\xFF\xFE" + utf16Bytes(original, QDataStream::LittleEndian));

    const ProjectLoadedTextFile file = loaded(folders.root, path);
    // The load turns CR LF into a line feed but leaves the no-break space and the line separator
    // as they are.
    ASSERT_EQ(file.text, QStringLiteral("a\u00A0b\u2028c\nd"));
    const QString edited = file.text + QStringLiteral("\u00A0e\u2028");
    const ProjectFileTextSaveOutcome outcome =
        saveProjectFileText(folders.root, path, edited, file.stamp, Rule::keepChangesOnDisk);

    ASSERT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::saved) << outcome.message.toStdString();
    // The save keeps neither the UTF-16 encoding nor its mark nor the CR LF. The literal is cut
    // after the escapes because a hex escape takes in all hex digits that follow, so the letters b
    // and e would become part of it.
    EXPECT_EQ(contentsOf(path), QByteArray("a\xC2\xA0"
                                           "b\xE2\x80\xA8"
                                           "c\nd\xC2\xA0"
                                           "e\xE2\x80\xA8"));
    ASSERT_TRUE(outcome.file);
    EXPECT_EQ(outcome.file->text, edited);
    // Loading again shows that the text survives the way to disk and back, not just in the
    // returned value.
    EXPECT_EQ(loaded(folders.root, path).text, edited);
}

TEST(ProjectFileTextSave, BuildsTheSavedValueFromTheWrittenText)
{
    ProjectTextFolders folders;
    const QString path = folders.file("main.cpp");
    writeFile(path, "int a;\n");
    const ProjectLoadedTextFile file = loaded(folders.root, path);

    const ProjectFileTextSaveOutcome outcome =
        saveProjectFileText(folders.root, path, "int a;\nint b;\nint c;\n", file.stamp, Rule::keepChangesOnDisk);

    ASSERT_TRUE(outcome.file);
    ASSERT_TRUE(outcome.file->language);
    EXPECT_EQ(outcome.file->language->id, u"cpp");
    // Three line feeds make four lines. The text loaded before would give two, so the document
    // must come from the saved text.
    EXPECT_EQ(outcome.file->document.lineCount(), 4);
    EXPECT_EQ(outcome.file->document.grammar(), outcome.file->language->grammar);
}

TEST(ProjectFileTextSave, KeepsTheFilesPermissions)
{
    ProjectTextFolders folders;
    const QString path = folders.file("run.sh");
    writeFile(path, "echo one\n");
    // Not a mode that a newly made file would usually get, so a save that replaces the file
    // without carrying its mode over fails below.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0750), 0);
    const ProjectLoadedTextFile file = loaded(folders.root, path);

    ASSERT_EQ(saveProjectFileText(folders.root, path, "echo two\n", file.stamp, Rule::keepChangesOnDisk).kind, ProjectFileTextSaveOutcomeKind::saved);

    EXPECT_EQ(contentsOf(path), "echo two\n");
    EXPECT_EQ(testsupport::permissionBits(path), mode_t(0750));
}

TEST(ProjectFileTextSave, RefusesFilesOutsideTheRoot)
{
    ProjectTextFolders folders;
    QFile::link(folders.secret(), folders.file("link-out.txt"));
    QFile::link(folders.outside, folders.file("folder-out"));
    for (const QString& path : {folders.file("link-out.txt"), folders.file("folder-out/secret.txt"),
                                folders.root + "/../outside/secret.txt", folders.secret()}) {
        // Overwriting waives the check for changes on disk, not the one for the root.
        for (const Rule rule : {Rule::keepChangesOnDisk, Rule::overwrite}) {
            // The stamp is empty and matches no load, yet the outcome must be the refusal and not
            // a change on disk.
            const ProjectFileTextSaveOutcome outcome = saveProjectFileText(folders.root, path, "taken\n", {}, rule);
            EXPECT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::outsideRoot) << path.toStdString();
            EXPECT_EQ(outcome.message, refusal) << path.toStdString();
        }
    }
    EXPECT_EQ(contentsOf(folders.secret()), "outside secret\n");
    // The refused save must not put a regular file in the link's place either.
    EXPECT_TRUE(QFileInfo(folders.file("link-out.txt")).isSymLink());
}

// The path was inside at the load; a link put in its place, or in place of a
// folder on its way, leads out before the save.
TEST(ProjectFileTextSave, RefusesALinkSwappedInSinceTheLoad)
{
    ProjectTextFolders folders;
    struct Case {
        const char* name;
        QString loadedPath;
        // Run between the load and the save, when the path has already been accepted once.
        std::function<void()> swapIn;
    };
    // The lambdas hold folders by reference, which works because the list does not outlive it.
    const QList<Case> cases{
        {"the file", folders.file("notes.txt"),
         [&] {
             // QFile::link does not replace what is already there, so the file has to go first.
             QFile::remove(folders.file("notes.txt"));
             QFile::link(folders.secret(), folders.file("notes.txt"));
         }},
        {"a folder on the way", folders.file("sub/secret.txt"),
         [&] {
             // The folder outside holds a secret.txt too, so the loaded path still leads to an
             // existing file after the swap.
             QDir(folders.file("sub")).removeRecursively();
             QFile::link(folders.outside, folders.file("sub"));
         }},
    };
    for (const Case& test : cases) {
        for (const Rule rule : {Rule::keepChangesOnDisk, Rule::overwrite}) {
            // Takes away the links left by the round before. If they stayed, the writes below
            // would go through them into the folder outside. Where there is no such link, or sub
            // is a real folder, nothing needs removing and the result is ignored.
            QFile::remove(folders.file("notes.txt"));
            QFile::remove(folders.file("sub"));
            writeFile(folders.file("notes.txt"), "inside\n");
            writeFile(folders.file("sub/secret.txt"), "inside\n");
            const ProjectLoadedTextFile file = loaded(folders.root, test.loadedPath);
            test.swapIn();

            const ProjectFileTextSaveOutcome outcome =
                saveProjectFileText(folders.root, test.loadedPath, "taken\n", file.stamp, rule);

            EXPECT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::outsideRoot) << test.name;
            EXPECT_EQ(outcome.message, refusal) << test.name;
            EXPECT_EQ(contentsOf(folders.secret()), "outside secret\n") << test.name;
            // Hidden entries are listed as well, so a temporary file left behind in the folder
            // outside would be noticed.
            EXPECT_EQ(QDir(folders.outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"secret.txt"})
                << test.name;
        }
    }
}

TEST(ProjectFileTextSave, WritesThroughAFinalLinkThatStaysInside)
{
    ProjectTextFolders folders;
    writeFile(folders.file("notes.txt"), "inside\n");
    const QString link = folders.file("link-in.txt");
    QFile::link(folders.file("notes.txt"), link);
    const ProjectLoadedTextFile file = loaded(folders.root, link);

    const ProjectFileTextSaveOutcome outcome =
        saveProjectFileText(folders.root, link, "edited\n", file.stamp, Rule::keepChangesOnDisk);

    ASSERT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::saved) << outcome.message.toStdString();
    // The edit must land in the target while the link stays a link to the same place. Replacing
    // the path itself would leave a regular file here and the old text in notes.txt.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), folders.file("notes.txt"));
    EXPECT_EQ(contentsOf(folders.file("notes.txt")), "edited\n");
}

// Moves the modification time one second on and keeps the access time. A write soon after the load
// could otherwise carry the same time where the file system's clock is coarse.
void touchLater(const QString& path)
{
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec + 1, status.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Puts a different file at the path instead of writing into the old one, as many editors do when
// they save. The new file is written beside the old one because rename cannot cross file systems.
void replaceByRename(const QString& path, const QByteArray& bytes)
{
    writeFile(path + ".new", bytes);
    ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
}

// Each way another program may have changed the file since it was loaded.
struct OutsideChange {
    const char* name;
    // Gets the path after the load has taken its stamp, and leaves the disk as another program
    // would.
    std::function<void(const QString& path)> make;
    // What contentsOf gives after the change when a save left the file alone. For the deleted file
    // that is its "<unreadable>" text.
    QByteArray contentsAfter;
};

QList<OutsideChange> outsideChanges()
{
    return {
        {"written in place, longer", [](const QString& path) { writeFile(path, "agent's longer edit\n"); },
         "agent's longer edit\n"},
        {"written in place, same size, later",
         [](const QString& path) {
             writeFile(path, "AGENT\n");
             touchLater(path);
         },
         "AGENT\n"},
        {"replaced by another file of the same size and time",
         [](const QString& path) {
             // The times are read before the rename, since afterwards the path names the new file.
             // Giving that file the old times keeps the modification time from betraying the swap.
             struct stat status {};
             ::stat(QFile::encodeName(path).constData(), &status);
             replaceByRename(path, "AGENT\n");
             const timespec times[2] = {status.st_atim, status.st_mtim};
             ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
         },
         "AGENT\n"},
        {"deleted", [](const QString& path) { QFile::remove(path); }, "<unreadable>"},
    };
}

// Saves an edit of the file over a change made to it behind its load.
ProjectFileTextSaveOutcome saveOverOutsideChange(const QString& root, const QString& path, const OutsideChange& change,
                                                 Rule rule)
{
    // Starts each round from the same contents, and brings the file back after the round that
    // deleted it.
    writeFile(path, "mine\n");
    // Must come before the change, so that the stamp describes the file as it was without it.
    const ProjectLoadedTextFile file = loaded(root, path);
    change.make(path);
    return saveProjectFileText(root, path, "person's edit\n", file.stamp, rule);
}

TEST(ProjectFileTextSave, LeavesAFileChangedOnDiskSinceTheLoadAlone)
{
    ProjectTextFolders folders;
    const QString path = folders.file("notes.txt");
    for (const OutsideChange& change : outsideChanges()) {
        const ProjectFileTextSaveOutcome outcome = saveOverOutsideChange(folders.root, path, change, Rule::keepChangesOnDisk);

        // A deleted file counts as changed too: the save reports it and does not make the file
        // again.
        EXPECT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::changedOnDisk) << change.name;
        EXPECT_EQ(contentsOf(path), change.contentsAfter) << change.name;
    }
}

TEST(ProjectFileTextSave, OverwritesAFileChangedOnDiskWhenAskedTo)
{
    ProjectTextFolders folders;
    const QString path = folders.file("notes.txt");
    for (const OutsideChange& change : outsideChanges()) {
        const ProjectFileTextSaveOutcome outcome = saveOverOutsideChange(folders.root, path, change, Rule::overwrite);

        // Overwriting also covers the deleted file, which is made anew with the edit in it.
        EXPECT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::saved) << change.name << " " << outcome.message.toStdString();
        EXPECT_EQ(contentsOf(path), "person's edit\n") << change.name;
    }
}

TEST(ProjectFileTextSave, SavesAgainWithTheStampOfItsLastSave)
{
    ProjectTextFolders folders;
    const QString path = folders.file("notes.txt");
    writeFile(path, "one\n");
    const ProjectLoadedTextFile file = loaded(folders.root, path);

    const ProjectFileTextSaveOutcome first =
        saveProjectFileText(folders.root, path, "two\n", file.stamp, Rule::keepChangesOnDisk);
    ASSERT_EQ(first.kind, ProjectFileTextSaveOutcomeKind::saved);
    ASSERT_TRUE(first.file);
    // The save changed the file, so the stamp of the load no longer describes it. Saving again
    // with that old one would make the test's own first save look like a change by another
    // program.
    EXPECT_NE(first.file->stamp, file.stamp);
    const ProjectFileTextSaveOutcome second =
        saveProjectFileText(folders.root, path, "three\n", first.file->stamp, Rule::keepChangesOnDisk);

    EXPECT_EQ(second.kind, ProjectFileTextSaveOutcomeKind::saved);
    EXPECT_EQ(contentsOf(path), "three\n");
}

// Running as root, a folder in the file's place is a write that fails for anyone.
TEST(ProjectFileTextSave, ReportsAndLogsAFailedWrite)
{
    testsupport::ScopedCapturingLogger logger;
    ProjectTextFolders folders;
    const QString path = folders.file("notes.txt");
    writeFile(path, "mine\n");
    const ProjectLoadedTextFile file = loaded(folders.root, path);
    QFile::remove(path);
    // The path still lies inside the root, so it is the write that fails and not the check for the
    // root.
    QDir().mkpath(path);

    // Overwrites on purpose: the file has been replaced since the load, and the other rule could
    // answer with a change on disk before any write is tried.
    const ProjectFileTextSaveOutcome outcome =
        saveProjectFileText(folders.root, path, "person's edit\n", file.stamp, Rule::overwrite);

    EXPECT_EQ(outcome.kind, ProjectFileTextSaveOutcomeKind::failed);
    EXPECT_EQ(outcome.message, path + " is not a regular file");
    // A fixed word, unlike the message above, which contains the path of the file.
    EXPECT_EQ(outcome.analyticsErrorDetail, "write_failed");
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction("saveFile");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(events[0].message, "Failed to save edited project file");
    EXPECT_EQ(events[0].field("path"), path);
    // The log carries the same text as the outcome, so the two can be matched.
    EXPECT_EQ(events[0].field("error"), outcome.message);
}

} // namespace
} // namespace vosk::project_file_text_save_tests
