#include "Screens/Sidebar/SidebarGeometry.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

struct GeometryCase {
    const char* name;
    SidebarGeometry::Input input;
    double band;
    double bottle;
    double listTop;
    ThreadListEdge edge;
    double listStart;
    double coverDistance;
};

TEST(SidebarGeometryTests, PlacesTheGreetingListAndFadeFromTheHeight)
{
    const GeometryCase cases[] = {
        // Band 400, the bottle capped at 96 and centred at 38 % of the band;
        // covered, it rises to 12 below the top and shrinks to 70 %.
        {"a tall wide window", {1000, 0, 0, 0, 41, true}, 400, 96, 45.6, {70.9, 0, 118.9, 33.6}, 470, 386.8},
        // The band is what is left of 40 % below the toolbar; the covered
        // bottle may rise above the top, but the list never does.
        {"a short narrow window under a toolbar", {200, 0, 0, 44, 41, false}, 36, 15.12, 0, {51.56, 0, 59.12, -30.416},
            94, 120.416},
        // Nothing to draw in: the cover distance stays 1 so progress stays finite.
        {"no height", {0, 0, 0, 0, 41, true}, 0, 0, 0, {0, 0, 0, 0}, 0, 1},
        {"the safe area counts in full height and top inset", {760, 20, 20, 10, 41, true}, 300, 96, 65.6,
            {32.9, 0, 80.9, 33.6}, 376, 272.8},
    };
    for (const GeometryCase& test : cases) {
        SCOPED_TRACE(test.name);
        const SidebarGeometry geometry = SidebarGeometry::of(test.input);
        EXPECT_NEAR(geometry.band, test.band, 1e-9);
        EXPECT_NEAR(geometry.bottle, test.bottle, 1e-9);
        EXPECT_NEAR(geometry.listTop, test.listTop, 1e-9);
        EXPECT_NEAR(geometry.edge.hiddenAtRest, test.edge.hiddenAtRest, 1e-9);
        EXPECT_EQ(geometry.edge.hiddenCovered, 0);
        EXPECT_NEAR(geometry.edge.footAtRest, test.edge.footAtRest, 1e-9);
        EXPECT_NEAR(geometry.edge.footCovered, test.edge.footCovered, 1e-9);
        EXPECT_NEAR(geometry.listStart, test.listStart, 1e-9);
        EXPECT_NEAR(geometry.coverDistance, test.coverDistance, 1e-9);
    }
}

TEST(SidebarGeometryTests, TheBottleIsCappedAt96AndGrowsWithTheBandBelowIt)
{
    const auto bottleAt = [](double height) { return SidebarGeometry::of({height, 0, 0, 0, 41, true}).bottle; };
    EXPECT_NEAR(bottleAt(500), 0.42 * 200, 1e-9);
    EXPECT_EQ(bottleAt(5000), 96);
    EXPECT_EQ(bottleAt(0), 0);
}

} // namespace
} // namespace vosk
