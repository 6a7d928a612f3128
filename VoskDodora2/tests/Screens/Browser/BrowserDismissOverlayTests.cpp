// The drag to close's overlay, offscreen: the geometry it hands the model and
// what it draws of the model's state.

#include "Screens/Browser/BrowserDismissOverlay.h"

#include "Core/Browser/BrowserDismissDrag.h"

#include "Support/ManualAnimationClock.h"
#include "Support/ManualFrameDriver.h"
#include "Support/ManualSchedule.h"
#include "Support/RecordingHaptics.h"

#include <QImage>
#include <QLineF>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using Phase = BrowserDismissDrag::Phase;

constexpr QRgb overlayBackground = qRgb(40, 120, 200);

// A window of 500 × 900 whose overlay sits at (20, 30), 400 × 800, over a
// plain overlayBackground of one colour.
class DismissOverlay : public ::testing::Test {
protected:
    DismissOverlay()
    {
        auto driver = std::make_unique<ManualFrameDriver>();
        frames = driver.get();
        drag = std::make_unique<BrowserDismissDrag>(std::move(driver), haptics, time.schedule());
        window.resize(500, 900);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(overlayBackground));
        window.setPalette(palette);
        below = new QPushButton(QStringLiteral("Below"), &window);
        below->setGeometry(20, 30, 400, 800);
        overlay = new BrowserDismissOverlay(*drag, 10, &window);
        overlay->setGeometry(20, 30, 400, 800);
        window.show();
    }

    // The window's pixels, in window coordinates.
    QImage picture() { return window.grab().toImage(); }

    // Pixels drawn with the button below hidden, so only the overlay differs
    // from the overlayBackground.
    QImage overlayPicture()
    {
        below->hide();
        QImage image = picture();
        below->show();
        return image;
    }

    // The share of the ring round the target (220, 734) that is drawn light.
    static double litShareOfRing(const QImage& image)
    {
        const int angles = 72;
        int lit = 0;
        for (int step = 0; step < angles; ++step) {
            const double angle = 2 * M_PI * step / angles;
            int brightest = 0;
            for (double radius = 44; radius <= 48; radius += 0.5) {
                const QPoint point = (QPointF(220, 734) + radius * QPointF(std::cos(angle), std::sin(angle))).toPoint();
                brightest = std::max(brightest, image.pixelColor(point).red());
            }
            lit += brightest > 110 ? 1 : 0;
        }
        return double(lit) / angles;
    }

    void frame()
    {
        now += 1.0 / 120;
        frames->frame(now - 1.0 / 120, now);
    }

    ManualAnimationClock clock;
    RecordingHaptics haptics;
    ManualSchedule time;
    ManualFrameDriver* frames = nullptr;
    std::unique_ptr<BrowserDismissDrag> drag;
    QWidget window;
    QPushButton* below = nullptr;
    BrowserDismissOverlay* overlay = nullptr;
    double now = 10;
};

TEST_F(DismissOverlay, HandsTheModelItsFrameAndPlacesTheTarget)
{
    EXPECT_EQ(drag->origin(), QPointF(20, 30));
    EXPECT_EQ(drag->size(), QSizeF(400, 800));
    EXPECT_EQ(drag->targetCenter(), QPointF(200, 800 - 10 - 86));
    overlay->setBottomClearance(50);
    EXPECT_EQ(drag->targetCenter(), QPointF(200, 800 - 50 - 86));
    overlay->resize(300, 600);
    EXPECT_EQ(drag->size(), QSizeF(300, 600));
    EXPECT_EQ(drag->targetCenter(), QPointF(150, 600 - 50 - 86));
}

TEST_F(DismissOverlay, ClicksPassThroughToTheViewsBelow)
{
    EXPECT_EQ(window.childAt(200, 400), below);
}

TEST_F(DismissOverlay, DrawsNothingWhileIdleWithTheTargetHidden)
{
    const QImage image = overlayPicture();
    for (QPoint point : {QPoint(220, 734), QPoint(220, 825), QPoint(400, 100)})
        EXPECT_EQ(image.pixel(point), overlayBackground) << point.x() << "," << point.y();
}

TEST_F(DismissOverlay, TheShownTargetDrawsShadeRingAndRedDisc)
{
    drag->showTarget();
    clock.advance(1s);
    const QImage image = overlayPicture();
    // The disc at the target's centre (220, 734 in the window) is red.
    const QColor disc = image.pixelColor(220, 734);
    EXPECT_GT(disc.red(), disc.blue() + 40);
    // The shade darkens the bottom edge, not the top.
    const QColor bottom = image.pixelColor(60, 825);
    EXPECT_LT(bottom.blue(), 150);
    EXPECT_EQ(image.pixel(60, 100), overlayBackground);
    // The ring is dashed while disarmed.
    const double lit = litShareOfRing(image);
    EXPECT_GT(lit, 0.2);
    EXPECT_LT(lit, 0.8);

    drag->hideTarget();
    clock.advance(1s);
    EXPECT_EQ(overlayPicture().pixel(220, 734), overlayBackground);
}

TEST_F(DismissOverlay, TheArmedRingIsSolid)
{
    drag->begin(false, nullptr, {390, 300}, 300, 120, 0);
    drag->setFinger(drag->targetCenter());
    drag->updateArming();
    ASSERT_TRUE(drag->isArmed());
    clock.advance(1s);
    EXPECT_GT(litShareOfRing(overlayPicture()), 0.95);
}

TEST_F(DismissOverlay, TheBubbleFollowsTheModelAndGoesWhenIdle)
{
    drag->begin(false, nullptr, {390, 300}, 300, 120, 0);
    // The finger far from the target, at (150, 300) in the window.
    drag->setFinger(QPointF(150, 300) - drag->origin());
    drag->updateArming();
    for (int count = 0; count < 240; ++count)
        frame();
    clock.advance(1s);
    const QPointF center = drag->center() + QPointF(20, 30);
    ASSERT_LT(QLineF(center, QPointF(150, 300)).length(), 1);
    EXPECT_NE(overlayPicture().pixel(center.toPoint()), overlayBackground);

    drag->cancel();
    clock.advance(1s);
    EXPECT_EQ(drag->phase(), Phase::idle);
    EXPECT_EQ(overlayPicture().pixel(center.toPoint()), overlayBackground);
}

TEST_F(DismissOverlay, ASwallowedBubbleIsNotDrawn)
{
    drag->begin(false, nullptr, {390, 300}, 300, 120, 0);
    drag->setFinger(drag->targetCenter());
    drag->updateArming();
    drag->end(drag->targetCenter() + drag->origin(), true);
    ASSERT_EQ(drag->phase(), Phase::dropping);
    for (int count = 0; count < 600 && drag->presence() > 0.001; ++count)
        frame();
    // Hidden target (the drop's wait) and a bubble of no presence: nothing shows.
    time.advance(240ms);
    clock.advance(1s);
    EXPECT_EQ(drag->phase(), Phase::dropping);
    EXPECT_EQ(overlayPicture().pixel(220, 734), overlayBackground);
}

} // namespace
} // namespace vosk::testing
