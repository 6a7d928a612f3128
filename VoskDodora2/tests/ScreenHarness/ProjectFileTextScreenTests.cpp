/*
 * Opens a text file in a sheet over the launched window, edits it through the real buttons and
 * keys, and compares the bytes on disk with what the editor shows. The fixture writes the file
 * first, then builds the sheet, and waits for the page to finish loading before a test touches it.
 * Questions come up as message boxes, which the tests answer by button name. The tests cover
 * saving, leaving with unsaved edits, a file changed on disk during editing, and a page that is
 * the first one of its sheet.
 */
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/LineNumberedTextView.h"
#include "Screens/FileDetail/ProjectFileTextEditing.h"
#include "Screens/FileDetail/ProjectFileTextView.h"
#include "Views/Controls/NavigationStack.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace vosk::screens {
namespace {

// The CRLF endings tell an untouched file from a saved one: the editor's text and its saves have
// bare line feeds, so bytes still equal to these mean that nothing was written.
const QByteArray notes = "first line\r\nsecond line\r\n";

QByteArray contentsOf(const QString& path)
{
    // A file that cannot be opened reads as empty, the same as an empty one, so compare the result
    // with text that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sheet over the launched window with a project's text file: opened from
// a page below it, as the files browser pushes it (its page leaves by
// "Back"), or as the sheet's first page, which a host closes by its own
// action (the page leaves by "Close").
class FileSheet final : public QDialog {
public:
    // The place decides how leaving shows: a pushed page goes off the stack, whose depth falls to
    // 0 while the sheet stays, and a root page has nothing below it and closes the whole sheet.
    enum class Place { pushed, sheetRoot };

    FileSheet(const QString& root, const QString& file, Place place, QWidget* window)
        : QDialog(window)
        , view(new ProjectFileTextView(root, file))
        , stack(new NavigationStack(place == Place::pushed ? static_cast<QWidget*>(new QLabel(QStringLiteral("Files"))) : view.data(), this))
    {
        setWindowModality(Qt::WindowModal);
        resize(720, 520);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        if (place == Place::pushed) {
            stack->push(view);
            return;
        }
        view->setSheetRoot(true);
        // Counting before accept lets a test tell that the sheet closed through this action and
        // not in some other way.
        view->setCloseAction(ProjectFileCloseAction{[this] {
            ++closeCount;
            accept();
        }});
    }

    // Must stay declared before the stack, whose initializer reads it: members are initialized in
    // the order of their declaration, not in that of the constructor's list. The pointer turns
    // null when the page is destroyed, which the fixture's waits check before they use it.
    QPointer<ProjectFileTextView> view;
    NavigationStack* stack;
    int closeCount = 0;
};

class ProjectFileTextScreenTest : public ScreenTest<ProjectFileTextScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Ledger");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(projectName); }};
    }

protected:
    void TearDown() override
    {
        ScreenTest<ProjectFileTextScreenTest>::TearDown();
        // Questions a failed test left open are rejected before the sheet they were asked over is
        // deleted.
        for (QMessageBox* box : findAll<QMessageBox>())
            box->reject();
        delete sheet.data();
    }

    // The file with the bytes, opened in a sheet over the window; whether it
    // was read.
    bool openFile(const QString& name, const QByteArray& bytes, FileSheet::Place place = FileSheet::Place::pushed)
    {
        auto* window = waitFor<SceneWindow>();
        if (!window || !activate(window))
            return false;
        root = app().makeProjectFolder(projectName);
        path = root + "/" + name;
        // Written before the sheet exists, so the page loads these bytes and not what an earlier
        // test left under the same name.
        writeFile(path, bytes);
        sheet = new FileSheet(root, path, place, window);
        // Unlike exec, open returns at once, so the test goes on driving the sheet.
        sheet->open();
        return waitUntil([&] { return sheet && sheet->view && !sheet->view->editing()->isLoading(); });
    }

    // The code view once it shows all of its text.
    CodeTextView* shownCode()
    {
        CodeTextView* code = nullptr;
        // The view is fetched again on each poll, because the page may have none yet; a null one
        // just keeps the wait going.
        waitUntil([&] { return sheet && sheet->view && (code = sheet->view->codeView()) && code->isReady() && code->isVisible(); });
        return code && code->isReady() ? code : nullptr;
    }

    // Edit clicked: the code view takes typing.
    bool startEditing(CodeTextView* code)
    {
        QAbstractButton* edit = findButton(QStringLiteral("Edit"));
        if (!edit)
            return false;
        click(edit);
        // The click alone proves nothing: typing before the view drops its read-only state would
        // be lost.
        return waitUntil([&] { return !code->textView()->isReadOnly(); });
    }

