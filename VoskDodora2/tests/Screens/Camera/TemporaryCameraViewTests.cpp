/*
 * Runs the camera sheet against a scripted camera and checks its buttons, its messages and the
 * colours it paints. Each test fills in the script first, then opens the sheet, which builds the
 * controller and the view around a fake backend sharing that script. The camera's work reaches the
 * view only after `settle`, so tests call it between an action and the checks on its outcome. The
 * same script lets them count captures and starts, and see the backend go.
 */
#include "Screens/Camera/CameraShutterButton.h"
#include "Screens/Camera/CaptureSheetButton.h"
#include "Core/Camera/TemporaryCameraController.h"
#include "Screens/Camera/TemporaryCameraView.h"

#include "Core/Camera/FakeCameraBackend.h"
#include "Support/PinnedFont.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using TemporaryCameraControllerState = TemporaryCameraController::State;
using testing::FakeCameraBackend;
using testing::FakeCameraScript;

constexpr QSize sheetSize(480, 320);

// The view is declared last and so destroyed first, while the list its attach callback writes to
// still exists.
struct Sheet {
    std::shared_ptr<FakeCameraScript> script = std::make_shared<FakeCameraScript>();
    std::vector<QImage> attached;
    std::unique_ptr<TemporaryCameraView> view;

    // Waits for the camera to start unless the test holds its set-up.
    void open(bool waitForCamera = true)
    {
        // The factory keeps its own share of the script, so the test can still read the script
        // after the backend has been destroyed.
        auto camera = std::make_unique<TemporaryCameraController>(
            [script = script] { return std::make_unique<FakeCameraBackend>(script); });
        view = std::make_unique<TemporaryCameraView>([this](const QImage& image) { attached.push_back(image); },
                                                     std::move(camera));
        view->resize(sheetSize);
        view->show();
        if (waitForCamera)
            settle();
        else
            QCoreApplication::processEvents();
    }

    // Waits for the camera's own work first, then lets the event loop deliver the results to the
    // view. The second pass picks up what the first may have left posted.
    void settle()
    {
        view->camera().waitForSessionWork();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QImage screenshot() const { return view->grab().toImage(); }
};

QColor at(const QImage& image, QPoint point)
{
    return image.pixelColor(point);
}

// The centre of the shutter disc, 12 points above the bottom edge.
QPoint shutterCentre()
{
    // The disc has a radius of 37, so on this sheet the centre is at (240, 320 - 12 - 37) = (240,
    // 271).
    return {sheetSize.width() / 2, sheetSize.height() - 12 - 37};
}

// Looks for at least one light pixel, since the exact shape of text or of a turning spinner cannot
// be foretold. The area must lie within the image.
bool hasWhitish(const QImage& image, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() > 200)
                return true;
    return false;
}

TEST(TemporaryCameraViewTests, TheSpinnerShowsAloneWhileTheCameraStarts)
{
    testing::PinnedFont font;
    Sheet sheet;
    sheet.script->configureGateOpen = false;
    // `settle` would wait for a set-up that the closed gate is holding back, so the sheet is
    // opened without it.
    sheet.open(false);
    EXPECT_EQ(sheet.view->camera().state(), TemporaryCameraControllerState::Configuring);
    EXPECT_FALSE(sheet.view->shutterButton()->isVisible());
    EXPECT_FALSE(sheet.view->retakeButton()->isVisible());
    EXPECT_FALSE(sheet.view->attachButton()->isVisible());
    const QImage shot = sheet.screenshot();
    EXPECT_EQ(at(shot, {5, 5}), QColor(Qt::black));
    // Black at the shutter's centre shows that the shutter is not painted, beyond its button being
    // hidden.
    EXPECT_EQ(at(shot, shutterCentre()), QColor(Qt::black));
    // The white spinner turns around the centre.
    EXPECT_TRUE(hasWhitish(shot, QRect(QPoint(240 - 18, 160 - 18), QSize(36, 36))));
    // Lets the held set-up finish before the sheet is destroyed at the end of the test.
    sheet.script->openConfigureGate();
    sheet.settle();
}

