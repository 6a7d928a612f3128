/*
 * Drives the real ProjectFileTextView by clicks and keys, and checks which content and buttons it
 * shows while a file loads, is read, edited and saved. PushedPage puts the view on a navigation
 * stack and SheetRoot makes it the root of a dialog, because its controls and its way of closing
 * differ between the two. Loading, readying the code view and saving all end in later turns of the
 * event loop, so the tests wait for a condition before they touch a widget that depends on it.
 * Prompts are answered by clicking their buttons, while the state behind them is read from the
 * view's editing() model.
 */
#include "Screens/FileDetail/ProjectFileTextView.h"

#include "Screens/FilePreview/QuickLookPreview.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/FilesWaitingView.h"
#include "Screens/FileDetail/LineNumberedTextView.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/FileDetail/ProjectFileTextEditing.h"
#include "Screens/FileDetail/ProjectMarkdownView.h"
#include "Screens/FileDetail/ProjectTextFiles.h"
#include "Support/PinnedFont.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextCursor>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_text_view_tests {
namespace {

using testing::PinnedFont;
using project_text_folders::contentsOf;
using project_text_folders::ProjectTextFolders;
using project_text_folders::writtenFile;
// Only guards against a hang.
constexpr int patience = 60000;

// True means that the model has finished loading, whatever the result. The code view may still be
// preparing its text then, so tests that read or type into it also wait for isReady() or for the
// read-only state to end.
bool waitForLoad(const ProjectFileTextView& view)
{
    return QTest::qWaitFor([&] { return !view.editing()->isLoading(); }, patience);
}

// The view's page pushed on a stack over a root page, shown.
struct PushedPage {
    PushedPage(const QString& root, const QString& file)
        : stack(new QWidget)
        , view(new ProjectFileTextView(root, file))
    {
        // The page starts at depth 1, as the root page is not counted. Popping it brings the depth
        // to 0.
        stack.push(view);
        stack.resize(640, 480);
        stack.show();
    }

    // Comes first so that it is constructed before the widgets and destroyed after them.
    PinnedFont font;
    NavigationStack stack;
    // A QPointer, because the page can be popped and deleted during a test. It then becomes null
    // instead of dangling.
    QPointer<ProjectFileTextView> view;
};

// A sheet whose root page is the view, with the host's close action.
struct SheetRoot : QDialog {
    SheetRoot(const QString& root, const QString& file)
        : view(new ProjectFileTextView(root, file))
        , stack(new NavigationStack(view, this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(stack);
        view->setSheetRoot(true);
        // The action counts its calls before it accepts the dialog. That lets a test tell a close
        // by the view's own control from one by Escape, which the dialog handles itself and which
        // leaves closeCount at 0.
        view->setCloseAction(ProjectFileCloseAction{[this] {
            ++closeCount;
            accept();
        }});
        resize(640, 480);
    }

    PinnedFont font;
    ProjectFileTextView* view;
    NavigationStack* stack;
    int closeCount = 0;
};

TEST(ProjectFileTextView, ShowsItsFileLoadingThenAsReadOnlyCodeTitledByItsName)
{
    ProjectTextFolders folder;
    PushedPage page(folder.root, writtenFile(folder, "main.cpp", "int main() { return 0; }\n"));
    EXPECT_EQ(NavigationItem::of(page.view)->title(), "main.cpp");
    // No event loop has run since the view was built, so the load cannot have been delivered yet
    // and the waiting view is still up.
    EXPECT_EQ(page.view->shownContent(), page.view->waitingView());
    EXPECT_EQ(page.view->waitingView()->textLabel()->text(), "loading file...");
    EXPECT_FALSE(page.view->editButton()) << "nothing to edit while it loads";

    ASSERT_TRUE(waitForLoad(*page.view));
    ASSERT_TRUE(page.view->codeView());
    EXPECT_EQ(page.view->shownContent(), page.view->codeView());
    // The code view exists as soon as the file is loaded, but its text is to be read only once it
    // reports ready.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view->codeView()->isReady(); }, patience));
    EXPECT_EQ(page.view->codeView()->text(), "int main() { return 0; }\n");
    EXPECT_TRUE(page.view->codeView()->textView()->isReadOnly());
    ASSERT_TRUE(page.view->editButton());
    EXPECT_EQ(page.view->editButton()->text(), "Edit");
    EXPECT_FALSE(page.view->closeButton()) << "a pushed page leaves by the stack's back control";
    EXPECT_TRUE(page.stack.backButton()->isVisible());
}

TEST(ProjectFileTextView, InEditModeOffersBackAndTheCheckmarkAndHidesTheStacksBackControl)
{
    ProjectTextFolders folder;
    PushedPage page(folder.root, writtenFile(folder, "main.cpp", "int x;\n"));
    ASSERT_TRUE(waitForLoad(*page.view));
    QSignalSpy editing(page.view.data(), &ProjectFileTextView::editingChanged);
    page.view->editButton()->click();
    EXPECT_TRUE(page.view->isEditing());
    EXPECT_EQ(editing.count(), 1);
    // With the stack's own control hidden, the view's Back button is the one offered, and that one
    // goes through the check for unsaved changes.
    EXPECT_FALSE(page.stack.backButton()->isVisible());
    ASSERT_TRUE(page.view->leaveButton());
    EXPECT_EQ(page.view->leaveButton()->fields().title, "Back");
    EXPECT_EQ(page.view->leaveButton()->fields().systemImage, "chevron.backward");
    ASSERT_TRUE(page.view->saveButton());
    EXPECT_EQ(page.view->saveButton()->fields().systemImage, "checkmark");
    EXPECT_EQ(page.view->saveButton()->accessibleName(), "Save");
    // The text view is unlocked some time after the click, hence a wait and not a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.view->codeView()->textView()->isReadOnly(); }, patience));

    // Back with no change leaves the page: the stack pops it.
    page.view->leaveButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.stack.depth() == 0; }, patience));
}

