/*
 * Runs ProjectFileTextEditing against real files on disk and checks both the model's state and the
 * bytes left in the file. A test writes a file, builds the model over it, waits for the load to
 * end, and only then edits and saves. Loads and saves finish through the event loop, so checks on
 * their results follow waitForLoad or saveAndSettle. The last two tests instead hand results
 * straight to applyLoadResult and applySaveResult, to show that results carrying an outdated load
 * ID are ignored. Where a test reads events, its analytics recorder is created before the model,
 * so that it also sees the start of editing.
 */
#include "Screens/FileDetail/ProjectFileTextEditing.h"

#include "Core/ProjectFiles/ProjectFileTextLoad.h"
#include "Screens/FileDetail/ProjectTextFiles.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_text_editing_tests {
namespace {

using project_text_folders::contentsOf;
using project_text_folders::ProjectTextFolders;
using project_text_folders::writeFile;
using project_text_folders::writtenFile;
using testing::ScopedRecordingAnalytics;
// Only guards against a hang.
constexpr int patience = 60000;

// The file on disk has CR LF line ends (33 bytes), while the model is expected to hold line feeds
// alone (29 characters). The difference lets a test tell an untouched file from one that was saved
// without a change of wording.
const QByteArray source = "int main()\r\n{\r\n    return 0;\r\n}\r\n";
const QString loadedSource = QStringLiteral("int main()\n{\n    return 0;\n}\n");
const QString editedSource = QStringLiteral("int main()\n{\n    return 1;\n}\n");

// Runs the event loop until the model reports that no load is under way, and returns false if that
// takes longer than patience. True says only that the load ended, not that it succeeded, so
// callers check loadedFile() or state() afterwards.
bool waitForLoad(const ProjectFileTextEditing& editing)
{
    return QTest::qWaitFor([&] { return !editing.isLoading(); }, patience);
}

// Runs the save and waits for its background step to end.
bool saveAndSettle(ProjectFileTextEditing& editing, bool closingAfterwards, const std::function<void()>& start = {})
{
    // The spy has to exist before the save starts, or a signal emitted during the call itself
    // would be missed.
    QSignalSpy settled(&editing, &ProjectFileTextEditing::saveSettled);
    // A given start replaces the saveEdits call altogether, and closingAfterwards then has no
    // effect. The tests use this for overwriteChangesOnDisk, which also starts a save.
    if (start)
        start();
    else
        editing.saveEdits(closingAfterwards);
    // wait() sees only signals that come after it is called, so a save that settled already is
    // recognised by the count. Without that check such a save would wait out the full patience and
    // be reported as a failure.
    return settled.count() > 0 || settled.wait(patience);
}

// A project with main.cpp loaded and in edit mode, its text edited.
struct EditedFile {
    EditedFile()
        : path(writtenFile(folder, "main.cpp", source))
        , editing(folder.root, path)
    {
        // EXPECT rather than ASSERT, because the fatal assertions return from the function and
        // cannot be used in a constructor. The load has to be over before startEditing, since edit
        // mode is offered only over a loaded text.
        EXPECT_TRUE(waitForLoad(editing));
        editing.startEditing();
        editing.setEditableText(editedSource);
    }

