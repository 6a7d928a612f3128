#include "Screens/WorkspaceRuntime/AnnotatedPicture.h"

#include "Screens/Browser/SimulatorAnnotationPainter.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::annotated_picture_tests {
namespace {

const QColor ink(255, 59, 48);
const QColor paper(10, 120, 200);

QImage paperOf(QSize size, double scale = 1, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(size, format);
    picture.fill(paper);
    picture.setDevicePixelRatio(scale);
    return picture;
}

SimulatorAnnotationStroke stroke(QList<QPointF> points)
{
    return {QUuid::createUuid(), std::move(points)};
}

bool isInk(const QImage& picture, int x, int y)
{
    const QColor color = picture.pixelColor(x, y);
    return color.red() > 230 && color.green() < 90 && color.blue() < 90;
}

bool isPaper(const QImage& picture, int x, int y)
{
    return picture.pixelColor(x, y) == paper;
}

TEST(AnnotatedPicture, WithoutStrokesThePictureItselfComesBack)
{
    const QImage picture = paperOf({40, 30});
    const QImage drawn = AnnotatedPicture::drawAnnotation(picture, {}, ink);
    EXPECT_EQ(drawn.cacheKey(), picture.cacheKey());
}

TEST(AnnotatedPicture, ALineAndATapAreBurntInWhereTheyWereDrawn)
{
    // 200 × 100: the pen is 4 wide. A line across the top half at y = 25,
    // from x = 20 to x = 100, and a tap at (150, 75). A picture in the
    // painter's own format shares its pixels with the copy until drawn on.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(int(format));
        const QImage picture = paperOf({200, 100}, 1, format);
        const QList<SimulatorAnnotationStroke> strokes{
            stroke({QPointF(0.1, 0.25), QPointF(0.5, 0.25)}), stroke({QPointF(0.75, 0.75)}), stroke({})};
        const QImage drawn = AnnotatedPicture::drawAnnotation(picture, strokes, ink);

        EXPECT_EQ(drawn.size(), picture.size());
        EXPECT_FALSE(drawn.isNull());
        EXPECT_TRUE(drawn.hasAlphaChannel());
        for (int x : {20, 60, 100})
            EXPECT_TRUE(isInk(drawn, x, 25)) << x;
        EXPECT_TRUE(isInk(drawn, 150, 75));
        EXPECT_TRUE(isPaper(drawn, 60, 30));
        EXPECT_TRUE(isPaper(drawn, 110, 25));
        EXPECT_TRUE(isPaper(drawn, 150, 80));
        EXPECT_TRUE(isPaper(drawn, 10, 90));
        // The original picture is left as it was.
        EXPECT_TRUE(isPaper(picture, 60, 25));
    }
}

TEST(AnnotatedPicture, ThePenIsMeasuredInPointsOfAScaledPicture)
{
    // 1600 × 1000 pixels at scale 2 is 800 × 500 points: a pen of 4.5
    // points, 9 pixels. A stroke along y = 0.5 covers rows 496 to 504.
    const QImage picture = paperOf({1600, 1000}, 2);
    const QImage drawn =
        AnnotatedPicture::drawAnnotation(picture, {stroke({QPointF(0.25, 0.5), QPointF(0.75, 0.5)})}, ink);
    EXPECT_EQ(drawn.size(), picture.size());
    EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), 2);
    EXPECT_TRUE(isInk(drawn, 800, 497));
    EXPECT_TRUE(isInk(drawn, 800, 503));
    EXPECT_TRUE(isPaper(drawn, 800, 507));
    EXPECT_TRUE(isPaper(drawn, 800, 493));
    EXPECT_TRUE(isInk(drawn, 401, 500));
    EXPECT_TRUE(isPaper(drawn, 385, 500));
}

TEST(AnnotatedPicture, TheWorkerDrawsTheSamePicture)
{
    const QImage picture = paperOf({200, 100});
    const QList<SimulatorAnnotationStroke> strokes{stroke({QPointF(0.1, 0.25), QPointF(0.5, 0.25)})};
    std::optional<QImage> drawn;
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    auto task = [&]() -> QCoro::Task<> {
        drawn = co_await AnnotatedPicture::drawAnnotationInBackground(picture, strokes, ink);
        loop.quit();
    };
    QCoro::Task<> running = task();
    if (!drawn)
        loop.exec();
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(*drawn, AnnotatedPicture::drawAnnotation(picture, strokes, ink));
}

TEST(AnnotatedPicture, CrossingStrokesShowAsIfDrawnOneAfterAnotherOnThePicture)
{
    // More strokes than cores, crossing each other and the picture's edge,
    // on a scaled picture: the pixels of a plain painter drawing them in
    // turn over the picture.
    const QImage picture = paperOf({900, 700}, 2, QImage::Format_ARGB32_Premultiplied);
    QList<SimulatorAnnotationStroke> strokes;
    for (int index = 0; index < 40; ++index) {
        QList<QPointF> points;
        for (int step = 0; step < 30; ++step)
            points.append(QPointF(-0.05 + 0.037 * step + 0.013 * index, 0.07 + 0.021 * index + 0.004 * (step % 7)));
        strokes.append(stroke(points));
    }
    strokes.append(stroke({QPointF(0.33, 0.41)}));

    QImage expected = picture.copy();
    QPainter painter(&expected);
    SimulatorAnnotationPainter::paint(painter, strokes, picture.deviceIndependentSize(), ink);
    painter.end();

    EXPECT_EQ(AnnotatedPicture::drawAnnotation(picture, strokes, ink), expected);
}

} // namespace
} // namespace vosk::annotated_picture_tests
