/*
 * Checks how a project's picture is fitted, zoomed, animated, refused and copied to a pictures
 * folder. The ImageZoomFit test covers the arithmetic alone, and the view tests then expect the
 * same numbers from a ZoomingImageView on screen. Folders supplies the files and a separate
 * destination, so saves stay inside the temporary directory. Loading is checked right after
 * construction, whereas saving and animation finish later and are awaited through the event loop.
 */
#include "Screens/FileDetail/ProjectFileImagePreviewView.h"

#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FileDetail/ImageZoomFit.h"
#include "Screens/FileDetail/ZoomingImageView.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_image_preview_view_tests {
namespace {

// Only guards against a hang.
constexpr int patience = 60000;

// Returns void because ASSERT_TRUE can only be used in a function that does. A failure leaves this
// helper alone, not its caller. The file is flushed and closed when it goes out of scope.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A 1 × 1 GIF that shows red, then blue, a tenth of a second each, forever.
QByteArray redThenBlueGif()
{
    return QByteArray::fromHex("474946383961" "01000100" "810000"       // header, 1 × 1, 4 colours
                               "ff0000" "0000ff" "000000" "000000"      // red, blue, black, black
                               "21ff0b" "4e45545343415045322e30" "03010000" "00" // loop forever
                               "21f904" "000a0000" "00" "2c" "00000000" "01000100" "00" "02024401" "00" // red
                               "21f904" "000a0000" "00" "2c" "00000000" "01000100" "00" "02024c01" "00" // blue
                               "3b");
}

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The pictures directory is named but not created, so a successful save also shows that the view
// makes its destination.
struct Folders {
    Folders()
    {
        base = *duzudevi::Paths::canonical(temporary.path());
        root = base + "/project";
        pictures = base + "/Pictures";
        QDir().mkpath(root);
        QDir().mkpath(base + "/outside");
        filled(QSize(100, 100), Qt::green).save(root + "/picture.png");
        filled(QSize(9000, 10), Qt::green).save(root + "/wide.png");
        // A valid picture, so a refusal in the tests cannot be put down to a file that fails to
        // decode.
        filled(QSize(4, 4), Qt::red).save(base + "/outside/secret.png");
        write(root + "/spinner.gif", redThenBlueGif());
        write(root + "/not-a-picture.png", "just some words\n");
        QFile::link(base + "/outside/secret.png", root + "/link-out.png");
    }

    QTemporaryDir temporary;
    QString base;
    QString root;
    QString pictures;
};

// One row of input and expected output. The insets are in the order of QMarginsF: left, top,
// right, bottom.
struct FitCase {
    QSizeF pixels;
    QSizeF bounds;
    double displayScale;
    double fit;
    QSizeF fitted;
    QMarginsF insets;
    double maximumZoom;
    bool sharp;
};

TEST(ImageZoomFit, FitsCentresAndBoundsTheZoomByThePicturesSize)
{
    // The fit is the smaller of the two side ratios. For 100 × 100 in 400 × 300 these are 4 and 3,
    // so the fit is 3, the fitted size 300 × 300, and the 100 left over in width is split into 50
    // on each side.
    const FitCase cases[] = {
        // A small picture is enlarged with hard pixel edges; four times is the least maximum.
        {{100, 100}, {400, 300}, 2, 3, {300, 300}, {50, 0, 50, 0}, 4, true},
        // A large one is reduced smoothly and may grow until a pixel covers two device pixels.
        {{4000, 3000}, {800, 600}, 2, 0.2, {800, 600}, {0, 0, 0, 0}, 5, false},
        // Same proportions: either ratio gives the same fit.
        {{200, 100}, {400, 200}, 1, 2, {400, 200}, {0, 0, 0, 0}, 4, true},
    };
    for (const FitCase& c : cases) {
        // The width identifies a failing row, so it should differ between rows.
        SCOPED_TRACE(c.pixels.width());
        const ImageZoomFit fit = ImageZoomFit::of(c.pixels, c.bounds, c.displayScale);
        EXPECT_DOUBLE_EQ(fit.fit, c.fit);
        EXPECT_EQ(fit.fittedSize, c.fitted);
        EXPECT_EQ(ImageZoomFit::centringInsets(c.bounds, fit.fittedSize), c.insets);
        // For the second row, a fit of 0.2 at display scale 2 gives a picture pixel 0.4 device
        // pixels, and reaching 2 takes a zoom of 2 / 0.4 = 5. The first row covers 6 already at
        // zoom 1, so the least maximum of 4 applies.
        EXPECT_DOUBLE_EQ(fit.maximumZoom, c.maximumZoom);
        EXPECT_EQ(fit.drawsPixelsSharp, c.sharp);
        EXPECT_EQ(fit.doubleClickZoom(), 3);
    }
    // The rectangle is the view's size divided by the zoom, 133.3 × 100, centred on the point: its
    // origin is 150 - 66.7 across and 150 - 50 down.
    EXPECT_EQ(ImageZoomFit::zoomRect({150, 150}, {400, 300}, 3), QRectF(QPointF(150 - 200.0 / 3, 100), QSizeF(400.0 / 3, 100)));
}

TEST(ProjectFileImagePreviewView, APictureFitsAndADoubleClickZoomsAroundThePointAndBack)
{
    Folders folders;
    ProjectFileImagePreviewView view(folders.root, folders.root + "/picture.png", folders.pictures);
    EXPECT_EQ(NavigationItem::of(&view)->title(), "picture.png");
    ZoomingImageView* image = view.imageView();
    ASSERT_NE(image, nullptr);
    view.resize(400, 300);
    view.show();
    ASSERT_EQ(image->size(), QSize(400, 300));
    EXPECT_EQ(image->imageRect(), QRectF(50, 0, 300, 300));

    // The click is given in view coordinates. Taking off the 50 of the left inset makes it (120,
    // 60) in the fitted picture, the point the zoom is centred on.
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(50 + 120, 60));
    EXPECT_DOUBLE_EQ(image->zoom(), 3);
    EXPECT_EQ(image->imageRect().size(), QSizeF(900, 900));
    // The view shows the picture's rectangle of a third of the view's size around the clicked
    // point (120, 60): its origin (120 - 400 / 6, 60 - 300 / 6) lands on the view's corner.
    EXPECT_EQ(image->imageRect().topLeft(), -QPointF(120 - 400.0 / 6, 60 - 300.0 / 6) * 3);