    // The order of these members matters: path is written into folder, and editing is built from
    // both. Destruction runs backwards, so the model is gone before the folder it reads from.
    ProjectTextFolders folder;
    QString path;
    ProjectFileTextEditing editing;
};

TEST(ProjectFileTextEditing, LoadsATextWithLineFeedsAndItsLanguageAndOffersEditing)
{
    ProjectTextFolders folder;
    ScopedRecordingAnalytics analytics;
    ProjectFileTextEditing editing(folder.root, writtenFile(folder, "main.cpp", source));
    // The constructor starts the load itself, so the model is already loading before any other
    // call.
    EXPECT_TRUE(editing.isLoading());
    ASSERT_TRUE(waitForLoad(editing));
    ASSERT_TRUE(editing.loadedFile());
    EXPECT_EQ(editing.loadedFile()->text, loadedSource);
    EXPECT_EQ(editing.originalText(), loadedSource);
    EXPECT_EQ(editing.editableText(), loadedSource);
    EXPECT_EQ(editing.languageName(), "cpp");
    EXPECT_EQ(editing.fileName(), "main.cpp");

    editing.startEditing();
    EXPECT_TRUE(editing.isEditing());
    const auto started = analytics.client().events("file_edit_started");
    ASSERT_EQ(started.size(), 1);
    // The whole map is compared, not just one key, so an additional property, such as a file name
    // or path, would fail the test.
    EXPECT_EQ(started.first().properties, (QVariantMap{{"language", "cpp"}}));
}

TEST(ProjectFileTextEditing, OffersNoEditModeOverAFileThatIsNoTextOrCouldNotBeRead)
{
    ProjectTextFolders folder;
    ScopedRecordingAnalytics analytics;
    struct Case {
        const char* name;
        QString path;
        ProjectFileTextLoadState::Kind kind;
    };
    // The binary content passes its length of 8 because it holds zero bytes, at which a plain C
    // string would end. Its literal is split after \x7f because the E that follows would otherwise
    // be read as another hex digit.
    const Case cases[] = {
        {"binary", writtenFile(folder, "blob.bin", QByteArray("\x7f" "ELF\0\0\x01\x02", 8)), ProjectFileTextLoadState::Kind::notText},
        {"missing", folder.root + "/gone.txt", ProjectFileTextLoadState::Kind::failed},
    };
    for (const Case& test : cases) {
        ProjectFileTextEditing editing(folder.root, test.path);
        ASSERT_TRUE(waitForLoad(editing)) << test.name;
        EXPECT_EQ(editing.state()->kind, test.kind) << test.name;
        // Calling startEditing here is allowed and must simply do nothing: no edit mode, no text
        // and, as checked after the loop, no event.
        editing.startEditing();
        EXPECT_FALSE(editing.isEditing()) << test.name;
        EXPECT_EQ(editing.editableText(), "") << test.name;
    }
    EXPECT_TRUE(analytics.client().events("file_edit_started").isEmpty());
}

TEST(ProjectFileTextEditing, LeavesEditModeOrAsksByWhetherTheTextChanged)
{
    struct Case {
        const char* name;
        bool edits;
        std::function<void(ProjectFileTextEditing&)> act;
        bool isEditing;
        bool asks;
        bool closes;
        QString editableText;
    };
    // The actions are called directly, without saveAndSettle, since none of them is expected to
    // start a save. That includes saveEdits(false) over unchanged text, which just leaves edit
    // mode.
    const Case cases[] = {
        {"the checkmark without a change only leaves edit mode", false, [](auto& e) { e.saveEdits(false); }, false, false, false,
         loadedSource},
        {"Back without a change leaves the page", false, [](auto& e) { e.leaveEditing(); }, false, false, true, loadedSource},
        {"Back with a change asks", true, [](auto& e) { e.leaveEditing(); }, true, true, false, editedSource},
        {"Discard Changes puts the text back and leaves", true,
         [](auto& e) {
             e.leaveEditing();
             e.discardChanges();
         },
         false, false, true, loadedSource},
        {"Cancel keeps edit mode and the edit", true,
         [](auto& e) {
             e.leaveEditing();
             e.dismissLeaveConfirmation();
         },
         true, false, false, editedSource},
    };
    for (const Case& test : cases) {
        ProjectTextFolders folder;
        ScopedRecordingAnalytics analytics;
        const QString path = writtenFile(folder, "main.cpp", source);
        ProjectFileTextEditing editing(folder.root, path);
        ASSERT_TRUE(waitForLoad(editing)) << test.name;
        editing.startEditing();
        if (test.edits)
            editing.setEditableText(editedSource);
        // Both spies are attached after the edit is in place, so they count only what the action
        // under test causes.
        QSignalSpy closed(&editing, &ProjectFileTextEditing::closeRequested);
        QSignalSpy saving(&editing, &ProjectFileTextEditing::savingChanged);
        test.act(editing);
        EXPECT_EQ(editing.isEditing(), test.isEditing) << test.name;
        EXPECT_EQ(editing.isLeaveConfirmationPresented(), test.asks) << test.name;
        EXPECT_EQ(closed.count(), test.closes ? 1 : 0) << test.name;
        EXPECT_EQ(editing.editableText(), test.editableText) << test.name;
        EXPECT_EQ(editing.originalText(), loadedSource) << test.name;
        // Nothing is written and nothing but the start of editing is sent.
        EXPECT_EQ(saving.count(), 0) << test.name;
        // The comparison is with the CR LF bytes. Had the unchanged text been written after all,
        // the file would hold 29 bytes with line feeds instead of these 33, and this would fail.
        EXPECT_EQ(contentsOf(path), source) << test.name;
        EXPECT_EQ(analytics.client().events().size(), 1) << test.name;
    }
}

TEST(ProjectFileTextEditing, SavesTheEditedTextAsUtf8WithLineFeedsAndSendsFileSaved)
{
    ScopedRecordingAnalytics analytics;
    EditedFile file;
    ASSERT_TRUE(saveAndSettle(file.editing, false));
    // The save writes the text as the model holds it, so the carriage returns the file had before
    // are gone from disk.
    EXPECT_EQ(contentsOf(file.path), editedSource.toUtf8());
    EXPECT_FALSE(file.editing.isEditing());
    EXPECT_FALSE(file.editing.isSaving());
    EXPECT_EQ(file.editing.originalText(), editedSource);
    ASSERT_TRUE(file.editing.loadedFile());
    EXPECT_EQ(file.editing.loadedFile()->text, editedSource);
    const auto saved = analytics.client().events("file_saved");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().properties.value("language"), "cpp");
    // The text has four line feeds, and the empty line after the last one counts too, which makes
    // 5.
    EXPECT_EQ(saved.first().properties.value("line_count"), 5);
    EXPECT_TRUE(saved.first().properties.value("latency_ms").canConvert<qint64>());