TEST(TemporaryCameraViewTests, TheLivePictureFillsTheSheetUnderTheShutter)
{
    testing::PinnedFont font;
    Sheet sheet;
    // A tall picture on a wide sheet is cropped, never letterboxed.
    sheet.script->liveFrame = testing::solidFrame(QSize(90, 160), QColor(200, 0, 0));
    sheet.open();
    ASSERT_EQ(sheet.view->camera().state(), TemporaryCameraControllerState::Ready);
    EXPECT_TRUE(sheet.view->shutterButton()->isVisible());
    EXPECT_FALSE(sheet.view->attachButton()->isVisible());
    EXPECT_EQ(sheet.view->shutterButton()->accessibleName(), "Take photo");
    const QImage shot = sheet.screenshot();
    // To fill 480 across, the picture of 90 × 160 grows to about 853 high and loses its top and
    // bottom. Fitted whole it would be only 180 wide, and both of these points would be black.
    EXPECT_EQ(at(shot, {2, 160}), QColor(200, 0, 0));
    EXPECT_EQ(at(shot, {477, 5}), QColor(200, 0, 0));
    EXPECT_EQ(at(shot, shutterCentre() + QPoint(0, 10)), QColor(Qt::white));
}

TEST(TemporaryCameraViewTests, ThePressedShutterDimsAndIgnoresPressesUntilThePhotoComes)
{
    testing::PinnedFont font;
    Sheet sheet;
    sheet.script->liveFrame = testing::solidFrame(QSize(160, 90), QColor(200, 0, 0));
    sheet.script->holdsPhotos = true;
    sheet.open();
    QTest::mouseClick(sheet.view->shutterButton(), Qt::LeftButton);
    // The second click comes before any photo is delivered and must not lead to a second capture.
    QTest::mouseClick(sheet.view->shutterButton(), Qt::LeftButton);
    sheet.settle();
    EXPECT_EQ(sheet.script->captures.size(), 1u);
    EXPECT_FALSE(sheet.view->shutterButton()->isEnabled());
    // White at 0.55 over the red picture.
    const QColor dimmed = at(sheet.screenshot(), shutterCentre() + QPoint(0, 10));
    // Red is 0.55 × 255 + 0.45 × 200, about 230. The picture has no green, so green comes from the
    // white alone, about 140. The tolerance of 3 covers rounding.
    EXPECT_NEAR(dimmed.red(), 0.55 * 255 + 0.45 * 200, 3);
    EXPECT_NEAR(dimmed.green(), 0.55 * 255, 3);

    QImage photo(60, 200, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 220));
    // Hands over the photo for the capture held back so far, and only now may the sheet change
    // from live picture to photo.
    sheet.script->deliverHeldPhotos(photo);
    sheet.settle();
    EXPECT_FALSE(sheet.view->shutterButton()->isVisible());
    EXPECT_TRUE(sheet.view->retakeButton()->isVisible());
    EXPECT_TRUE(sheet.view->attachButton()->isVisible());
    EXPECT_EQ(sheet.view->retakeButton()->text(), "retake");
    EXPECT_EQ(sheet.view->attachButton()->text(), "attach");

    // The tall photo is letterboxed on black, whole.
    const QImage shot = sheet.screenshot();
    // Even at the sheet's full height of 320 a photo of 60 × 200 is only 96 wide, from x 192 to
    // 288. The middle is therefore photo, while x 30 and x 450 are bars.
    EXPECT_EQ(at(shot, {240, 140}), QColor(0, 0, 220));
    EXPECT_EQ(at(shot, {30, 140}), QColor(Qt::black));
    EXPECT_EQ(at(shot, {450, 140}), QColor(Qt::black));
}

