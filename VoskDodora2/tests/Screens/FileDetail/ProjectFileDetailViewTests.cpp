/*
 * Opens files from a temporary project in a ProjectFileDetailView and checks which inner view it
 * builds, what lands on the navigation bar and what it reports to analytics. Folder lays out the
 * project on disk and FolderOfKinds adds media, so each test has its own files. Text loads
 * asynchronously, so tests that look at its content go through waitForLoad first, while the choice
 * of inner view, the bar and the picture are checked straight after construction. The close
 * control depends on setSheetRoot and setCloseAction, and the analytics test drives appearances by
 * pushing and popping on a NavigationStack.
 */
#include "Screens/FileDetail/ProjectFileDetailView.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FilePreview/ImagePreviewView.h"
#include "Screens/FilePreview/QuickLookPreview.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/CodeTokenColors.h"
#include "Screens/FileDetail/LineNumberedTextView.h"
#include "Screens/FileDetail/ProjectFileTextEditing.h"
#include "Screens/FileDetail/ProjectFileTextView.h"
#include "Foundation/Paths.h"
#include "Screens/FileDetail/ProjectFileImagePreviewView.h"
#include "Screens/FileDetail/ProjectFileMediaPreviewView.h"
#include "Screens/FileDetail/ZoomingImageView.h"
#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include "TestLocations.h"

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

// A project in a temporary directory, with a sibling directory that is reachable only by leaving
// the project or by following the link "out". The directory goes away with the fixture, so a view
// under test should be declared after it.
struct Folder {
    Folder()
    {
        // The root is made canonical first because the system's temporary path may itself run
        // through a link, and the tests compare locations after links are resolved. The result is
        // dereferenced unchecked, which relies on the temporary directory existing already; as a
        // member it is built before this body runs.
        root = *duzudevi::Paths::canonical(temporary.path()) + "/project";
        QDir().mkpath(root);
        QFile file(root + "/notes.txt");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<b>not bold</b>\nsecond line\n");
        file.close();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(root + "/picture.png");
        QDir().mkpath(temporary.path() + "/outside");
        // The link targets a directory, so root + "/out/x" names outside/x although the path as
        // written starts with the root.
        QFile::link(temporary.path() + "/outside", root + "/out");
    }

    QTemporaryDir temporary;
    QString root;
};

// Returns false at once when the view has no text view, so a caller that asserts the result may
// dereference textView() afterwards. True means only that loading has ended: a refused or missing
// file ends its load too.
bool waitForLoad(ProjectFileDetailView& view)
{
    return view.textView() && QTest::qWaitFor([&] { return !view.textView()->editing()->isLoading(); }, patience);
}

TEST(ProjectFileDetailView, ShowsATextReadOnlyAndAPictureByTheirKinds)
{
    PinnedFont font;
    Folder folder;
    ProjectFileDetailView text(folder.root, folder.root + "/notes.txt");
    ASSERT_TRUE(waitForLoad(text));
    EXPECT_EQ(NavigationItem::of(&text)->title(), "notes.txt");
    CodeTextView* shown = text.textView()->codeView();
    ASSERT_TRUE(shown);
    // The tags must come back as literal characters, which shows that the text was not taken for
    // rich text.
    EXPECT_EQ(shown->text(), "<b>not bold</b>\nsecond line\n");
    EXPECT_FALSE(shown->isEditable()) << "a text is only read until Edit is chosen";
    EXPECT_FALSE(text.isEditing());

    ProjectFileDetailView picture(folder.root, folder.root + "/picture.png");
    // No wait here, unlike the text above: the picture has to be in place once the constructor
    // returns.
    ASSERT_NE(picture.imagePreview(), nullptr);
    ASSERT_NE(picture.imagePreview()->imageView(), nullptr);
    EXPECT_EQ(picture.imagePreview()->imageView()->image().size(), QSize(8, 6));
}

TEST(ProjectFileDetailView, ShowsASourceFileAsColouredCodeReadOnly)
{
    PinnedFont font;
    Folder folder;
    // The upper-case suffix is deliberate: the keyword colour expected below appears only if the
    // language is recognised whatever the case of the extension.
    QFile source(folder.root + "/main.CPP");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int main() { return 0; }\n");
    source.close();
    ProjectFileDetailView view(folder.root, folder.root + "/main.CPP");
    ASSERT_TRUE(waitForLoad(view));
    CodeTextView* code = view.textView()->codeView();
    ASSERT_TRUE(code);
    // A second wait is needed because the end of the file's load does not yet mean that the code
    // view is ready, and the colours below are read from its finished layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return code->isReady(); }, patience));
    EXPECT_EQ(code->text(), "int main() { return 0; }\n");
    EXPECT_FALSE(code->isEditable());
    EXPECT_TRUE(code->textView()->isReadOnly());
    // Highlighting is read from the layout's format ranges, not from the character formats of the
    // document. The line starts with "int", so the first range should carry the keyword colour.
    const QList<QTextLayout::FormatRange> formats =
        code->textView()->document()->firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.first().format.foreground().color(), codeTokenColor(SyntaxTokenKind::keyword, ColorScheme::light));
    // One line of source gives two blocks, since the newline at its end opens an empty one after
    // it.
    EXPECT_EQ(code->textView()->blockCount(), 2);
}

