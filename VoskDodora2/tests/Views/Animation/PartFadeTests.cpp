// Parts that come and go by fading, drawn in a real window.

#include "Views/Animation/PartFade.h"

#include "Support/ManualAnimationClock.h"
#include "Support/WindowPixels.h"

#include <QApplication>
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

// Gives a factory, not an animation: each call makes a new one owned by the parent it is given. A
// run of 1000 ms lets the milliseconds advanced be read as thousandths of the way.
Transition::Animation overASecond(QEasingCurve::Type curve)
{
    return [curve](QObject* parent) {
        auto* animation = new QVariantAnimation(parent);
        animation->setDuration(1000);
        animation->setEasingCurve(curve);
        return animation;
    };
}

// A black square on white.
QWidget* blackSquare(QWidget* parent)
{
    auto* square = new QWidget(parent);
    square->setGeometry(20, 20, 40, 40);
    // A plain child widget paints no background of its own without this, and the square would not
    // be seen.
    square->setAutoFillBackground(true);
    QPalette black = square->palette();
    black.setColor(QPalette::Window, Qt::black);
    square->setPalette(black);
    return square;
}

TEST(PartFadeTest, APartFadingInsideAPartThatOvershootsFullOpacityShowsAtItsOwnOpacity)
{
    vosk::testing::ManualAnimationClock clock;
    QWidget window;
    window.resize(100, 100);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    auto* outer = new QWidget(&window);
    outer->setGeometry(window.rect());
    QWidget* inner = blackSquare(outer);
    window.show();
    QApplication::processEvents();

    // A spring swings past 1 before it rests there; the part inside it comes later.
    PartFade::in(outer, overASecond(QEasingCurve::OutBack));
    // OutBack stands near 1.09 after 500 ms and still near 1.06 after 750 ms, so the outer part is
    // past full opacity both when the inner fade starts and when it is measured.
    clock.advance(500ms);
    PartFade::in(inner, overASecond(QEasingCurve::Linear));
    clock.advance(250ms);
    QApplication::processEvents();

    // Black at a quarter opacity over white gives about 255 × 0.75 = 191, between the bounds of
    // about 166 and 217. The rectangle lies 10 pixels inside the square, away from its edges.
    const int grey = vosk::testing::darkestIn(window, QRect(30, 30, 20, 20));
    EXPECT_GT(grey, 255 * 0.65) << "a quarter of the way in";
    EXPECT_LT(grey, 255 * 0.85) << "the fading part is drawn";
}

} // namespace
