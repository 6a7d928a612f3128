// The start page a blank browser page shows.

#include "Screens/Browser/BrowserStartPageView.h"

#include "Core/Browser/BrowserBookmarkIcons.h"
#include "Screens/Browser/BookmarkTile.h"
#include "Support/ManualAnimationClock.h"
#include "Support/SolidPng.h"
#include "Support/WindowPixels.h"
#include "Views/Animation/ReducedMotion.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vosk;
using namespace std::chrono_literals;

namespace {

// The heading's opacity lives in the alpha of its text colour, so it is read from the palette and
// not from a graphics effect.
double shownHeadingOpacity(const BrowserStartPageView& page)
{
    return page.heading()->palette().color(QPalette::WindowText).alphaF();
}

class BrowserStartPageViewTests : public ::testing::Test {
protected:
    BrowserStartPageViewTests()
    {
        // The ticker gets the manual clock before any page exists, so every frame a page sees is
        // one that a test has asked for.
        ticker.setClock(animationClock.dates(duzudevi::Date::fromSecondsSinceReference(1000)));
        // Every site but the third has a fresh icon on disk, so no site is
        // asked; the third is a server here that has none.
        for (int index = 1; index <= 12; ++index) {
            // Sites count from 1 and list entries from 0: the site without an icon is number 3,
            // which is `bookmarks[2]` and the third tile.
            const QString host = QStringLiteral("site%1.example").arg(index);
            const QUrl address = index == 3 ? siteWithoutIcon.url() : QUrl(QStringLiteral("https://") + host + u'/');
            bookmarks.append({QStringLiteral("Site %1").arg(index), address});
            if (index != 3)
                cacheIcon(index, Qt::blue, 64);
        }
    }
    // The setting is shared by the whole process, so it is put back here, where it also happens
    // after a failed assertion. Otherwise later tests would run with reduced motion.
    ~BrowserStartPageViewTests() override { ReducedMotion::shared().setOn(false); }

    // The icon is found by its file name, the site's host with .png added. A second call for the
    // same site replaces the first icon, so a test must make it before it shows the page.
    void cacheIcon(int site, QColor color, int side)
    {
        cache.writeFile(QStringLiteral("site%1.example.png").arg(site), vosk::testing::solidPng(color, side));
    }

    // The page borrows the fixture's icons and ticker. The test holds it in a local pointer, so it
    // is gone before they are.
    std::unique_ptr<BrowserStartPageView> showPage()
    {
        auto page = std::make_unique<BrowserStartPageView>(icons, ticker, bookmarks);
        page->resize(480, 600);
        page->show();
        return page;
    }