// The file exists and can be read, so only its resolved location can cause the refusal. The path
// is written as if inside the root and leaves it through the link.
TEST(ProjectFileDetailView, RefusesAFileThatLiesOutsideTheRootOnceLinksAreResolved)
{
    Folder folder;
    QFile secret(folder.temporary.path() + "/outside/secret.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    ProjectFileDetailView view(folder.root, folder.root + "/out/secret.txt");
    ASSERT_TRUE(waitForLoad(view));
    ASSERT_TRUE(view.textView()->unavailableView());
    EXPECT_EQ(view.textView()->unavailableView()->titleLabel()->text(), "Could Not Read File");
    EXPECT_EQ(view.textView()->unavailableView()->descriptionLabel()->text(),
              "Refusing to read a file outside the project directory.");
    // The message alone is not enough: the preview must not have been given any content to show
    // either.
    EXPECT_FALSE(view.textView()->preview()->shownKind().has_value());

    // A path inside the root with nothing behind it shares the title of a refusal, so the title
    // alone does not tell the two cases apart.
    ProjectFileDetailView missing(folder.root, folder.root + "/gone.txt");
    ASSERT_TRUE(waitForLoad(missing));
    ASSERT_TRUE(missing.textView()->unavailableView());
    EXPECT_EQ(missing.textView()->unavailableView()->titleLabel()->text(), "Could Not Read File");
}

TEST(ProjectFileDetailView, AsASheetRootItsCloseControlCallsTheHostsActionOrDismisses)
{
    PinnedFont font;
    Folder folder;
    QDialog dialog;
    auto* view = new ProjectFileDetailView(folder.root, folder.root + "/notes.txt");
    EXPECT_EQ(view->closeButton(), nullptr);
    EXPECT_TRUE(NavigationItem::of(view)->leading().isEmpty());
    // Before this call there is neither a button nor a leading item; the control exists only for a
    // sheet's root view.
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
    // With an action set, the click runs it and nothing else: the dialog must stay open, since
    // closing is now up to the host. The lambda refers to the local counter, so it must not be
    // called once the test has returned.
    view->setCloseAction(ProjectFileCloseAction{[&] { ++closes; }});
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.isVisible());

    // Without an action the click falls back to dismissing the dialog. The same button is clicked
    // again, so a change of action has to reach the control already on the bar.
    view->setCloseAction(std::nullopt);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

// The macro must expand to a string literal, because it is joined with its neighbour at compile
// time.
QString mediaFixture(const QString& name)
{
    return QStringLiteral(TARNWICK_FIXTURE_RESOURCES_FOLDER "/../Media/") + name;
}

// The folder with a file of every kind: a video, a sound, a TypeScript
// module (a video stream to the type registry) and a picture behind a link
// out of the project.
struct FolderOfKinds : Folder {
    // The base constructor has run by now, so root and the outside directory exist before anything
    // is copied into them.
    FolderOfKinds()
    {
        QFile::copy(mediaFixture("red-then-blue.webm"), root + "/clip.webm");
        QFile::copy(mediaFixture("tone.wav"), root + "/tone.wav");
        QFile module(root + "/module.mts");
        EXPECT_TRUE(module.open(QIODevice::WriteOnly));
        module.write("export const answer = 42;\n");
        module.close();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(temporary.path() + "/outside/photo.png");
    }
};

enum class Shown { image, video, audio, text };

// Names a kind only if exactly one of the three inner views exists. With none, or with two at
// once, it returns nullopt, which equals no expected value, so a view that builds one too many
// also fails. For tone.wav only the media preview is set and it is audio only, which gives audio.
std::optional<Shown> shownView(const ProjectFileDetailView& view)
{
    if (view.imagePreview() && !view.mediaPreview() && !view.textView())
        return Shown::image;
    if (view.mediaPreview() && !view.imagePreview() && !view.textView())
        return view.mediaPreview()->isAudioOnly() ? Shown::audio : Shown::video;
    if (view.textView() && !view.imagePreview() && !view.mediaPreview())
        return Shown::text;
    return std::nullopt;
}

TEST(ProjectFileDetailView, ShowsTheViewOfTheFilesKind)
{
    FolderOfKinds folder;
    // The last row is a real picture, yet text is expected: its link leads out of the project, so
    // its name must not be enough to choose the image view. Its title is still the last component,
    // "photo.png".
    const QList<std::pair<QString, Shown>> rows{
        {"picture.png", Shown::image}, {"clip.webm", Shown::video},  {"tone.wav", Shown::audio},
        {"notes.txt", Shown::text},    {"module.mts", Shown::text}, {"out/photo.png", Shown::text},
    };
    for (const auto& [name, shown] : rows) {
        ProjectFileDetailView view(folder.root, folder.root + "/" + name);
        EXPECT_EQ(shownView(view), shown) << name.toStdString();
        EXPECT_EQ(NavigationItem::of(&view)->title(), duzudevi::Paths::lastComponent(name));
    }
}

// Counts matches instead of stopping at the first, so that a duplicate control is noticed. Title
// and symbol must both match, and other leading items are passed over.
int closeControlsOnTheBar(ProjectFileDetailView& view)
{
    int closes = 0;
    for (QWidget* control : NavigationItem::of(&view)->leading()) {
        auto* button = qobject_cast<VoskToolbarIconButton*>(control);
        if (button && button->fields().title == "Close" && button->fields().systemImage == "xmark")
            ++closes;
    }
    return closes;
}

TEST(ProjectFileDetailView, AsASheetRootEveryKindHasExactlyOneCloseControl)
{
    FolderOfKinds folder;
    for (const QString name : {"picture.png", "clip.webm", "tone.wav", "notes.txt"}) {
        ProjectFileDetailView view(folder.root, folder.root + "/" + name);
        EXPECT_EQ(closeControlsOnTheBar(view), 0) << name.toStdString();
        EXPECT_EQ(view.closeButton(), nullptr) << name.toStdString();

        view.setSheetRoot(true);
        EXPECT_EQ(closeControlsOnTheBar(view), 1) << name.toStdString();
        ASSERT_NE(view.closeButton(), nullptr) << name.toStdString();
        EXPECT_TRUE(NavigationItem::of(&view)->leading().contains(view.closeButton())) << name.toStdString();
        int closes = 0;
        view.setCloseAction(ProjectFileCloseAction{[&] { ++closes; }});
        // The button is clicked by a direct call, as this view is never shown and has no place on
        // screen for a mouse event.
        view.closeButton()->click();
        EXPECT_EQ(closes, 1) << name.toStdString();

        // Turning the flag off again must take the control back off the bar, not just leave it
        // without effect.
        view.setSheetRoot(false);
        EXPECT_EQ(closeControlsOnTheBar(view), 0) << name.toStdString();
    }
}

TEST(ProjectFileDetailView, CarriesThePicturesSaveControlToItsBar)
{
    Folder folder;
    ProjectFileDetailView view(folder.root, folder.root + "/picture.png");
    ASSERT_NE(view.imagePreview()->saveButton(), nullptr);
    // Compares pointers: the bar must hold the preview's own button, and nothing besides it.
    EXPECT_EQ(NavigationItem::of(&view)->trailing(), QList<QWidget*>{view.imagePreview()->saveButton()});
}

TEST(ProjectFileDetailView, ReportsEachAppearanceWithTheKindAndATextsLanguage)
{
    PinnedFont font;
    FolderOfKinds folder;
    QFile source(folder.root + "/main.cpp");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int main() {}\n");
    source.close();
    const QList<std::pair<QString, QVariantMap>> rows{
        {"main.cpp", {{"kind", "text"}, {"language", "cpp"}}},
        {"notes.txt", {{"kind", "text"}, {"language", "other"}}},
        {"picture.png", {{"kind", "image"}}},
        {"clip.webm", {{"kind", "video"}}},
        {"tone.wav", {{"kind", "audio"}}},
    };
    for (const auto& [name, properties] : rows) {
        // A fresh recorder for each row makes the counts start from zero. It is declared before
        // the window so that it outlives the view, which is destroyed with the window.
        testing::ScopedRecordingAnalytics analytics;
        QWidget window;
        auto* stack = new NavigationStack(new QWidget, &window);
        (new QVBoxLayout(&window))->addWidget(stack);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(analytics.client().events("file_opened").isEmpty());

        // The window is already on screen with a plain widget as its root, so this push is what
        // makes the view appear. The count is read without a wait, so the event must be recorded
        // during the push.
        stack->push(new ProjectFileDetailView(folder.root, folder.root + "/" + name));
        ASSERT_EQ(analytics.client().events("file_opened").size(), 1) << name.toStdString();
        // Whole maps are compared, so an extra key fails as well: a picture, video or sound must
        // carry no language.
        EXPECT_EQ(analytics.client().events("file_opened").first().properties, properties) << name.toStdString();

        // Being covered reports nothing. Popping the cover makes the same view appear again, and
        // that counts as a second opening with the same properties.
        stack->push(new QWidget);
        EXPECT_EQ(analytics.client().events("file_opened").size(), 1) << name.toStdString();
        stack->pop();
        ASSERT_EQ(analytics.client().events("file_opened").size(), 2) << name.toStdString();
        EXPECT_EQ(analytics.client().events("file_opened").last().properties, properties) << name.toStdString();
    }
}

} // namespace
} // namespace vosk::project_file_detail_view_tests