    // The save took the file's new stamp: a second one meets no conflict.
    file.editing.startEditing();
    file.editing.setEditableText(loadedSource);
    ASSERT_TRUE(saveAndSettle(file.editing, true));
    EXPECT_FALSE(file.editing.isConflictPresented());
    EXPECT_EQ(contentsOf(file.path), loadedSource.toUtf8());
    EXPECT_EQ(analytics.client().events("file_saved").size(), 2);
}

TEST(ProjectFileTextEditing, SavingWithClosingLeavesThePageOnlyOnceTheFileIsWritten)
{
    EditedFile file;
    QSignalSpy closed(&file.editing, &ProjectFileTextEditing::closeRequested);
    // The text differs from the loaded one, so this raises the question instead of leaving. The
    // save that follows has to take the question down as well.
    file.editing.leaveEditing();
    ASSERT_TRUE(file.editing.isLeaveConfirmationPresented());
    ASSERT_TRUE(saveAndSettle(file.editing, true));
    EXPECT_FALSE(file.editing.isLeaveConfirmationPresented());
    // The count is read once saveSettled has arrived, so the request to close must come no later
    // than that signal, and only once although leaving was also tried before.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(contentsOf(file.path), editedSource.toUtf8());
}

TEST(ProjectFileTextEditing, AFailedWriteKeepsTheEditAndEditModeAndShowsWhyUntilOK)
{
    ScopedRecordingAnalytics analytics;
    EditedFile file;
    // A folder took the file's place: nothing can be written there.
    ASSERT_TRUE(QFile::remove(file.path));
    ASSERT_TRUE(QDir().mkdir(file.path));
    ASSERT_TRUE(saveAndSettle(file.editing, false));
    // The file changed on disk since it was loaded; saving anyway fails.
    if (file.editing.isConflictPresented()) {
        ASSERT_TRUE(saveAndSettle(file.editing, false, [&] { file.editing.overwriteChangesOnDisk(); }));
    }

    EXPECT_TRUE(file.editing.isEditing());
    EXPECT_FALSE(file.editing.isSaving());
    EXPECT_EQ(file.editing.editableText(), editedSource);
    EXPECT_EQ(file.editing.originalText(), loadedSource);
    ASSERT_TRUE(file.editing.saveErrorMessage());
    EXPECT_FALSE(file.editing.saveErrorMessage()->isEmpty());
    const auto failed = analytics.client().events("file_save_failed");
    // Exactly one failure is expected even if the conflict came first: being asked about a change
    // on disk does not count as a failed save.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().properties.value("language"), "cpp");
    EXPECT_EQ(failed.first().properties.value("reason"), "write_failed");
    EXPECT_FALSE(failed.first().properties.value("error").toString().isEmpty());
    EXPECT_TRUE(analytics.client().events("file_saved").isEmpty());

    file.editing.clearSaveErrorMessage();
    EXPECT_FALSE(file.editing.saveErrorMessage());
    EXPECT_TRUE(file.editing.isEditing());
}