    // Once zoomed in, a double click returns to the fit, and the picture is centred again.
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_DOUBLE_EQ(image->zoom(), 1);
    EXPECT_EQ(image->imageRect(), QRectF(50, 0, 300, 300));

    // Barely zoomed counts as not zoomed: a double click zooms in.
    image->setZoom(1.005, QPointF(200, 150));
    QTest::mouseDClick(image, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_DOUBLE_EQ(image->zoom(), 3);

    // A new size refits at zoom 1.
    view.resize(200, 100);
    ASSERT_EQ(image->size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(image->zoom(), 1);
    // The new bounds of 200 × 100 give a fit of 1, so the picture is 100 × 100 with 50 free on
    // either side. Nothing of the earlier zoom or offset may remain.
    EXPECT_EQ(image->imageRect(), QRectF(50, 0, 100, 100));
}

TEST(ProjectFileImagePreviewView, AVeryLargePictureIsDecodedSmallerButFittedByItsOwnSize)
{
    Folders folders;
    ProjectFileImagePreviewView view(folders.root, folders.root + "/wide.png", folders.pictures);
    ASSERT_NE(view.imageView(), nullptr);
    // Only the decoded copy is limited. The size used for fitting stays that of the file, as the
    // next check shows; otherwise the picture's maximum zoom would be worked out from the reduced
    // copy.
    EXPECT_EQ(view.imageView()->image().width(), ZoomingImageView::maximumDecodedSide);
    EXPECT_EQ(view.imageView()->imagePixelSize(), QSize(9000, 10));
}

TEST(ProjectFileImagePreviewView, AnAnimatedPictureShowsItsFirstFrameAndThenPlays)
{
    Folders folders;
    ProjectFileImagePreviewView view(folders.root, folders.root + "/spinner.gif", folders.pictures);
    ZoomingImageView* image = view.imageView();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isAnimated());
    EXPECT_EQ(image->imagePixelSize(), QSize(1, 1));
    // Read before the test runs the event loop, so this is the first frame and not one the
    // animation has reached. Seeing blue and then red again below shows that it plays and starts
    // over.
    EXPECT_EQ(image->image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->image().pixelColor(0, 0) == QColor(Qt::blue); }, patience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->image().pixelColor(0, 0) == QColor(Qt::red); }, patience));
}