TEST(TemporaryCameraViewTests, AttachHandsOverThePhotoEachTimeAndRetakeGoesBackToTheLivePicture)
{
    testing::PinnedFont font;
    Sheet sheet;
    sheet.script->liveFrame = testing::solidFrame(QSize(160, 90), QColor(0, 150, 0));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::yellow);
    sheet.script->photo = photo;
    sheet.open();
    QTest::mouseClick(sheet.view->shutterButton(), Qt::LeftButton);
    sheet.settle();
    ASSERT_TRUE(sheet.view->attachButton()->isVisible());
    QTest::mouseClick(sheet.view->attachButton(), Qt::LeftButton);
    // Attaching neither closes the sheet nor uses up the photo, so a second click hands over the
    // same picture again.
    QTest::mouseClick(sheet.view->attachButton(), Qt::LeftButton);
    ASSERT_EQ(sheet.attached.size(), 2u);
    EXPECT_EQ(sheet.attached[0], photo);
    EXPECT_EQ(sheet.attached[1], photo);

    QTest::mouseClick(sheet.view->retakeButton(), Qt::LeftButton);
    // Checked without `settle`: going back to the live picture does not wait for the camera.
    EXPECT_FALSE(sheet.view->attachButton()->isVisible());
    EXPECT_TRUE(sheet.view->shutterButton()->isVisible());
    EXPECT_EQ(at(sheet.screenshot(), {5, 160}), QColor(0, 150, 0));
    sheet.settle();
    // The count stays at 1 because retaking carries on with the session already started.
    EXPECT_EQ(sheet.script->startCount, 1);
}

TEST(TemporaryCameraViewTests, EachFinalStateShowsItsMessageAndNoControls)
{
    testing::PinnedFont font;
    struct Case {
        CameraBackend::Setup setup;
        QString title;
        QString message;
    };
    // Two of the outcomes share a title and differ only in the message, so both texts are
    // compared.
    const Case cases[] = {
        {CameraBackend::Setup::CannotOpen, "camera access is off",
         "Allow camera access in your system settings to take a photo."},
        {CameraBackend::Setup::NoCamera, "camera unavailable", "This computer does not have an available camera."},
        {CameraBackend::Setup::Failed, "camera unavailable", "Tarnwick could not start the camera."},
    };
    for (const Case& c : cases) {
        // Names the case in any failure, as all of them run through the same checks.
        SCOPED_TRACE(c.title.toStdString());
        Sheet sheet;
        sheet.script->setup = c.setup;
        sheet.open();
        QStringList texts;
        // Gathers every visible label that has text, so an extra or leftover message fails as well
        // as a missing one. The comparison also fixes the order, title before message.
        for (QLabel* label : sheet.view->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                texts << label->text();
            }
        }
        EXPECT_EQ(texts, QStringList({c.title, c.message}));
        EXPECT_FALSE(sheet.view->shutterButton()->isVisible());
        EXPECT_FALSE(sheet.view->attachButton()->isVisible());
        const QImage shot = sheet.screenshot();
        EXPECT_EQ(at(shot, {5, 5}), QColor(Qt::black));
        // The text's exact place depends on the layout, so light pixels are looked for in a band
        // across the middle, y 100 to 219.
        EXPECT_TRUE(hasWhitish(shot, QRect(QPoint(0, 100), QSize(480, 120))));
    }
}

TEST(TemporaryCameraViewTests, HidingTheSheetStopsTheCameraAndClosingItReleasesTheDevice)
{
    Sheet sheet;
    sheet.open();
    ASSERT_TRUE(sheet.script->isRunning);
    sheet.view->hide();
    // The stop is camera work too, so `isRunning` is read only after waiting for it.
    sheet.settle();
    EXPECT_FALSE(sheet.script->isRunning);
    // Shown again, the same sheet does not start the camera again.
    sheet.view->show();
    sheet.settle();
    EXPECT_EQ(sheet.script->startCount, 1);
    sheet.view.reset();
    // Read straight after the reset, with no `settle` between: the backend must be gone by the
    // time the view's destruction returns.
    EXPECT_TRUE(sheet.script->isDestroyed);
}

} // namespace
} // namespace vosk
