/*
 * Checks that DishBottleEffect, which may keep a drawn bottle between frames, never shows a stale
 * one. A small window holds one coloured square under the effect and is rendered to an image after
 * each change. Every changed image is compared with that of a fresh window, which has nothing
 * kept.
 */
#include "Screens/NoltFlavorPicker/DishBottleEffect.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// A stand-in for a bottle: one colour, which the test changes.
class PaintedSquare final : public QWidget {
public:
    using QWidget::QWidget;

    void setColour(const QColor& colour)
    {
        // Without update() the effect would not learn that its source has changed.
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Leaves a transparent rim of 4 pixels around the colour.
        painter.fillRect(rect().adjusted(4, 4, -4, -4), m_colour);
    }

private:
    QColor m_colour = Qt::red;
};

// A window with one square under a back bottle's look.
struct Backdrop {
    Backdrop(const QColor& colour, double darkening)
    {
        window.resize(90, 90);
        square->setGeometry(25, 25, 40, 40);
        square->setColour(colour);
        square->setGraphicsEffect(look);
        look->setLook(3, darkening, 0.9);
        window.show();
    }

    QImage rendered()
    {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window.render(&image);
        return image;
    }

    // Order matters: square needs the window as its parent, and look needs the square. Qt's
    // ownership then deletes both with the window.
    QWidget window;
    PaintedSquare* square = new PaintedSquare(&window);
    DishBottleEffect* look = new DishBottleEffect(square);
};

TEST(DishBottleEffectTest, ABottleKeptBetweenFramesIsDrawnAnewWhenItOrItsLookChanges)
{
    Backdrop dish(Qt::red, 0.3);
    const QImage red = dish.rendered();
    EXPECT_EQ(dish.rendered(), red) << "the same bottle under the same look";

    dish.square->setColour(Qt::blue);
    const QImage blue = dish.rendered();
    EXPECT_NE(blue, red);
    EXPECT_EQ(blue, Backdrop(Qt::blue, 0.3).rendered()) << "as a look that never kept a bottle draws it";

    // Only the darkening differs from the look before, while the square stays untouched.
    dish.look->setLook(3, 0.6, 0.9);
    const QImage darker = dish.rendered();
    EXPECT_NE(darker, blue);
    EXPECT_EQ(darker, Backdrop(Qt::blue, 0.6).rendered());
}

} // namespace
} // namespace vosk
