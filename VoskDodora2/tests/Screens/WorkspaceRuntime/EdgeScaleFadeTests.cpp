// The bottom's entrance effect drawn offscreen: a solid block half way in
// is smaller, held at its anchored edge, and faded.

#include "Screens/WorkspaceRuntime/EdgeScaleFade.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace vosk::edge_scale_fade_tests {
namespace {

struct FadeCase {
    const char* name;
    Qt::Edge anchor;
    // How far in the block is, where 1 is in place. It sets the scale as 0.6 + 0.4 * share, so 0.5
    // draws at 0.8 and 0.25 at 0.7.
    double share;
    // Columns of the 100-point block that are drawn red, and that are not.
    int drawnColumn;
    int emptyColumn;
};

class Fades : public ::testing::TestWithParam<FadeCase> {};

TEST_P(Fades, TheBlockShrinksTowardsItsAnchoredEdgeAndFades)
{
    QWidget room;
    room.resize(100, 40);
    room.setAutoFillBackground(true);
    room.setPalette(QPalette(Qt::white));
    auto* block = new QWidget(&room);
    block->setGeometry(0, 0, 100, 40);
    block->setAutoFillBackground(true);
    block->setPalette(QPalette(Qt::red));
    auto* fade = new EdgeScaleFade(GetParam().anchor);
    fade->setShare(GetParam().share);
    block->setGraphicsEffect(fade);

    // The room is grabbed, not the block, so the white behind it shows through the fade and beside
    // the shrunken block.
    const QImage drawn = room.grab().toImage();
    const QColor inside = drawn.pixelColor(GetParam().drawnColumn, 20);
    EXPECT_GT(inside.red(), 200);
    // Green measures the fade: pure red has none and white has 255, so a middle value means the
    // two are mixed.
    EXPECT_GT(inside.green(), 50) << "faded towards the white below";
    EXPECT_LT(inside.green(), 200);
    EXPECT_EQ(drawn.pixelColor(GetParam().emptyColumn, 20), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(fade->scale(), 0.6 + 0.4 * GetParam().share);
}

// At scale 0.8 the block covers columns 0 to 80 when held left and 20 to 100 when held right. At
// 0.7 it covers 0 to 70, so 40 is drawn and 75 is empty.
INSTANTIATE_TEST_SUITE_P(Table, Fades,
    ::testing::Values(FadeCase{"heldLeading", Qt::LeftEdge, 0.5, 5, 90},
        FadeCase{"heldTrailing", Qt::RightEdge, 0.5, 95, 10},
        FadeCase{"barelyIn", Qt::LeftEdge, 0.25, 40, 75}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

TEST(EdgeScaleFade, InPlaceItDrawsTheWidgetAsItIs)
{
    QWidget block;
    block.resize(100, 40);
    block.setAutoFillBackground(true);
    block.setPalette(QPalette(Qt::red));
    // No share is set, so this also pins that a new effect starts in place.
    block.setGraphicsEffect(new EdgeScaleFade(Qt::LeftEdge));
    const QImage drawn = block.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(99, 20), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::red));
}

} // namespace
} // namespace vosk::edge_scale_fade_tests