TEST(ProjectFileImagePreviewView, RefusesAFileOutsideTheProjectAndSaysWhenThereIsNoPicture)
{
    Folders folders;
    struct Case {
        QString file;
        QString title;
        QString description;
    };
    const QString refusal = "Refusing to read a file outside the project directory.";
    // The first three reach the same picture directly, by a link and by "..". The last of these
    // starts with the root as text, so comparing unresolved paths would let it in. The other two
    // lie inside the project and fail for lack of a picture, which has a title of its own.
    const Case cases[] = {
        {folders.base + "/outside/secret.png", "Could Not Read File", refusal},
        {folders.root + "/link-out.png", "Could Not Read File", refusal},
        {folders.root + "/../outside/secret.png", "Could Not Read File", refusal},
        {folders.root + "/not-a-picture.png", "Preview Unavailable", ""},
        {folders.root + "/gone.png", "Preview Unavailable", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ProjectFileImagePreviewView view(folders.root, c.file, folders.pictures);
        EXPECT_EQ(view.imageView(), nullptr);
        EXPECT_EQ(view.saveButton(), nullptr);
        ASSERT_NE(view.unavailableView(), nullptr);
        EXPECT_EQ(view.unavailableView()->titleLabel()->text(), c.title);
        EXPECT_EQ(view.unavailableView()->descriptionLabel()->text(), c.description);
    }
}

TEST(ProjectFileImagePreviewView, SaveToPicturesCopiesTheFileShowsSavedForAMomentAndNeverReplacesACopy)
{
    Folders folders;
    ProjectFileImagePreviewView view(folders.root, folders.root + "/picture.png", folders.pictures);
    ASSERT_NE(view.saveButton(), nullptr);
    EXPECT_EQ(view.saveButton()->fields().title, "Save to Pictures");
    // The spy is connected before the click so that no signal is missed.
    QSignalSpy saved(&view, &ProjectFileImagePreviewView::saved);

    // The state is read before the event loop runs again, so the button must show loading as soon
    // as it is clicked.
    view.saveButton()->click();
    EXPECT_TRUE(view.isSaving());
    EXPECT_TRUE(view.saveButton()->fields().isLoading);
    view.save(); // a second tap while saving starts nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.showsSaved(); }, patience)) << view.saveErrorMessage().value_or("").toStdString();
    EXPECT_EQ(view.saveButton()->fields().title, "Saved to Pictures");
    EXPECT_EQ(view.saveButton()->fields().systemImage, "checkmark");
    EXPECT_TRUE(view.saveButton()->fields().isDisabled);
    view.save(); // nor does one while it shows "Saved"
    // The "Saved" state ends by itself. The wait must come before the next save, which would be
    // ignored while that state lasts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.showsSaved(); }, patience));
    EXPECT_FALSE(view.isSaving());
    EXPECT_EQ(view.saveButton()->fields().title, "Save to Pictures");
    // One save out of three requests: the calls made while saving and while "Saved" was showing
    // were dropped, not queued.
    EXPECT_EQ(view.savedCount(), 1);
    ASSERT_EQ(saved.count(), 1);
    const QString first = folders.pictures + "/picture.png";
    EXPECT_EQ(saved.at(0).at(0).toString(), first);

    view.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.count() == 2; }, patience));
    // The name is taken by now, so the copy gets a number before its suffix. Both copies are read
    // only after this second save, which also shows that the first one was left as it was.
    EXPECT_EQ(saved.at(1).at(0).toString(), folders.pictures + "/picture 2.png");
    QFile original(folders.root + "/picture.png");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    for (const QString& copy : {first, folders.pictures + "/picture 2.png"}) {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Equal bytes mean that the file was copied as it is, not decoded and encoded again.
        EXPECT_EQ(file.readAll(), bytes);
    }
}

TEST(ProjectFileImagePreviewView, AFailedSaveIsToldInAnAlertAndLeavesTheButtonUsable)
{
    Folders folders;
    // A regular file cannot contain a directory, so creating the destination below it is bound to
    // fail.
    write(folders.base + "/taken", "a file where the folder would go\n");
    ProjectFileImagePreviewView view(folders.root, folders.root + "/picture.png", folders.base + "/taken/Pictures");
    view.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.errorAlert() != nullptr; }, patience));
    EXPECT_FALSE(view.isSaving());
    EXPECT_FALSE(view.showsSaved());
    EXPECT_FALSE(view.saveButton()->fields().isLoading);
    EXPECT_EQ(view.errorAlert()->windowTitle(), "Couldn’t Save to Pictures");
    ASSERT_TRUE(view.saveErrorMessage().has_value());
    EXPECT_EQ(view.errorAlert()->text(), *view.saveErrorMessage());
    // Dismissing the alert must clear the stored message at once. The alert is not touched after
    // this, as it may be gone.
    view.errorAlert()->reject();
    EXPECT_FALSE(view.saveErrorMessage().has_value());
    EXPECT_EQ(view.savedCount(), 0);
}

} // namespace
} // namespace vosk::project_file_image_preview_view_tests