    vosk::testing::ManualAnimationClock animationClock;
    FrameTicker ticker;
    testsupport::LoopbackHttpServer siteWithoutIcon;
    testsupport::TemporaryFolder cache;
    // `cache` must stand above this member, because its path is read while `icons` is being built.
    // The real time is used here, so files written moments ago count as fresh.
    BrowserBookmarkIcons icons{cache.path(), [] { return QDateTime::currentDateTimeUtc(); }};
    QList<BrowserBookmark> bookmarks;
};

TEST_F(BrowserStartPageViewTests, TheTilesComeInOneAfterAnotherAndThenRest)
{
    auto page = showPage();
    const auto& tiles = page->tiles();
    ASSERT_EQ(tiles.size(), 12u);
    EXPECT_EQ(page->heading()->text(), QStringLiteral("Start Browsing"));
    EXPECT_EQ(tiles[0]->look().opacity, 0);
    EXPECT_EQ(shownHeadingOpacity(*page), 0);

    // Tiles start 0.04 s apart. After about 0.1 s the first is under way, the second, begun at
    // 0.04 s, trails it, and the twelfth, due at 11 × 0.04 = 0.44 s, has not begun.
    animationClock.advance(16ms + 100ms);
    EXPECT_GT(tiles[0]->look().opacity, 0);
    EXPECT_GT(tiles[0]->look().opacity, tiles[1]->look().opacity);
    EXPECT_EQ(tiles[11]->look().opacity, 0);
    EXPECT_LT(tiles[0]->look().scale, 1);
    EXPECT_GT(shownHeadingOpacity(*page), 0);

    // 200 frames of 16 ms make 3.2 s, more than twelve tiles need to settle.
    for (int frame = 0; frame < 200; ++frame)
        animationClock.advance(16ms);
    for (const BookmarkTile* tile : tiles)
        EXPECT_EQ(tile->look(), (StartPageReveal::TileLook{1, 1}));
    EXPECT_EQ(shownHeadingOpacity(*page), 1);
    // A settled page takes no more frames.
    EXPECT_EQ(ticker.subscriberCount(), 0u);
}

TEST_F(BrowserStartPageViewTests, TheHeadingFadesInInsideAPartThatFadesAsAWhole)
{
    // As the browser shows it: in a slot with an opacity of its own, here
    // fully opaque.
    QWidget window;
    window.resize(480, 600);
    QPalette light = window.palette();
    // Black on white turns opacity into darkness, so that the heading's opacity can be read back
    // from the window's pixels.
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(light);
    auto* slot = new QWidget(&window);
    slot->setGeometry(window.rect());
    auto* slotOpacity = new QGraphicsOpacityEffect(slot);
    slotOpacity->setOpacity(1);
    slot->setGraphicsEffect(slotOpacity);
    auto* page = new BrowserStartPageView(icons, ticker, bookmarks, slot);
    page->setGeometry(slot->rect());
    window.show();
    // Gets the first full paint out of the way, so that the frame below is painted as an update to
    // a window already on screen.
    QApplication::processEvents();
    // A frame of the reveal paints the heading alone.
    animationClock.advance(16ms + 60ms);
    const double midway = shownHeadingOpacity(*page);
    ASSERT_GT(midway, 0.2);
    ASSERT_LT(midway, 0.8);
    QApplication::processEvents();
    // The heading lies inside the page and the slot, so its place is mapped to the window before
    // pixels are read there.
    const QRect heading(page->heading()->mapTo(&window, QPoint()), page->heading()->size());
    const int darkest = vosk::testing::darkestIn(window, heading);
    // Black text at opacity 0.5 leaves white at about 127, between the bounds of 191 and 87.
    // Opacity applied twice would give 0.25 and stay at 191, too light for the first bound; a
    // heading drawn at full strength would reach 0 and fail the second.
    EXPECT_LT(darkest, 255 * (1 - midway / 2)) << "the heading is drawn at its opacity";
    EXPECT_GT(darkest, 255 * (1 - midway) - 40);
}

TEST_F(BrowserStartPageViewTests, WithReducedMotionTheTilesOnlyFadeIn)
{
    // Switched on before the page is made and shown, so the reveal runs with it from its first
    // frame.
    ReducedMotion::shared().setOn(true);
    auto page = showPage();
    animationClock.advance(16ms + 100ms);
    EXPECT_EQ(page->tiles()[0]->look().scale, 1);
    EXPECT_GT(page->tiles()[0]->look().opacity, 0);
    EXPECT_LT(page->tiles()[0]->look().opacity, 1);
}

TEST_F(BrowserStartPageViewTests, ShowingThePageAgainReplaysTheReveal)
{
    auto page = showPage();
    for (int frame = 0; frame < 200; ++frame)
        animationClock.advance(16ms);
    page->hide();
    page->show();
    // Checked before the clock moves: showing the page must itself put the settled tiles back to
    // the start, or they would flash at full opacity until the next frame.
    EXPECT_EQ(page->tiles()[0]->look().opacity, 0);
    animationClock.advance(16ms + 100ms);
    EXPECT_GT(page->tiles()[0]->look().opacity, 0);
}

TEST_F(BrowserStartPageViewTests, ATileHandsItsBookmarkToTheOwner)
{
    auto page = showPage();
    // Lets the tiles reach full size and opacity first, so the click lands on a tile at rest.
    for (int frame = 0; frame < 200; ++frame)
        animationClock.advance(16ms);
    QSignalSpy opened(page.get(), &BrowserStartPageView::opened);
    BookmarkTile* third = page->tiles()[2];
    EXPECT_EQ(third->accessibleName(), QStringLiteral("Site 3"));
    // On the title, below the square.
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(third->width() / 2, third->height() - 3));
    ASSERT_EQ(opened.size(), 1);
    // The signal carries the whole bookmark. Comparing it with `bookmarks[2]` shows that the tile
    // hands over its own entry and not a neighbour's.
    EXPECT_EQ(opened[0][0].value<BrowserBookmark>(), bookmarks[2]);
}

TEST_F(BrowserStartPageViewTests, LargeIconsFillTheSquareAndSmallOnesSitInItsMiddle)
{
    // Both replace the blue 64 point icons the fixture wrote, before the page asks for any.
    cacheIcon(1, Qt::red, 180);
    cacheIcon(2, Qt::red, 64);
    auto page = showPage();
    const auto& tiles = page->tiles();
    // Icons do not arrive at once, so the test waits until both can be had. Only then is the
    // reveal run to its end, since a tile grabbed midway would show mixed colours.
    ASSERT_TRUE(testsupport::waitUntil([&] { return icons.icon(bookmarks[0].id()) && icons.icon(bookmarks[1].id()); }));
    for (int frame = 0; frame < 200; ++frame)
        animationClock.advance(16ms);

    // Offsets count from the square's corner and not the tile's, so they do not depend on where
    // the square sits in its tile.
    const auto pixelIn = [](BookmarkTile* tile, QPoint offset) {
        const QImage picture = tile->grab().toImage();
        return picture.pixelColor(tile->squareRect().topLeft() + offset);
    };
    // Just inside the square's edge, and at its middle.
    const QPoint nearEdge(8, 30);
    const QPoint middle(30, 30);
    EXPECT_EQ(pixelIn(tiles[0], nearEdge), QColor(Qt::red));
    EXPECT_EQ(pixelIn(tiles[0], middle), QColor(Qt::red));
    EXPECT_NE(pixelIn(tiles[1], nearEdge), QColor(Qt::red));
    EXPECT_EQ(pixelIn(tiles[1], middle), QColor(Qt::red));
    // No icon yet: the globe on the grey ground.
    EXPECT_NE(pixelIn(tiles[2], middle), QColor(Qt::red));
    // The small icon leaves its edge uncovered, so the second and third tiles must show the same
    // ground there.
    EXPECT_EQ(pixelIn(tiles[2], nearEdge), pixelIn(tiles[1], nearEdge));
}

} // namespace
