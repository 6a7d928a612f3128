/*
 * Puts an annotation layer over a stroke store in a 400 × 300 window and drives it with made-up
 * mouse events. A test starts with show(), which builds the layer in the wanted mode and waits
 * until the window is exposed. It then looks at both ends of the path: the surface that takes the
 * clicks and the strokes that arrive in the store.
 */
#include "Screens/Browser/BrowserAnnotationLayer.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Screens/Browser/SimulatorAnnotationOverlay.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

class BrowserAnnotationLayerTest : public ::testing::Test {
protected:
    BrowserAnnotationLayer& show(bool isAnnotationMode)
    {
        m_layer = new BrowserAnnotationLayer(&m_annotation, isAnnotationMode, &m_window);
        m_window.resize(400, 300);
        m_layer->setGeometry(m_window.rect());
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        return *m_layer;
    }

    BrowserAnnotation m_annotation;
    QWidget m_window;
    // Owned by m_window, its Qt parent. The window is declared after m_annotation, so it takes the
    // layer down before the store the layer points to.
    BrowserAnnotationLayer* m_layer = nullptr;
};

TEST_F(BrowserAnnotationLayerTest, OffItNeitherDrawsNorTakesClicks)
{
    auto& layer = show(false);
    EXPECT_EQ(layer.surface(), nullptr);
    EXPECT_TRUE(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(m_window.childAt(200, 150), nullptr) << "a click goes through to what lies below";
}

TEST_F(BrowserAnnotationLayerTest, ATapWhileAnnotatingInksTheStore)
{
    auto& layer = show(true);
    ASSERT_NE(layer.surface(), nullptr);
    EXPECT_EQ(m_window.childAt(200, 150), layer.surface());
    QTest::mouseClick(layer.surface(), Qt::LeftButton, {}, QPoint(100, 150));
    ASSERT_EQ(m_annotation.strokes().size(), 1);
    // Points are kept as shares of the layer's size: 100 / 400 = 0.25 and 150 / 300 = 0.5.
    EXPECT_EQ(m_annotation.strokes()[0].points, QList<QPointF>{QPointF(0.25, 0.5)});
    EXPECT_TRUE(m_annotation.hasInk());
}

TEST_F(BrowserAnnotationLayerTest, LeavingTheModeKeepsTheStrokes)
{
    auto& layer = show(true);
    QTest::mouseClick(layer.surface(), Qt::LeftButton, {}, QPoint(100, 150));
    layer.setAnnotationMode(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(layer.surface(), nullptr);
    EXPECT_TRUE(layer.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(m_annotation.strokes().size(), 1);
}

TEST_F(BrowserAnnotationLayerTest, StrokesClearedMidDragStartANewStroke)
{
    auto& layer = show(true);
    QTest::mousePress(layer.surface(), Qt::LeftButton, {}, QPoint(100, 100));
    const QUuid first = m_annotation.strokes().at(0).id;
    // Empties the store while the button is still down, so the next move finds no stroke to
    // extend.
    m_annotation.setStrokes({});
    QTest::mouseMove(layer.surface(), QPoint(200, 100));
    QTest::mouseRelease(layer.surface(), Qt::LeftButton, {}, QPoint(200, 100));
    ASSERT_EQ(m_annotation.strokes().size(), 1);
    EXPECT_NE(m_annotation.strokes()[0].id, first);
    // The new stroke has just the moved-to point, 200 / 400 and 100 / 300; the release at the same
    // place adds none.
    EXPECT_EQ(m_annotation.strokes()[0].points, QList<QPointF>{QPointF(0.5, 1.0 / 3)});
}

} // namespace
} // namespace vosk