TEST(ProjectFileTextEditing, RefusesToSaveThroughALinkThatNowLeadsOutOfTheProject)
{
    ScopedRecordingAnalytics analytics;
    EditedFile file;
    const QString secret = file.folder.secret();
    writeFile(secret, "secret\n");
    // The path was an ordinary file inside the project when it was loaded and becomes a link only
    // now. The check for the project's bounds therefore has to be made at the time of the save and
    // on the link's target. The file is removed first since QFile::link does not replace an
    // existing one.
    ASSERT_TRUE(QFile::remove(file.path));
    ASSERT_TRUE(QFile::link(secret, file.path));
    ASSERT_TRUE(saveAndSettle(file.editing, false));
    if (file.editing.isConflictPresented()) {
        ASSERT_TRUE(saveAndSettle(file.editing, false, [&] { file.editing.overwriteChangesOnDisk(); }));
    }

    EXPECT_EQ(contentsOf(secret), "secret\n");
    EXPECT_EQ(file.editing.saveErrorMessage(), "Refusing to save a file outside the project directory.");
    EXPECT_TRUE(file.editing.isEditing());
    const auto failed = analytics.client().events("file_save_failed");
    ASSERT_EQ(failed.size(), 1);
    // Unlike a failed write, this refusal sends no "error" property. Comparing the whole map keeps
    // it that way.
    EXPECT_EQ(failed.first().properties, (QVariantMap{{"language", "cpp"}, {"reason", "outside_project"}}));
}

TEST(ProjectFileTextEditing, AsksBeforeReplacingAFileChangedOnDiskAndDoesWhatEachAnswerSays)
{
    // At 35 bytes against the 33 of source, this differs from the loaded file in length as well as
    // in content.
    const QByteArray agentEdit = "int main()\n{\n    return agent();\n}\n";
    struct Case {
        const char* name;
        std::function<void(ProjectFileTextEditing&)> answer;
        // True only for Overwrite, the one answer that starts another save. The other two are
        // called without waiting for saveSettled.
        bool waitsForSave;
        QByteArray onDisk;
        bool isEditing;
        QString editableText;
        QString originalText;
    };
    const Case cases[] = {
        {"Overwrite saves anyway", [](auto& e) { e.overwriteChangesOnDisk(); }, true, editedSource.toUtf8(), false, editedSource,
         editedSource},
        {"Reload loads the file again and drops the edit", [](auto& e) { e.reloadFromDisk(); }, false, agentEdit, false,
         QString::fromUtf8(agentEdit), QString::fromUtf8(agentEdit)},
        {"Cancel keeps editing", [](auto& e) { e.keepEditing(); }, false, agentEdit, true, editedSource, loadedSource},
    };
    for (const Case& test : cases) {
        ScopedRecordingAnalytics analytics;
        EditedFile file;
        // Someone else (the agent) writes the file meanwhile.
        writeFile(file.path, agentEdit);
        // A save that stops at a conflict settles too, so this wait ends although nothing was
        // written.
        ASSERT_TRUE(saveAndSettle(file.editing, false)) << test.name;
        ASSERT_TRUE(file.editing.isConflictPresented()) << test.name;
        EXPECT_FALSE(file.editing.isSaving()) << test.name;
        EXPECT_TRUE(file.editing.isEditing()) << test.name;
        EXPECT_EQ(contentsOf(file.path), agentEdit) << test.name << ": the agent's edit is not lost";

        if (test.waitsForSave) {
            ASSERT_TRUE(saveAndSettle(file.editing, false, [&] { test.answer(file.editing); })) << test.name;
        } else {
            test.answer(file.editing);
        }
        // Matters for Reload, which starts a new load. For the other answers no load is running
        // and this returns at once.
        ASSERT_TRUE(waitForLoad(file.editing)) << test.name;
        EXPECT_FALSE(file.editing.isConflictPresented()) << test.name;
        EXPECT_EQ(contentsOf(file.path), test.onDisk) << test.name;
        EXPECT_EQ(file.editing.isEditing(), test.isEditing) << test.name;
        EXPECT_EQ(file.editing.editableText(), test.editableText) << test.name;
        EXPECT_EQ(file.editing.originalText(), test.originalText) << test.name;
        EXPECT_TRUE(analytics.client().events("file_save_failed").isEmpty()) << test.name;
    }
}