    // Typed at the end of the text, as a person does.
    static void typeAtEnd(CodeTextView* code, const QString& text)
    {
        // Control+End goes to the end of the whole text, not of the line. As the notes end with a
        // line break, the typed text becomes a third line with no break after it.
        press(code->textView(), Qt::Key_End, Qt::ControlModifier);
        type(code->textView(), text);
    }

    // Also false once the sheet or its page is gone, so a false answer alone does not show that
    // the page is still there.
    bool isEditing() const { return sheet && sheet->view && sheet->view->isEditing(); }

    QString root;
    QString path;
    QPointer<FileSheet> sheet;
};

} // namespace

TEST_F(ProjectFileTextScreenTest, EditsAFileAndSavesItsBytesWithLineFeeds)
{
    ASSERT_TRUE(openFile(QStringLiteral("notes.txt"), notes));
    CodeTextView* code = shownCode();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), "first line\nsecond line\n");
    EXPECT_EQ(sheet->stack->title(), "notes.txt");
    ASSERT_TRUE(startEditing(code));
    EXPECT_FALSE(sheet->stack->backButton()->isVisible()) << "edit mode is left by its own control";
    typeAtEnd(code, QStringLiteral("third line"));
    // Taken before the click, so that only the difference counts and events recorded earlier do
    // not matter.
    const qsizetype savedBefore = app().analytics().events("file_saved").size();

    QAbstractButton* save = findButton(QStringLiteral("Save"));
    ASSERT_TRUE(save);
    click(save);
    // The 25 bytes of the notes lose their two carriage returns and gain the ten typed characters,
    // which makes 33; no final line break is added.
    EXPECT_TRUE(waitUntil([&] { return contentsOf(path) == "first line\nsecond line\nthird line"; })) << contentsOf(path).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !isEditing() && findButton(QStringLiteral("Edit")); }));
    EXPECT_TRUE(code->textView()->isReadOnly());
    EXPECT_EQ(app().analytics().events("file_saved").size(), savedBefore + 1);
}