TEST(ProjectFileTextView, AnEmptyFileLoadsAsEmptyEditableText)
{
    ProjectTextFolders folder;
    // An empty text must count as loaded, not as missing: the page needs a code view and an Edit
    // button for it like for any other text.
    const QString path = writtenFile(folder, "empty.txt", "");
    PushedPage page(folder.root, path);
    ASSERT_TRUE(waitForLoad(*page.view));
    ASSERT_TRUE(page.view->codeView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view->codeView()->isReady(); }, patience));
    page.view->editButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.view->codeView()->textView()->isReadOnly(); }, patience));
    QTest::keyClicks(page.view->codeView()->textView(), "new");
    // Attached before the click, so that a save that ends quickly is not missed.
    QSignalSpy settled(page.view->editing(), &ProjectFileTextEditing::saveSettled);
    page.view->saveButton()->click();
    ASSERT_TRUE(settled.wait(patience));
    // Exactly the three typed characters, with no line feed added at the end.
    EXPECT_EQ(contentsOf(path), "new");
}

TEST(ProjectFileTextView, AsASheetRootClosesByTheHostsActionAndEditsByThePencil)
{
    ProjectTextFolders folder;
    SheetRoot sheet(folder.root, writtenFile(folder, "main.cpp", "int x;\n"));
    sheet.open();
    ASSERT_TRUE(waitForLoad(*sheet.view));
    ASSERT_TRUE(sheet.view->closeButton());
    EXPECT_EQ(sheet.view->closeButton()->fields().systemImage, "xmark");
    ASSERT_TRUE(sheet.view->editButton());
    // The pencil is the last of the leading items, after Close. On a pushed page the edit button
    // is a text button instead, so the cast to an icon button in the next check holds only for a
    // sheet.
    EXPECT_EQ(sheet.view->editButton(), qobject_cast<QAbstractButton*>(NavigationItem::of(sheet.view)->leading().last()));
    EXPECT_EQ(static_cast<VoskToolbarIconButton*>(sheet.view->editButton())->fields().systemImage, "pencil");

    sheet.view->editButton()->click();
    ASSERT_TRUE(sheet.view->leaveButton());
    EXPECT_EQ(sheet.view->leaveButton()->fields().title, "Close");
    sheet.view->leaveButton()->click();
    // Nothing was changed, so leaving edit mode also leaves the page, and for a sheet that means
    // calling the host's action once.
    EXPECT_EQ(sheet.closeCount, 1);
    EXPECT_FALSE(sheet.isVisible());
}

