/*
 * Checks the pure decisions behind a project's tile: which fallback picture it uses, how large the
 * symbol is, which changed paths concern it, how an image is fitted and how it fades in. The
 * rounded outline that clips the tile is checked here too. No widget is made; each function is
 * given plain values and its result is compared with a worked one.
 */
#include "Views/Controls/ProjectIcon/ProjectIconLook.h"

#include "Storage/ProjectLayout.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFont>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::ProjectLayout;
using ProjectIconLook::SymbolFont;

// The layout is asked first: a folder layout gives the folder picture even when a type is set.
// Only a repository layout looks at the type, and without one it falls back to the repository
// asset.
TEST(ProjectIconLook, TheFallbackFollowsTheLayoutThenTheRootRepositorysType)
{
    const struct {
        ProjectLayout layout;
        std::optional<RepoType> type;
        const char* image;
    } cases[] = {
        {ProjectLayout::folder({QStringLiteral("app"), QStringLiteral("site")}), RepoType::webApp, "folder"},
        {ProjectLayout::folder({}), std::nullopt, "folder"},
        {ProjectLayout::repository(), RepoType::iOSApp, "swift"},
        {ProjectLayout::repository(), RepoType::webApp, "globe"},
        {ProjectLayout::repository(), RepoType::game, "gamecontroller"},
        {ProjectLayout::repository(), std::nullopt, "repo_icon"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(ProjectIconLook::fallbackImage(example.layout, example.type), QString::fromLatin1(example.image));
    // This picture is an asset and not a system symbol, so code that draws a fallback has to tell
    // the two apart.
    EXPECT_FALSE(ProjectIconLook::isSystemSymbol(ProjectIconLook::repoIconAsset));
    EXPECT_EQ(ProjectIconLook::accessibleName(QStringLiteral("gamecontroller")), QStringLiteral("Game Controller"));
    EXPECT_EQ(ProjectIconLook::accessibleName(ProjectIconLook::repoIconAsset), QStringLiteral("Repository"));
}

TEST(ProjectIconLook, EveryFallbackSymbolHasItsOwnIcon)
{
    for (const char* symbol : {"folder", "swift", "globe", "gamecontroller"}) {
        ASSERT_TRUE(ProjectIconLook::isSystemSymbol(QString::fromLatin1(symbol)));
        // A symbol without an icon of its own would be drawn as a placeholder, and different
        // project types would then look alike.
        EXPECT_FALSE(SystemSymbols::isPlaceholder(QString::fromLatin1(symbol))) << symbol;
    }
}

TEST(ProjectIconLook, TheSymbolsFontComesFromTheTileSize)
{
    // The steps lie at 60 and 28: from 60 up title 2, from 28 to 59 the subheadline, and below 28
    // a fixed size of 0.55 times the tile.
    const struct {
        double size;
        SymbolFont font;
    } cases[] = {
        {76, {TextStyle::Title2, 0}}, {60, {TextStyle::Title2, 0}},      {59, {TextStyle::Subheadline, 0}},
        {40, {TextStyle::Subheadline, 0}}, {28, {TextStyle::Subheadline, 0}}, {27, {std::nullopt, 27 * 0.55}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(ProjectIconLook::symbolFont(example.size), example.font) << example.size;
    EXPECT_NEAR(ProjectIconLook::symbolFont(27).points, 14.85, 1e-9);

    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(13);
    EXPECT_DOUBLE_EQ(ProjectIconLook::symbolEdge({std::nullopt, 14.85}, base, 96), 14.85) << "fixed: points as pixels";
    // Text styles scale from the base font, with 17 as the body size, and then go from points to
    // pixels: 13 × 22 / 17 × 96 / 72 is about 22.4, and the subheadline with 15 gives about 15.3.
    EXPECT_NEAR(ProjectIconLook::symbolEdge({TextStyle::Title2, 0}, base, 96), 13.0 * 22 / 17 * 96 / 72, 1e-6);
    EXPECT_NEAR(ProjectIconLook::symbolEdge({TextStyle::Subheadline, 0}, base, 96), 13.0 * 15 / 17 * 96 / 72, 1e-6);
}

TEST(ProjectIconLook, ANoteConcernsTheProjectOnlyAtOrInsideItsFolder)
{
    const std::optional<QString> folder = QStringLiteral("/home/me/projects/app");
    // Paths are compared by whole folder names after dots are resolved. A plain prefix test would
    // wrongly accept app-2 and app2, which begin with the same letters as app, and would miss that
    // app/../app-2 leads out of the folder.
    const struct {
        const char* place;
        bool concerns;
    } cases[] = {
        {"/home/me/projects/app", true},
        {"/home/me/projects/app/", true},
        {"/home/me/projects/./app", true},
        {"/home/me/projects/app/web/public/favicon.png", true},
        {"/home/me/projects/app-2", false},
        {"/home/me/projects/app2/icon.png", false},
        {"/home/me/projects/app/../app-2/icon.png", false},
        {"/home/me/projects", false},
        {"", false},
    };
    for (const auto& example : cases)
        EXPECT_EQ(ProjectIconLook::concernsProject(folder, QString::fromLatin1(example.place)), example.concerns)
            << example.place;
    // A trailing slash on the project's own folder makes no difference either.
    EXPECT_TRUE(ProjectIconLook::concernsProject(QStringLiteral("/home/me/projects/app/"), QStringLiteral("/home/me/projects/app/x")));
    // Without a folder there is nothing a note could concern.
    EXPECT_FALSE(ProjectIconLook::concernsProject(std::nullopt, QStringLiteral("/home/me/projects/app")));
}

TEST(ProjectIconLook, AnImageFillsTheTileWithItsProportionsKept)
{
    const QRectF tile(0, 0, 76, 76);
    // The larger of the two scales is used, 76 / 120 here, so 240 by 120 becomes 152 by 76.
    // Centring it puts the left edge at (76 - 152) / 2 = -38, and the overhang is left for the
    // tile's outline to clip.
    EXPECT_EQ(ProjectIconLook::aspectFillRect(tile, QSizeF(240, 120)), QRectF(-38, 0, 152, 76));
    EXPECT_EQ(ProjectIconLook::aspectFillRect(tile, QSizeF(60, 120)), QRectF(0, -38, 76, 152));
    EXPECT_EQ(ProjectIconLook::aspectFillRect(QRectF(10, 10, 30, 30), QSizeF(16, 16)), QRectF(10, 10, 30, 30));
}

TEST(ProjectIconLook, TheFadeEasesOutOverAQuarterSecond)
{
    EXPECT_EQ(ProjectIconLook::fadeMilliseconds, 250);
    const QEasingCurve curve = ProjectIconLook::fadeCurve();
    EXPECT_DOUBLE_EQ(curve.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1);
    // A linear curve would stand at 0.5 here.
    EXPECT_GT(curve.valueForProgress(0.5), 0.65) << "most of the way at half time";
}

TEST(ContinuousRoundedRect, CornersAreCutAndEdgesStayStraight)
{
    const QRectF tile(0, 0, 76, 76);
    const QPainterPath outline = ContinuousRoundedRect::path(tile, 17);
    EXPECT_EQ(outline.boundingRect(), tile);
    EXPECT_FALSE(outline.contains(QPointF(1, 1)));
    EXPECT_FALSE(outline.contains(QPointF(75, 75)));
    EXPECT_TRUE(outline.contains(QPointF(38, 0.5)));
    EXPECT_TRUE(outline.contains(QPointF(0.5, 38)));
    // A circular corner of radius 17 crosses the diagonal at 17 × (1 - 0.7071), about 4.98 from
    // each edge, so 4.5 lies outside and 5.5 inside.
    EXPECT_FALSE(outline.contains(QPointF(4.5, 4.5))) << "the corner's middle lies 5 pixels in";
    EXPECT_TRUE(outline.contains(QPointF(5.5, 5.5)));
    // A radius of 100 cannot fit a rectangle 20 by 10; the outline must still come out usable,
    // with its corner cut.
    EXPECT_FALSE(ContinuousRoundedRect::path(QRectF(0, 0, 20, 10), 100).contains(QPointF(0.2, 0.2)))
        << "too large a radius shrinks";
}

} // namespace
} // namespace vosk
