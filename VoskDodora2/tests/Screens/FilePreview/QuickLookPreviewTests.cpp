/*
 * Feeds files of several kinds to one preview widget and checks what it ends up showing: an image,
 * text, PDF pages or a notice that there is no preview. Setting an address starts a load and
 * contentShown marks its end, so most tests go through showFile, which waits for that signal
 * before anything is checked. Tests that need to see a load being skipped or overtaken set the
 * address themselves and watch the signal. The last test checks the picture's placement as plain
 * arithmetic, without a widget.
 */
#include "Screens/FilePreview/ImagePreviewView.h"
#include "Screens/FilePreview/PdfPagesView.h"
#include "Screens/FilePreview/QuickLookPreview.h"

#include "Support/PinnedFont.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "Core/FilePreview/TwoPagePdf.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using FilePreviewContentKind = FilePreviewContent::Kind;

// A guard against a hang only: reading these files takes a moment.
constexpr int hangGuardMilliseconds = 120'000;

class QuickLookPreviewTest : public ::testing::Test {
protected:
    // This size puts the middle of the preview at (200, 250), the point the first test samples.
    QuickLookPreviewTest() { preview.resize(400, 500); }

    QUrl write(const QString& name, const QByteArray& bytes)
    {
        // The file is closed when this function returns, so the address handed back names a
        // complete file.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    QUrl writeImage(const QString& name, QColor colour)
    {
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(folder.filePath(name)));
        return QUrl::fromLocalFile(folder.filePath(name));
    }

    QUrl writePdf(const QString& name)
    {
        writeTwoPagePdf(folder.filePath(name));
        return QUrl::fromLocalFile(folder.filePath(name));
    }

    // Sets the address and waits until its file is shown.
    void showFile(const QUrl& url)
    {
        // The spy has to exist before the address is set, or a signal sent from within setUrl
        // would be missed.
        QSignalSpy shown(&preview, &QuickLookPreview::contentShown);
        preview.setUrl(url);
        // A wait counts only signals that come after it starts, so waiting for one that has
        // already arrived would run into the guard time.
        if (shown.isEmpty()) {
            ASSERT_TRUE(shown.wait(hangGuardMilliseconds));
        }
    }

    // Members are destroyed in reverse order, so the preview goes before the folder it reads from.
    PinnedFont font;
    QTemporaryDir folder;
    QuickLookPreview preview;
};

} // namespace

TEST_F(QuickLookPreviewTest, ReloadsOnlyForANewAddressAndKeepsItsViews)
{
    preview.show();
    const QUrl picture = writeImage(QStringLiteral("picture.png"), Qt::red);
    showFile(picture);
    ASSERT_EQ(preview.shownKind(), FilePreviewContentKind::image);
    // Later counts are compared with this one, so the test does not depend on how many loads came
    // before.
    const int loads = preview.loadCount();
    EXPECT_EQ(preview.grab().toImage().pixelColor(200, 250), QColor(Qt::red)) << "the picture, centred";

    QSignalSpy shown(&preview, &QuickLookPreview::contentShown);
    preview.setUrl(picture);
    // An equal address built anew must count as the same, so the comparison is by value.
    preview.setUrl(QUrl::fromLocalFile(picture.toLocalFile()));
    EXPECT_EQ(preview.loadCount(), loads) << "the same address again";
    // Nothing is expected, so the test can only wait a short while and see that no signal comes.
    EXPECT_FALSE(shown.wait(200));
    EXPECT_EQ(preview.shownKind(), FilePreviewContentKind::image);

    QPlainTextEdit* textView = preview.textView();
    showFile(write(QStringLiteral("notes.txt"), "line one\nline two\n"));
    EXPECT_EQ(preview.loadCount(), loads + 1);
    EXPECT_EQ(preview.shownKind(), FilePreviewContentKind::text);
    EXPECT_EQ(preview.textView(), textView) << "the same view shows the new file";
    EXPECT_EQ(preview.textView()->toPlainText(), QStringLiteral("line one\nline two\n"));
    EXPECT_TRUE(preview.imageView()->image().isNull()) << "the old picture is let go";
}

TEST_F(QuickLookPreviewTest, AWebPageShowsAsItsSourceText)
{
    const QByteArray page = "<html><body><h1>Title</h1><script>document.title='ran'</script>"
                            "<img src=\"file:///etc/hostname\"></body></html>";
    showFile(write(QStringLiteral("index.html"), page));
    ASSERT_EQ(preview.shownKind(), FilePreviewContentKind::text);
    EXPECT_EQ(preview.textView()->toPlainText(), QString::fromUtf8(page));
    // The preview is not shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the note itself was hidden.
    EXPECT_TRUE(preview.cutNote()->isHidden());
}