TEST(ProjectFileTextView, KeepsItsSheetOpenOnEscapeWhileEditsAreUnsaved)
{
    ProjectTextFolders folder;
    SheetRoot sheet(folder.root, writtenFile(folder, "main.cpp", "int x;\n"));
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    ASSERT_TRUE(waitForLoad(*sheet.view));
    sheet.view->editButton()->click();
    // Set through the model, which is enough to make the edits unsaved without typing into the
    // code view.
    sheet.view->editing()->setEditableText("int y;\n");
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());

    // Back to the loaded text, still in edit mode. What counts is whether the text differs now,
    // not whether it was ever changed, so Escape works again.
    sheet.view->editing()->setEditableText("int x;\n");
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible()) << "without unsaved edits Escape closes the sheet as ever";
    EXPECT_EQ(sheet.closeCount, 0);
}

TEST(ProjectFileTextView, AFailedSaveShowsWhyUntilOKAndGoesOnEditingWhereThePersonWas)
{
    ProjectTextFolders folder;
    const QString path = writtenFile(folder, "main.cpp", "int x;\nint y;\n");
    PushedPage page(folder.root, path);
    ASSERT_TRUE(waitForLoad(*page.view));
    page.view->editButton()->click();
    CodeTextView* code = page.view->codeView();
    // Keys typed while the text view is still read-only would be lost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !code->textView()->isReadOnly(); }, patience));
    // Edit mode puts the caret at the top in a later turn of the event loop.
    QApplication::processEvents();
    QTextCursor end = code->textView()->textCursor();
    end.movePosition(QTextCursor::End);
    code->textView()->setTextCursor(end);
    QTest::keyClicks(code->textView(), "z");
    ASSERT_EQ(page.view->editing()->editableText(), "int x;\nint y;\nz");

    // A folder took the file's place: the save, made anyway, fails.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    page.view->saveButton()->click();
    // A quick save may be over before this line, so a missing spinner is accepted as long as the
    // model is no longer saving.
    EXPECT_TRUE(page.view->savingSpinner() || !page.view->editing()->isSaving());
    // Replacing the file may first raise the conflict prompt or lead directly to the error.
    // Overwrite is clicked in the former case, and both paths meet at the alert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view->conflictPrompt() || page.view->saveErrorAlert(); }, patience));
    if (QMessageBox* prompt = page.view->conflictPrompt()) {
        EXPECT_EQ(prompt->text(), "The file changed on disk.");
        for (QAbstractButton* button : prompt->buttons()) {
            if (button->text() == "Overwrite")
                button->click();
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view->saveErrorAlert() != nullptr; }, patience));
    QMessageBox* alert = page.view->saveErrorAlert();
    EXPECT_EQ(alert->text(), "Could Not Save File");
    EXPECT_EQ(alert->informativeText(), *page.view->editing()->saveErrorMessage());
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().first()->text(), "OK");
    EXPECT_TRUE(page.view->isEditing());
    EXPECT_EQ(code->text(), "int x;\nint y;\nz");

    // OK has to clear the message in the model too, not just close the box.
    alert->buttons().first()->click();
    EXPECT_FALSE(page.view->editing()->saveErrorMessage());
    EXPECT_FALSE(page.view->saveErrorAlert());
    // Gives any postponed caret move a chance to run before the position is checked. If the failed
    // save had entered edit mode anew, the caret would jump to the top here.
    QApplication::processEvents();
    EXPECT_FALSE(code->textView()->isReadOnly());
    // The text "int x;\nint y;\nz" has 7 + 7 + 1 = 15 characters, so the caret is expected at 15,
    // behind the typed "z".
    EXPECT_EQ(code->textView()->textCursor().position(), int(code->text().size())) << "the caret stays at the end";
}

