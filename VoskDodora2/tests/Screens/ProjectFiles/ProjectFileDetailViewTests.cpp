/*
 * Checks the screen that shows one project file: how it picks a text, picture or code view, how it
 * refuses what it cannot show, and how its close button works in a sheet. Each view reads its file
 * in the background, so a test waits for an outcome before looking at what is shown. Folder gives
 * every test a project root and a second folder beside it, reached by a link from inside.
 */
#include "Screens/ProjectFiles/ProjectFileDetailView.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FilePreview/ImagePreviewView.h"
#include "Screens/FilePreview/QuickLookPreview.h"
#include "Screens/ProjectFiles/CodeTextView.h"
#include "Screens/ProjectFiles/CodeTokenColors.h"
#include "Screens/ProjectFiles/LineNumberedTextView.h"
#include "Foundation/Paths.h"
#include "Support/PinnedFont.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_detail_view_tests {
namespace {

using testing::PinnedFont;
// Only guards against a hang.
constexpr int patience = 60000;

// The root is "project" inside the temporary folder, not the temporary folder itself, so that
// "outside" can lie beside it and still be removed with it.
struct Folder {
    Folder()
    {
        // Canonical, so that a link in the path of the temporary folder cannot make the files
        // inside the root look as if they were outside it.
        root = *duzudevi::Paths::canonical(temporary.path()) + "/project";
        QDir().mkpath(root);
        QFile file(root + "/notes.txt");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The markup would vanish if the text were read as HTML; it must come back as written.
        file.write("<b>not bold</b>\nsecond line\n");
        file.close();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(root + "/picture.png");
        QDir().mkpath(temporary.path() + "/outside");
        // The link's own path lies under the root, its target does not. Comparing path text alone
        // would therefore let it through.
        QFile::link(temporary.path() + "/outside", root + "/out");
    }

    QTemporaryDir temporary;
    QString root;
};

// Returns true on failures too: outsideRoot and missing are outcomes like a successful read.
// Callers still have to check which one they got.
bool waitForLoad(ProjectFileDetailView& view)
{
    return QTest::qWaitFor([&] { return view.outcome().has_value(); }, patience);
}

TEST(ProjectFileDetailView, ShowsATextReadOnlyAndAPictureByTheirKinds)
{
    PinnedFont font;
    Folder folder;
    ProjectFileDetailView text(folder.root, folder.root + "/notes.txt");
    ASSERT_TRUE(waitForLoad(text));
    EXPECT_EQ(NavigationItem::of(&text)->title(), "notes.txt");
    EXPECT_EQ(text.preview()->shownKind(), FilePreviewContent::Kind::text);
    EXPECT_EQ(text.preview()->textView()->toPlainText(), "<b>not bold</b>\nsecond line\n");
    EXPECT_TRUE(text.preview()->textView()->isReadOnly());
    EXPECT_FALSE(text.isEditing());

    ProjectFileDetailView picture(folder.root, folder.root + "/picture.png");
    ASSERT_TRUE(waitForLoad(picture));
    EXPECT_EQ(picture.preview()->shownKind(), FilePreviewContent::Kind::image);
    EXPECT_EQ(picture.preview()->imageView()->image().size(), QSize(8, 6));
}

TEST(ProjectFileDetailView, ShowsASourceFileAsColouredCodeReadOnly)
{
    PinnedFont font;
    Folder folder;
    // The ending is in capitals, so recognising source code must not depend on letter case.
    QFile source(folder.root + "/main.CPP");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int main() { return 0; }\n");
    source.close();
    ProjectFileDetailView view(folder.root, folder.root + "/main.CPP");
    ASSERT_TRUE(waitForLoad(view));
    ASSERT_TRUE(view.codeView());
    // A second wait: the outcome says the file was read, isReady() that the code view has finished
    // with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.codeView()->isReady(); }, patience));
    EXPECT_EQ(view.codeView()->text(), "int main() { return 0; }\n");
    EXPECT_FALSE(view.codeView()->isEditable());
    EXPECT_TRUE(view.codeView()->textView()->isReadOnly());
    // The colours lie in the layout of the block and not in the document's own character formats,
    // so they are read from there.
    const QList<QTextLayout::FormatRange> formats =
        view.codeView()->textView()->document()->firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    // The first range begins with "int", a keyword.
    EXPECT_EQ(formats.first().format.foreground().color(), codeTokenColor(SyntaxTokenKind::keyword, ColorScheme::light));
    // The final newline opens a second, empty block, so one line of code counts as two.
    EXPECT_EQ(view.codeView()->textView()->blockCount(), 2);
}

TEST(ProjectFileDetailView, RefusesAFileThatLiesOutsideTheRootOnceLinksAreResolved)
{
    Folder folder;
    QFile secret(folder.temporary.path() + "/outside/secret.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    ProjectFileDetailView view(folder.root, folder.root + "/out/secret.txt");
    ASSERT_TRUE(waitForLoad(view));
    EXPECT_EQ(view.outcome(), ProjectFileRead::Outcome::outsideRoot);
    // With no shown kind, nothing of the file's contents reaches the screen; the message stands in
    // its place.
    EXPECT_FALSE(view.preview()->shownKind().has_value());
    EXPECT_EQ(view.messageLabel()->text(), "This file is outside the project's folders.");

    // Inside the root but not there, which has to be told apart from a file outside it.
    ProjectFileDetailView missing(folder.root, folder.root + "/gone.txt");
    ASSERT_TRUE(waitForLoad(missing));
    EXPECT_EQ(missing.outcome(), ProjectFileRead::Outcome::missing);
}

TEST(ProjectFileDetailView, AsASheetRootItsCloseControlCallsTheHostsActionOrDismisses)
{
    PinnedFont font;
    Folder folder;
    QDialog dialog;
    auto* view = new ProjectFileDetailView(folder.root, folder.root + "/notes.txt");
    EXPECT_EQ(view->closeButton(), nullptr);
    EXPECT_TRUE(NavigationItem::of(view)->leading().isEmpty());
    // Turned on before the stack is built; until then the view has no close button and nothing at
    // the leading side.
    view->setSheetRoot(true);
    auto* stack = new NavigationStack(view, &dialog);
    (new QVBoxLayout(&dialog))->addWidget(stack);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    VoskToolbarIconButton* close = view->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->fields().title, "Close");
    EXPECT_EQ(close->fields().systemImage, "xmark");
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(stack->bar()->isAncestorOf(close));

    int closes = 0;
    // A host's action takes over completely: it is called once and the dialog stays open.
    view->setCloseAction(ProjectFileCloseAction{[&] { ++closes; }});
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.isVisible());

    // Without an action the same button falls back to dismissing the dialog around it.
    view->setCloseAction(std::nullopt);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace vosk::project_file_detail_view_tests