TEST_F(ProjectFileTextScreenTest, LeavingWithUnsavedEditsAsksAndEachAnswerDoesWhatItSays)
{
    ASSERT_TRUE(openFile(QStringLiteral("notes.txt"), notes));
    CodeTextView* code = shownCode();
    ASSERT_TRUE(code && startEditing(code));
    typeAtEnd(code, QStringLiteral("draft"));
    ASSERT_TRUE(findButton(QStringLiteral("Back")));
    click(findButton(QStringLiteral("Back")));
    QMessageBox* question = waitForQuestion(QStringLiteral("Save Changes?"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->informativeText(), "“notes.txt” has changes that aren’t saved.");
    QStringList answers;
    // Button texts can carry a mnemonic's ampersand, and the order of a message box's buttons can
    // differ by platform, so the texts are stripped and sorted before the comparison.
    for (QAbstractButton* button : question->buttons())
        answers.append(button->text().remove(u'&'));
    answers.sort();
    EXPECT_EQ(answers, (QStringList{"Cancel", "Discard Changes", "Save"}));

    // Cancel keeps editing.
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Cancel")));
    // The next question has the same title, so this box must be gone before that one is waited
    // for.
    EXPECT_TRUE(waitUntil([&] { return findAll<QMessageBox>().isEmpty(); }));
    EXPECT_TRUE(isEditing());
    EXPECT_EQ(code->text(), "first line\nsecond line\ndraft");

    // Discard Changes leaves the page and the file as it was.
    click(findButton(QStringLiteral("Back")));
    question = waitForQuestion(QStringLiteral("Save Changes?"));
    ASSERT_TRUE(question && answerQuestion(question, QStringLiteral("Discard Changes")));
    EXPECT_TRUE(waitUntil([&] { return sheet->stack->depth() == 0; }));
    // The carriage returns are still there, so not even the unedited text was written back.
    EXPECT_EQ(contentsOf(path), notes);
    // openFile only points the member at a new sheet; the first one would stay open as the
    // window's child.
    delete sheet.data();

    // Save writes the file and then leaves the page.
    ASSERT_TRUE(openFile(QStringLiteral("notes.txt"), notes));
    code = shownCode();
    ASSERT_TRUE(code && startEditing(code));
    typeAtEnd(code, QStringLiteral("kept"));
    click(findButton(QStringLiteral("Back")));
    question = waitForQuestion(QStringLiteral("Save Changes?"));
    ASSERT_TRUE(question && answerQuestion(question, QStringLiteral("Save")));
    EXPECT_TRUE(waitUntil([&] { return sheet->stack->depth() == 0; }));
    // Read without waiting: the bytes must be on disk by the time the page has left the stack.
    EXPECT_EQ(contentsOf(path), "first line\nsecond line\nkept");
}

TEST_F(ProjectFileTextScreenTest, AFileWrittenBehindTheEditorIsNotOverwrittenWithoutAsking)
{
    ASSERT_TRUE(openFile(QStringLiteral("plan.md"), "# Plan\n"));
    // A Markdown file first shows rendered; editing shows its source.
    ASSERT_TRUE(waitUntil([&] { return sheet->view->renderedMarkdown() && sheet->view->renderedMarkdown()->isVisible(); }));
    click(findButton(QStringLiteral("Edit")));
    // Asked for only after Edit, since shownCode waits for a visible code view and the page starts
    // with the rendered text. That is also why startEditing, which needs the code view beforehand,
    // is not used here.
    CodeTextView* code = shownCode();
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil([&] { return !code->textView()->isReadOnly(); }));
    typeAtEnd(code, QStringLiteral("mine"));
    // The agent writes the file meanwhile.
    writeFile(path, "# Plan\nthe agent's step\n");

    click(findButton(QStringLiteral("Save")));
    QMessageBox* prompt = waitForQuestion(QStringLiteral("The file changed on disk."));
    ASSERT_TRUE(prompt && answerQuestion(prompt, QStringLiteral("Cancel")));
    EXPECT_TRUE(waitUntil([&] { return findAll<QMessageBox>().isEmpty(); }));
    EXPECT_TRUE(isEditing());
    // Cancel leaves both versions alive: the agent's on disk and the typed one in the editor.
    EXPECT_EQ(contentsOf(path), "# Plan\nthe agent's step\n");

    // Reload shows the file as the agent left it, out of edit mode.
    click(findButton(QStringLiteral("Save")));
    prompt = waitForQuestion(QStringLiteral("The file changed on disk."));
    ASSERT_TRUE(prompt && answerQuestion(prompt, QStringLiteral("Reload")));
    // The original text must move to the agent's version too, as the next edit starts from it.
    EXPECT_TRUE(waitUntil([&] { return !isEditing() && sheet->view->editing()->originalText() == "# Plan\nthe agent's step\n"; }));
    EXPECT_EQ(contentsOf(path), "# Plan\nthe agent's step\n");

    // Overwrite saves over a later outside write.
    click(findButton(QStringLiteral("Edit")));
    code = shownCode();
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil([&] { return !code->textView()->isReadOnly(); }));
    typeAtEnd(code, QStringLiteral("mine"));
    writeFile(path, "# Plan\nanother step\n");
    click(findButton(QStringLiteral("Save")));
    prompt = waitForQuestion(QStringLiteral("The file changed on disk."));
    ASSERT_TRUE(prompt && answerQuestion(prompt, QStringLiteral("Overwrite")));
    // The editor's text was reloaded before the last outside write, so the result holds "the
    // agent's step" and the typed word, while "another step" is gone.
    EXPECT_TRUE(waitUntil([&] { return contentsOf(path) == "# Plan\nthe agent's step\nmine"; })) << contentsOf(path).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !isEditing(); }));
}

TEST_F(ProjectFileTextScreenTest, AsASheetsFirstPageItKeepsTheSheetOpenWhileEditsAreUnsaved)
{
    ASSERT_TRUE(openFile(QStringLiteral("notes.txt"), notes, FileSheet::Place::sheetRoot));
    CodeTextView* code = shownCode();
    ASSERT_TRUE(code);
    ASSERT_TRUE(findButton(QStringLiteral("Close")));
    ASSERT_TRUE(startEditing(code));
    typeAtEnd(code, QStringLiteral("draft"));
    // Escape normally rejects a QDialog, which would drop the draft without a question.
    press(code->textView(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "Escape does not close a sheet with unsaved edits";
    click(findButton(QStringLiteral("Close")));

    QMessageBox* question = waitForQuestion(QStringLiteral("Save Changes?"));
    ASSERT_TRUE(question && answerQuestion(question, QStringLiteral("Discard Changes")));
    EXPECT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    // Exactly one: neither Escape nor the click on Close before the answer may have added a call
    // of its own.
    EXPECT_EQ(sheet->closeCount, 1) << "the host's close action closes the sheet";
    EXPECT_EQ(contentsOf(path), notes);
}

} // namespace vosk::screens