TEST_F(QuickLookPreviewTest, ATextBeyondTheLimitSaysItWasCut)
{
    preview.show();
    QByteArray log;
    // Lines of 100 bytes are added until the limit is passed, so the file ends between 1 and 100
    // bytes above it.
    while (log.size() <= FilePreviewContent::textByteLimit)
        log.append(QByteArray(99, 'x') + '\n');
    showFile(write(QStringLiteral("log.txt"), log));
    ASSERT_EQ(preview.shownKind(), FilePreviewContentKind::text);
    // The count includes the separator that ends the last block, hence the minus one. The text is
    // ASCII, so characters and bytes agree.
    EXPECT_EQ(preview.textView()->document()->characterCount() - 1, FilePreviewContent::textByteLimit)
        << "the lines as read, up to the limit";
    EXPECT_TRUE(preview.cutNote()->isVisible());
    EXPECT_EQ(preview.cutNote()->text(), QStringLiteral("Only the first 5 MB of this file are shown."));
}

TEST_F(QuickLookPreviewTest, PdfPagesAreDrawnWhenInView)
{
    preview.show();
    // Connected before the file is shown, since the first page may be drawn before showFile
    // returns.
    QSignalSpy rendered(preview.pdfView(), &PdfPagesView::pageRendered);
    showFile(writePdf(QStringLiteral("document.pdf")));
    ASSERT_EQ(preview.shownKind(), FilePreviewContentKind::pdf);
    if (rendered.isEmpty()) {
        ASSERT_TRUE(rendered.wait(hangGuardMilliseconds));
    }
    EXPECT_EQ(rendered.first().first().toInt(), 0);

    const QRect firstPage = preview.pdfView()->pageRect(0);
    const QImage shot = preview.pdfView()->viewport()->grab().toImage();
    // The points lie a quarter and three quarters down the page, well away from the edge between
    // its black and white halves.
    const QPoint upper = firstPage.topLeft() + QPoint(firstPage.width() / 2, firstPage.height() / 4);
    const QPoint lower = firstPage.topLeft() + QPoint(firstPage.width() / 2, firstPage.height() * 3 / 4);
    // Keeps the lower point inside the grab; a pixel outside the image has no colour to compare.
    ASSERT_LT(lower.y(), shot.height());
    EXPECT_LT(shot.pixelColor(upper).lightness(), 40) << "the black upper half";
    EXPECT_GT(shot.pixelColor(lower).lightness(), 220) << "the white lower half";
}

TEST_F(QuickLookPreviewTest, OtherFilesAndOtherAddressesHaveNoPreview)
{
    preview.show();
    QByteArray binary(2048, '\0');
    // 131 is odd, so each run of 256 bytes holds every byte value once, zero included: 0, 131, 6
    // and so on.
    for (int index = 0; index < binary.size(); ++index)
        binary[index] = char((index * 131) % 256);
    showFile(write(QStringLiteral("data.bin"), binary));
    EXPECT_EQ(preview.shownKind(), FilePreviewContentKind::unavailable);
    EXPECT_TRUE(preview.unavailableTitle()->isVisible());
    EXPECT_EQ(preview.unavailableTitle()->text(), QStringLiteral("No Preview Available"));
    EXPECT_FALSE(preview.unavailableDetail()->isVisible());

    showFile(QUrl(QStringLiteral("https://example.com/page.html")));
    EXPECT_EQ(preview.shownKind(), FilePreviewContentKind::unavailable) << "nothing is fetched";

    // The header promises 30000 × 30000 pixels of 3 bytes, or 2.7 billion bytes, but only 64
    // follow. Such a picture gets the notice together with a detail line, which the binary file
    // above does not.
    QByteArray huge("P6\n30000 30000\n255\n");
    huge.append(QByteArray(64, '\x10'));
    showFile(write(QStringLiteral("huge.ppm"), huge));
    EXPECT_EQ(preview.shownKind(), FilePreviewContentKind::unavailable);
    EXPECT_TRUE(preview.unavailableDetail()->isVisible());
}

TEST_F(QuickLookPreviewTest, AFileReadForAnEarlierAddressIsNotShown)
{
    const QUrl first = write(QStringLiteral("first.txt"), "first");
    const QUrl second = write(QStringLiteral("second.txt"), "second");
    QSignalSpy shown(&preview, &QuickLookPreview::contentShown);
    preview.setUrl(first);
    // The second address is set before control returns to the event loop, so the first read is
    // overtaken while it is still under way.
    preview.setUrl(second);
    ASSERT_TRUE(shown.wait(hangGuardMilliseconds));
    EXPECT_FALSE(shown.wait(300)) << "the first file's read ends unseen";
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(preview.textView()->toPlainText(), QStringLiteral("second"));
}

TEST(ImagePreviewView, FitsAPictureWithoutEnlargingIt)
{
    // The small picture keeps its size and is centred: (400 − 100) ÷ 2 = 150 and (300 − 50) ÷ 2 =
    // 125. The large one is halved to 400 × 200, which leaves (300 − 200) ÷ 2 = 50 above it. An
    // empty picture gives an empty rectangle, with no ratio to work out.
    EXPECT_EQ(ImagePreviewView::placement({100, 50}, {400, 300}), QRectF(150, 125, 100, 50));
    EXPECT_EQ(ImagePreviewView::placement({800, 400}, {400, 300}), QRectF(0, 50, 400, 200));
    EXPECT_EQ(ImagePreviewView::placement({0, 0}, {400, 300}), QRectF());
}

} // namespace vosk::testing
