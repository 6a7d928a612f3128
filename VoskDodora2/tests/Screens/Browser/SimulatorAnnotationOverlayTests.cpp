/*
 * Draws on the annotation overlay with the mouse and checks both the strokes it stores and the
 * pixels it paints. The overlay reads and writes its strokes through two functions that lead to a
 * list in the fixture, so a test sees each write. Points are stored as fractions of the surface,
 * and the painter scales them back up when it draws. The last tests call the painter directly,
 * without a widget.
 */
#include "Screens/Browser/SimulatorAnnotationOverlay.h"

#include "Screens/Browser/SimulatorAnnotationPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// Accepts any strong red, not one exact shade. The alpha limit leaves out edge pixels that the pen
// covers only in part.
bool isInk(const QImage& image, int x, int y)
{
    const QColor color = image.pixelColor(x, y);
    return color.alpha() > 200 && color.red() > 200 && color.green() < 120;
}

bool isClear(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).alpha() == 0;
}

// An overlay of 1000 × 800 bound to strokes the test holds; the pen is
// 7.2 wide there.
class SimulatorAnnotationOverlayTest : public ::testing::Test {
protected:
    SimulatorAnnotationOverlayTest()
    {
        m_overlay = new SimulatorAnnotationOverlay(
            {[this] { return m_strokes; },
             [this](const QList<SimulatorAnnotationStroke>& strokes) {
                 m_strokes = strokes;
                 ++m_writes;
             }},
            &m_window);
        m_window.resize(1000, 800);
        m_overlay->setGeometry(m_window.rect());
        m_window.show();
        // `ASSERT_TRUE` returns from its function and cannot be used in a constructor, so a window
        // that fails to appear is only reported here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QImage drawn() const
    {
        QImage image(m_overlay->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background that is drawn by default. Untouched
        // pixels stay transparent, which `isClear` relies on.
        m_overlay->render(&image, {}, {}, QWidget::RenderFlags());
        return image;
    }

    // Needs at least one point. The list is taken by value because the first point is removed for
    // the press. The last point is sent twice, by move and release, yet is stored once.
    void drag(QList<QPoint> points)
    {
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, points.takeFirst());
        for (const QPoint& point : points)
            QTest::mouseMove(m_overlay, point);
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, points.isEmpty() ? QPoint() : points.last());
    }

    QWidget m_window;
    SimulatorAnnotationOverlay* m_overlay = nullptr;
    QList<SimulatorAnnotationStroke> m_strokes;
    int m_writes = 0;
};

TEST_F(SimulatorAnnotationOverlayTest, ATapDrawsADiscOfThePensWidth)
{
    QTest::mouseClick(m_overlay, Qt::LeftButton, {}, QPoint(500, 400));
    ASSERT_EQ(m_strokes.size(), 1);
    // 500 of 1000 across and 400 of 800 down.
    EXPECT_EQ(m_strokes[0].points, QList<QPointF>{QPointF(0.5, 0.5)});
    EXPECT_FALSE(m_overlay->currentStrokeID()) << "the release ends the stroke";

    const QImage image = drawn();
    EXPECT_TRUE(isInk(image, 500, 400));
    EXPECT_TRUE(isInk(image, 502, 400)) << "inside the radius of 3.6";
    EXPECT_TRUE(isClear(image, 505, 400)) << "outside it";
    EXPECT_TRUE(isClear(image, 500, 405));
}

TEST_F(SimulatorAnnotationOverlayTest, ADragDrawsOneRoundCappedLine)
{
    drag({QPoint(100, 100), QPoint(200, 100), QPoint(300, 100)});
    ASSERT_EQ(m_strokes.size(), 1);
    // Each axis is divided by its own side: 100 / 1000 = 0.1 across, but 100 / 800 = 0.125 down.
    EXPECT_EQ(m_strokes[0].points, (QList<QPointF>{QPointF(0.1, 0.125), QPointF(0.2, 0.125), QPointF(0.3, 0.125)}));

    const QImage image = drawn();
    EXPECT_TRUE(isInk(image, 250, 100));
    EXPECT_TRUE(isInk(image, 250, 102));
    EXPECT_TRUE(isClear(image, 250, 106));
    EXPECT_TRUE(isInk(image, 98, 100)) << "the round cap reaches past the first point";
    // The pixel lies about 4 left of the first point and 3 below it, some 5 away and so beyond the
    // radius of 3.6. A square cap would have touched it.
    EXPECT_TRUE(isClear(image, 96, 103)) << "round, not square";
    EXPECT_TRUE(isClear(image, 306, 100));
}

TEST_F(SimulatorAnnotationOverlayTest, AFingerAtRestWritesNothing)
{
    QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(400, 400));
    // Counted after the press, which has already written the first point.
    const int writes = m_writes;
    QTest::mouseMove(m_overlay, QPoint(401, 400));
    EXPECT_EQ(m_writes, writes) << "0.001 across is under the step";
    QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(401, 400));
    ASSERT_EQ(m_strokes.size(), 1);
    EXPECT_EQ(m_strokes[0].points.size(), 1);
}

TEST(SimulatorAnnotationPainterTest, ThePenIsAHundredthOfTheShorterSideAndNeverUnder4)
{
    // The width is 0.009 of the shorter side: 800 gives 7.2 and 600 gives 5.4. For 300 that would
    // be 2.7, so the floor of 4 applies, as it does for an empty surface.
    EXPECT_DOUBLE_EQ(SimulatorAnnotationPainter::strokeWidth(QSizeF(1000, 800)), 7.2);
    EXPECT_DOUBLE_EQ(SimulatorAnnotationPainter::strokeWidth(QSizeF(600, 2000)), 5.4);
    EXPECT_DOUBLE_EQ(SimulatorAnnotationPainter::strokeWidth(QSizeF(300, 300)), 4);
    EXPECT_DOUBLE_EQ(SimulatorAnnotationPainter::strokeWidth(QSizeF(0, 0)), 4);
}

TEST(SimulatorAnnotationPainterTest, StrokesAreMeasuredAgainstTheSurface)
{
    // The same stroke over a picture four times as large lands on the same spot.
    const QList<SimulatorAnnotationStroke> strokes{{QUuid::createUuid(), {QPointF(0.25, 0.5)}}};
    QImage picture(400, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    SimulatorAnnotationPainter::paint(painter, strokes, picture.size(), Qt::red);
    painter.end();
    // 0.25 × 400 and 0.5 × 200 put the single point at (100, 100).
    EXPECT_TRUE(isInk(picture, 100, 100));
    EXPECT_TRUE(isClear(picture, 300, 100));
}

} // namespace
} // namespace vosk