TEST(ProjectFileTextEditing, DropsTheResultOfALoadThatANewerOneReplaced)
{
    ProjectTextFolders folder;
    ProjectFileTextEditing editing(folder.root, writtenFile(folder, "main.cpp", source));
    // Remembers the ID of the load the constructor began. The beginLoad below replaces it with a
    // newer one, which makes this ID outdated.
    const quint64 first = editing.loadID();
    editing.beginLoad();
    editing.applyLoadResult(first, ProjectFileTextLoadState::failed("an earlier load"));
    // Had the outdated failure been accepted, the model would have stopped loading here.
    EXPECT_TRUE(editing.isLoading());
    ASSERT_TRUE(waitForLoad(editing));
    ASSERT_TRUE(editing.loadedFile());
    EXPECT_EQ(editing.loadedFile()->text, loadedSource);

    // The same outdated result once more, now that the newer load is finished. It must not replace
    // a loaded text either.
    editing.applyLoadResult(first, ProjectFileTextLoadState::failed("an earlier load"));
    ASSERT_TRUE(editing.loadedFile());
    EXPECT_EQ(editing.originalText(), loadedSource);
}

TEST(ProjectFileTextEditing, AppliesTheEndOfASaveOnlyToTheLoadItBeganUnder)
{
    ScopedRecordingAnalytics analytics;
    EditedFile file;
    const QString other = writtenFile(file.folder, "other.cpp", "int other;\n");
    // The ticket takes the load ID before setFileURL starts another load, so it belongs to the
    // earlier file. It also asks to close afterwards, which makes a wrongly applied result visible
    // through closeRequested.
    ProjectFileTextEditing::SaveTicket ticket{file.editing.loadID(), editedSource, "cpp", true, {}};
    ticket.started.start();
    file.editing.setFileURL(other);
    ASSERT_TRUE(waitForLoad(file.editing));

    ProjectFileTextSaveOutcome saved{ProjectFileTextSaveOutcome::Kind::saved,
                                     ProjectLoadedTextFile::make(editedSource, file.path, {}), {}, {}};
    QSignalSpy closed(&file.editing, &ProjectFileTextEditing::closeRequested);
    // The outcome is a success, so applying it would put editedSource in place of the other file's
    // text, ask to close the page and send file_saved. Each of these is ruled out below.
    file.editing.applySaveResult(ticket, saved);
    EXPECT_EQ(file.editing.originalText(), "int other;\n");
    ASSERT_TRUE(file.editing.loadedFile());
    EXPECT_EQ(file.editing.loadedFile()->text, "int other;\n");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(analytics.client().events("file_saved").isEmpty());

    // A real save under way when the page turns to another file.
    EditedFile running;
    const QString next = writtenFile(running.folder, "next.cpp", "int next;\n");
    // Both calls run in one go, before the event loop can deliver the end of the save. The save
    // must still emit saveSettled although its load has been replaced, or this wait would fail.
    ASSERT_TRUE(saveAndSettle(running.editing, false, [&] {
        running.editing.saveEdits(false);
        running.editing.setFileURL(next);
    }));
    ASSERT_TRUE(waitForLoad(running.editing));
    // Turning to another file does not cancel the write: the edit still reaches the file it was
    // made in, while the model shows the next one.
    EXPECT_EQ(contentsOf(running.path), editedSource.toUtf8());
    EXPECT_EQ(running.editing.originalText(), "int next;\n");
    EXPECT_EQ(running.editing.loadedFile()->text, "int next;\n");
    // The saving state has to end as well, even though the result itself is not applied to the new
    // file.
    EXPECT_FALSE(running.editing.isSaving());
}

} // namespace
} // namespace vosk::project_file_text_editing_tests
