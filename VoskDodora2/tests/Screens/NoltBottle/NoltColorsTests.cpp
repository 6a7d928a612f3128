/*
 * Compares colour mixes made in OKLab with known results, channel by channel, and checks that
 * opacity takes a plain linear path instead. The colours go in as shares from 0 to 1 and are
 * compared on a scale of 0 to 255.
 */
#include "Screens/NoltBottle/NoltColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vosk {
namespace {

struct PerceptualMix {
    const char* name;
    QColor from;
    QColor to;
    double fraction;
    // 0…255 per channel, as OKLab gives them.
    double red;
    double green;
    double blue;
};

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// Black and white show the difference from mixing sRGB values. Half the OKLab lightness, 0.5, is
// 0.125 in linear light after cubing, which is 99.1 in sRGB, where a plain average would give
// 127.5. The end cases give back the input colours: 0.8 * 255 is 204.
TEST(NoltColorsTest, PerceptualMixingGoesThroughOKLab)
{
    const PerceptualMix cases[] = {
        {"the first colour at 0", rgb(0.8, 0.12, 0.26), rgb(0.975, 0.785, 0.825), 0, 204, 30.6, 66.3},
        {"the second colour at 1", rgb(0.8, 0.12, 0.26), rgb(0.975, 0.785, 0.825), 1, 248.6, 200.2, 210.4},
        {"black and white meet darker than sRGB's half", Qt::black, Qt::white, 0.5, 99.1, 99.1, 99.1},
        {"red and blue meet at a purple", rgb(1, 0, 0), rgb(0, 0, 1), 0.5, 140.4, 83.0, 162.3},
        {"red and green meet at an ochre, not a brown", rgb(1, 0, 0), rgb(0, 1, 0), 0.5, 208.2, 168.4, 0.5},
        {"syrup half mixed into strawberry", rgb(0.8, 0.12, 0.26), rgb(0.975, 0.785, 0.825), 0.5, 231.2, 126.4, 136.8},
        {"a latte's shot a quarter of the way to matcha", rgb(0.29, 0.48, 0.12), rgb(0.77, 0.85, 0.6), 0.25, 103.9, 145.4, 63.9},
        {"a fraction above 1 counts as 1", Qt::black, Qt::white, 1.7, 255, 255, 255},
        {"a fraction below 0 counts as 0", Qt::black, Qt::white, -0.4, 0, 0, 0},
        {"a fraction that is not a number counts as 0", Qt::black, Qt::white, std::nan(""), 0, 0, 0},
    };
    for (const PerceptualMix& mix : cases) {
        const QColor mixed = NoltColors::perceptuallyMixed(mix.from, mix.to, mix.fraction);
        EXPECT_NEAR(mixed.redF() * 255, mix.red, 0.6) << mix.name;
        EXPECT_NEAR(mixed.greenF() * 255, mix.green, 0.6) << mix.name;
        EXPECT_NEAR(mixed.blueF() * 255, mix.blue, 0.6) << mix.name;
    }
}

TEST(NoltColorsTest, PerceptualMixingBlendsOpacityLinearly)
{
    QColor clear = Qt::white;
    // Both ends are white and differ only in alpha, so a quarter of the way gives 0.25 in one
    // direction and 0.75 in the other.
    clear.setAlphaF(0);
    EXPECT_NEAR(NoltColors::perceptuallyMixed(clear, Qt::white, 0.25).alphaF(), 0.25, 0.002);
    EXPECT_NEAR(NoltColors::perceptuallyMixed(Qt::white, clear, 0.25).alphaF(), 0.75, 0.002);
}

} // namespace
} // namespace vosk
