#include "AppShell/WindowCascade.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

struct CascadeCase {
    const char* name;
    QList<QPoint> openCentres;
    QPoint expected;
};

// Failures name the case, not its bytes.
void PrintTo(const CascadeCase& tested, std::ostream* out)
{
    *out << tested.name;
}

constexpr int step = WindowCascade::step;
// A 1440 × 900 screen: its centre, and the cascade turns back a quarter of
// the screen past it (at x 1079, y 674).
const QRect screen(0, 0, 1440, 900);
const QPoint middle = screen.center();

QList<QPoint> diagonal(int count)
{
    QList<QPoint> centres;
    for (int index = 0; index < count; ++index)
        centres.append(middle + QPoint(index * step, index * step));
    return centres;
}

class WindowCascadeTest : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(WindowCascadeTest, PlacesTheCentreOfTheNextWindow)
{
    EXPECT_EQ(WindowCascade::centre(middle, GetParam().openCentres, screen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowCascadeTest,
    ::testing::Values(
        CascadeCase{"NoWindowTheMiddle", {}, middle},
        CascadeCase{"OneInTheMiddleOneStepDownAndRight", {middle}, middle + QPoint(step, step)},
        CascadeCase{"TwoInACascadeTheThirdStep", diagonal(2), middle + QPoint(2 * step, 2 * step)},
        CascadeCase{"AnyOrderOfTheWindows", {middle + QPoint(step, step), middle}, middle + QPoint(2 * step, 2 * step)},
        CascadeCase{"AWindowNudgedAFewPointsStillCovers", {middle + QPoint(5, -3)}, middle + QPoint(step, step)},
        CascadeCase{"AGapInTheCascadeIsFilled", {middle, middle + QPoint(2 * step, 2 * step)}, middle + QPoint(step, step)},
        CascadeCase{"AWindowElsewhereLeavesTheMiddleFree", {QPoint(200, 200), middle + QPoint(step, 0)}, middle},
        CascadeCase{"WindowsAStepApartDoNotCover", {middle + QPoint(step, 0), middle + QPoint(0, step)}, middle},
        // Eight windows fill the cascade down to a quarter past the middle.
        CascadeCase{"APastTheQuarterStartsAgainAStepRight", diagonal(9), middle + QPoint(step, 0)},
        CascadeCase{"TheSecondCascadeRunsDownFromThere", diagonal(9) + QList<QPoint>{middle + QPoint(step, 0)},
                    middle + QPoint(2 * step, step)}),
    [](const ::testing::TestParamInfo<CascadeCase>& info) { return std::string(info.param.name); });

TEST(WindowCascade, EndsWhenTheScreenIsTooSmallForAnyFreePlace)
{
    // The screen's quarter is smaller than a step: every candidate turns back at once.
    const QRect tiny(0, 0, 40, 40);
    const QList<QPoint> open{tiny.center(), tiny.center() + QPoint(step, 0), tiny.center() + QPoint(2 * step, 0)};
    EXPECT_EQ(WindowCascade::centre(tiny.center(), open, tiny), tiny.center() + QPoint(3 * step, 0));
}

} // namespace
} // namespace vosk