TEST(ProjectFileTextView, SaysWhyAFileCouldNotBeReadAndPreviewsAFileThatIsNoText)
{
    ProjectTextFolders folder;
    ProjectFileTextView missing(folder.root, folder.root + "/gone.txt");
    ASSERT_TRUE(waitForLoad(missing));
    ASSERT_TRUE(missing.unavailableView());
    EXPECT_EQ(missing.unavailableView()->titleLabel()->text(), "Could Not Read File");
    EXPECT_FALSE(missing.unavailableView()->descriptionLabel()->text().isEmpty());
    EXPECT_FALSE(missing.editButton());

    // The link itself lies in the project and only its target lies outside, so the refusal has to
    // go by where the link leads and not by its own path.
    ASSERT_TRUE(QFile::link(folder.secret(), folder.file("secret.txt")));
    ProjectFileTextView outside(folder.root, folder.file("secret.txt"));
    ASSERT_TRUE(waitForLoad(outside));
    ASSERT_TRUE(outside.unavailableView());
    EXPECT_EQ(outside.unavailableView()->titleLabel()->text(), "Could Not Read File");
    EXPECT_EQ(outside.unavailableView()->descriptionLabel()->text(), "Refusing to read a file outside the project directory.");

    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(folder.root + "/picture.png"));
    ProjectFileTextView picture(folder.root, folder.root + "/picture.png");
    // Waits for the preview and not just for the load, as the preview takes over only after the
    // file has turned out to be no text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.shownContent() == picture.preview(); }, patience));
    EXPECT_EQ(picture.preview()->shownKind(), FilePreviewContent::Kind::image);
    EXPECT_FALSE(picture.editButton());

    // The length of 5 is given because the content holds zero bytes. A file that is neither text
    // nor previewable gets a title without a description, unlike one that could not be read, which
    // also says why.
    ProjectFileTextView binary(folder.root, writtenFile(folder, "blob.bin", QByteArray("\x01\x00\x02\x00\x03", 5)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return binary.unavailableView() != nullptr; }, patience));
    EXPECT_EQ(binary.unavailableView()->titleLabel()->text(), "Preview Unavailable");
    EXPECT_TRUE(binary.unavailableView()->descriptionLabel()->text().isEmpty());
    EXPECT_FALSE(binary.editButton());
}

TEST(ProjectFileTextView, RendersMarkdownWithAPickerToItsSourceAndEditsTheSource)
{
    ProjectTextFolders folder;
    // The upper-case extension makes this cover the recognition of Markdown in any case as well.
    PushedPage page(folder.root, writtenFile(folder, "README.MD", "# Title\n\nSome *text*.\n"));
    ASSERT_TRUE(waitForLoad(*page.view));
    auto* rendered = qobject_cast<ProjectMarkdownView*>(page.view->renderedMarkdown());
    ASSERT_TRUE(rendered);
    EXPECT_EQ(page.view->shownContent(), rendered);
    EXPECT_TRUE(rendered->isRendered());
    ASSERT_TRUE(page.view->markdownPicker());
    EXPECT_FALSE(page.view->markdownPicker()->showsSource());

    page.view->markdownPicker()->sourceSegment()->click();
    EXPECT_TRUE(page.view->showsMarkdownSource());
    ASSERT_TRUE(page.view->codeView());
    EXPECT_EQ(page.view->shownContent(), page.view->codeView());
    page.view->markdownPicker()->renderedSegment()->click();
    // The same widget as before is shown again after the detour to the source.
    EXPECT_EQ(page.view->shownContent(), rendered);

    // Editing starts from the rendered side on purpose: the source has to appear although the
    // picker was not set to it.
    page.view->editButton()->click();
    EXPECT_EQ(page.view->shownContent(), page.view->codeView());
    EXPECT_FALSE(page.view->markdownPicker()) << "the picker is hidden while editing";
}

TEST(ProjectFileTextView, ShowsTheSourceOfAMarkdownFileTooLargeToRender)
{
    ProjectTextFolders folder;
    // The heading line adds 6 bytes to a run that alone fills the limit, so the file is 6 bytes
    // too large to render.
    const QByteArray large = QByteArray("# Big\n") + QByteArray(ProjectMarkdownView::maximumRenderedBytes, 'a');
    PushedPage page(folder.root, writtenFile(folder, "big.md", large));
    ASSERT_TRUE(waitForLoad(*page.view));
    EXPECT_EQ(page.view->shownContent(), page.view->codeView());
    EXPECT_FALSE(page.view->renderedMarkdown());
    EXPECT_FALSE(page.view->markdownPicker());
}

TEST(ProjectFileTextView, OpensAProjectFileThatARenderedLinkNamesOnTheSameStack)
{
    ProjectTextFolders folder;
    const QString other = writtenFile(folder, "other.txt", "other\n");
    PushedPage page(folder.root, writtenFile(folder, "README.md", "[other](other.txt)\n"));
    ASSERT_TRUE(waitForLoad(*page.view));
    auto* rendered = qobject_cast<ProjectMarkdownView*>(page.view->renderedMarkdown());
    ASSERT_TRUE(rendered);
    // Emitted directly in place of a click on the link, so the test does not depend on where the
    // link is laid out.
    emit rendered->projectFileLinkActivated(other);
    // The README page and the newly pushed one, with the stack's root page not counted.
    ASSERT_EQ(page.stack.depth(), 2);
    auto* detail = qobject_cast<ProjectFileDetailView*>(page.stack.topPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->fileURL(), other);
}

} // namespace
} // namespace vosk::project_file_text_view_tests
