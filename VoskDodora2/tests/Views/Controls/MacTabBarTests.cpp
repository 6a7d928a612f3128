/*
 * Tests MacTabBar through its geometry, grabbed pixels, signals and accessibility interface. The
 * Bar helper builds and shows a bar of fixed width and palette, so positions and colours can be
 * compared with exact numbers. A click changes the selection and the tab colours at once and emits
 * selectionChanged, while the mark slides on the animation clock; setSelection moves the mark
 * directly and emits nothing. Tests that pin the font, the flavor or the clock do so before
 * building the bar, so it is created under those settings.
 */
#include "Views/Controls/MacTabBar.h"

#include "Views/Animation/Motion.h"
#include "Views/Style/NoltTint.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedFlavor.h"
#include "Views/Symbols/StandardColor.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::mac_tab_bar_tests {
namespace {

using Item = MacTabBar::Item;
using testing::ManualAnimationClock;
using testing::PinnedFont;
using testing::ScopedFlavor;

// The colour of an unselected tab's label; tests compare against it both as a foreground and as
// pixels.
const QColor lightText(20, 20, 20);

// Fixed colours keep the pixel checks independent of the desktop theme.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, lightText);
    palette.setColor(QPalette::Highlight, QColor(0, 100, 220));
    return palette;
}

// The badge goes on the first tab only, so the second serves as the tab without one.
QList<Item> homeItems(int badge = 0)
{
    return {{HomeTab::threads, QStringLiteral("Threads"), QStringLiteral("bubble.left.and.bubble.right"), badge},
            {HomeTab::integrations, QStringLiteral("Integrations"), QStringLiteral("puzzlepiece.extension"), 0}};
}

// The home sidebar's bar, shown 400 points wide with a 44-point new-chat
// button.
struct Bar {
    // newChat is declared before bar because members are built in that order and the bar's
    // constructor is handed the pointer.
    explicit Bar(QList<Item> items = homeItems(), HomeTab selection = HomeTab::threads)
        : newChat(new QWidget)
        , bar(std::move(items), selection, newChat)
    {
        newChat->setFixedSize(44, 44);
        bar.setPalette(lightPalette());
        bar.setAutoFillBackground(true);
        bar.resize(400, bar.height());
        bar.show();
        // A fatal ASSERT cannot be used in a constructor, because it returns from the function.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    QWidget* newChat;
    MacTabBar bar;
};

// Counts by the sum of the three channel differences, so one channel may be far off if the others
// are close. The area must lie inside the image; callers crop it where it might not.
int pixelsNear(const QImage& image, const QColor& colour, const QRect& area)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A child widget's grab is transparent where nothing is drawn.
            if (pixel.alpha() < 128)
                continue;
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) + std::abs(pixel.blue() - colour.blue()) < 60)
                ++count;
        }
    }
    return count;
}

TEST(MacTabBar, LaysTheTabsOutInAGlassCapsuleWithTheNewChatViewAtTheTrailingEnd)
{
    PinnedFont font;
    Bar home;
    EXPECT_EQ(home.bar.height(), 58) << "48 points of bar and 10 below";
    // The group starts 10 from the edge and has 4 points of padding around two tabs of 76, so it
    // is 160 wide and the second tab begins at 4 + 76 = 80 within it.
    EXPECT_EQ(home.bar.tabGroup()->geometry(), QRect(10, 0, 4 + 2 * 76 + 4, 48));
    EXPECT_EQ(home.bar.tabButton(HomeTab::threads)->geometry(), QRect(4, 4, 76, 40));
    EXPECT_EQ(home.bar.tabButton(HomeTab::integrations)->geometry(), QRect(80, 4, 76, 40));
    // The view is centred in the 48 points of bar and not in the full 58: (48 - 44) / 2 = 2.
    EXPECT_EQ(home.newChat->geometry(), QRect(400 - 10 - 44, 2, 44, 44)) << "trailing, centred in the bar";

    // At the minimum width the gap between the group and the view is at its tightest.
    home.bar.resize(home.bar.minimumSizeHint().width(), home.bar.height());
    QCoreApplication::processEvents();
    // right() is the last column inside the rectangle, so 1 is added to get the edge itself.
    EXPECT_GE(home.newChat->x() - (home.bar.tabGroup()->geometry().right() + 1), 12) << "at least 12 points between them";
    EXPECT_EQ(home.newChat->geometry().right() + 1, home.bar.width() - 10);
}

TEST(MacTabBar, ABadgeShowsACountOfOneOrMoreOverTheSymbolAndIsTheTabsAccessibleValue)
{
    PinnedFont font;
    struct Case {
        int badge;
        const char* text;
    };
    // A count below 1 has no badge and an empty accessible value, so -3 is treated like 0.
    for (const Case c : {Case{0, ""}, Case{-3, ""}, Case{1, "1"}, Case{100, "100"}}) {
        Bar home(homeItems(c.badge));
        MacTabButton* threads = home.bar.tabButton(HomeTab::threads);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(threads);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromLatin1(c.text)) << c.badge;

        const QImage drawn = threads->grab().toImage();
        // Taken from the same palette the bar was given, so it matches the red that is drawn.
        const QColor red = standardColor(StandardColor::red, lightPalette());
        const std::optional<QRectF> badge = threads->badgeFrame();
        if (c.badge < 1) {
            EXPECT_EQ(badge, std::nullopt);
            EXPECT_EQ(pixelsNear(drawn, red, drawn.rect()), 0) << c.badge;
            continue;
        }
        ASSERT_TRUE(badge);
        const QRectF symbol = threads->symbolFrame();
        EXPECT_DOUBLE_EQ(badge->right(), symbol.right() + 9) << "overhangs the symbol's trailing side";
        EXPECT_DOUBLE_EQ(badge->top(), symbol.top() - 5);
        EXPECT_DOUBLE_EQ(badge->height(), 15);
        // A single digit leaves the capsule at its least width, equal to its height, which makes a
        // circle.
        if (c.badge == 1)
            EXPECT_DOUBLE_EQ(badge->width(), 15);
        else
            EXPECT_GT(badge->width(), 15) << "three digits widen the capsule";
        // The badge overhangs the symbol and its frame is fractional, so it is rounded outward and
        // then cropped to the image before pixels are read.
        EXPECT_GT(pixelsNear(drawn, red, badge->toAlignedRect() & drawn.rect()), 20);
        EXPECT_GT(pixelsNear(drawn, Qt::white, badge->toAlignedRect() & drawn.rect()), 0) << "the white count";
    }
}

TEST(MacTabBar, ATapSlidesTheMarkToTheTappedTabWithASpringWithoutOvershootAndTintsIt)
{
    PinnedFont font;
    ScopedFlavor matcha(NoltFlavor::matcha);
    ManualAnimationClock clock;
    Bar home;
    QSignalSpy selected(&home.bar, &MacTabBar::selectionChanged);
    // Inside each tab's capsule, clear of its label.
    const QPoint inThreads(10 + 10, 24);
    const QPoint inIntegrations(10 + 86, 24);
    const QImage before = home.bar.grab().toImage();
    // The mark darkens what lies under it, so the selected tab is the less light of the two.
    EXPECT_LT(before.pixelColor(inThreads).lightness(), before.pixelColor(inIntegrations).lightness()) << "the first tab is marked";

    QTest::mouseClick(home.bar.tabButton(HomeTab::integrations), Qt::LeftButton);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().first().value<HomeTab>(), HomeTab::integrations);
    EXPECT_EQ(home.bar.selection(), HomeTab::integrations);
    // Read before the clock has moved: the tint does not wait for the slide.
    EXPECT_EQ(home.bar.tabButton(HomeTab::integrations)->foreground(), NoltTint::shared().tintColor(home.bar.palette()));
    EXPECT_EQ(home.bar.tabButton(HomeTab::threads)->foreground(), lightText);

    QList<double> positions;
    for (int frame = 0; frame < 60; ++frame) {
        // The first advance is zero, to sample the mark before any time has passed. Frame 9 is
        // then at 9 * 16 = 144 ms, the time used for the expected position, and the last frame is
        // at 944 ms.
        clock.advance(std::chrono::milliseconds(frame == 0 ? 0 : 16));
        positions.append(home.bar.selectionMark()->x());
        if (frame == 9) {
            // 150 ms in: where a spring of 0.3 s response without bounce is.
            const double expected = 4 + 76 * Motion::springProgress(0.144, 0.3, 1.0);
            EXPECT_NEAR(positions.last(), expected, 4.0) << "within a frame";
            EXPECT_LT(positions.last(), 80) << "still sliding";
        }
    }
    // A spring that bounced would pass 80 and come back, failing one of these two checks.
    for (qsizetype index = 1; index < positions.size(); ++index) {
        EXPECT_GE(positions[index], positions[index - 1]) << "moves one way only";
        EXPECT_LE(positions[index], 80.0) << "never beyond the tab";
    }
    EXPECT_EQ(home.bar.selectionMark(), QRectF(80, 4, 76, 40));

    const QImage after = home.bar.grab().toImage();
    EXPECT_GT(after.pixelColor(inThreads).lightness(), after.pixelColor(inIntegrations).lightness()) << "the second tab is marked";

    QTest::mouseClick(home.bar.tabButton(HomeTab::integrations), Qt::LeftButton);
    EXPECT_EQ(selected.count(), 1) << "tapping the selected tab changes nothing";
}

TEST(MacTabBar, ASelectionSetByTheCallerMovesTheMarkWithoutSliding)
{
    PinnedFont font;
    ManualAnimationClock clock;
    Bar home(homeItems(3));
    QSignalSpy selected(&home.bar, &MacTabBar::selectionChanged);
    home.bar.setSelection(HomeTab::integrations);
    // Checked before the clock advances, so a slide would still be at its start. The second check,
    // 16 ms later, shows that none was begun.
    EXPECT_EQ(home.bar.selectionMark(), QRectF(80, 4, 76, 40));
    clock.advance(std::chrono::milliseconds(16));
    EXPECT_EQ(home.bar.selectionMark(), QRectF(80, 4, 76, 40));
    EXPECT_EQ(selected.count(), 0) << "the caller's own change is not reported back";

    home.bar.setItems(homeItems(7));
    // The button is looked up after setItems, so the check does not rely on a pointer taken before
    // the items were replaced.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(home.bar.tabButton(HomeTab::threads));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("7")) << "a new badge shows at once";
}

TEST(MacTabBar, ASelectionThatMatchesNoItemMarksNoTab)
{
    PinnedFont font;
    ManualAnimationClock clock;
    // The only item is the threads tab while the selection names the other one, so the bar has to
    // accept a selection it cannot show.
    Bar home({homeItems().first()}, HomeTab::integrations);
    EXPECT_EQ(home.bar.selectionMark(), std::nullopt);
    EXPECT_EQ(home.bar.tabButton(HomeTab::threads)->foreground(), lightText);

    QTest::mouseClick(home.bar.tabButton(HomeTab::threads), Qt::LeftButton);
    // The clock has not moved since the click, so the mark was placed directly.
    EXPECT_EQ(home.bar.selectionMark(), QRectF(4, 4, 76, 40)) << "from no mark there is nothing to slide";
}

TEST(MacTabBar, AccessibilityReadsEachTabByItsTitleWithTheSelectedTrait)
{
    PinnedFont font;
    // The badge is on the unselected tab, so the count and the selected state are checked on
    // different tabs and cannot be confused.
    Bar home(homeItems(2), HomeTab::integrations);
    QAccessibleInterface* threads = QAccessible::queryAccessibleInterface(home.bar.tabButton(HomeTab::threads));
    QAccessibleInterface* integrations = QAccessible::queryAccessibleInterface(home.bar.tabButton(HomeTab::integrations));
    ASSERT_TRUE(threads && integrations);
    EXPECT_EQ(threads->role(), QAccessible::PageTab);
    EXPECT_EQ(threads->text(QAccessible::Name), QStringLiteral("Threads"));
    EXPECT_EQ(integrations->text(QAccessible::Name), QStringLiteral("Integrations"));
    EXPECT_FALSE(threads->state().selected);
    EXPECT_TRUE(integrations->state().selected);
    // A tab without a badge has an empty value and not a zero.
    EXPECT_EQ(integrations->text(QAccessible::Value), QString());
}

TEST(MacTabBar, TabsDrawTheFilledSymbolWhereTheAppHasOne)
{
    // The filled name is the given name with .fill added, used only where such a symbol exists.
    EXPECT_EQ(MacTabButton::filledSymbol(QStringLiteral("bubble.left.and.bubble.right")), "bubble.left.and.bubble.right.fill");
    EXPECT_EQ(MacTabButton::filledSymbol(QStringLiteral("puzzlepiece.extension")), "puzzlepiece.extension.fill");
    EXPECT_EQ(MacTabButton::filledSymbol(QStringLiteral("folder")), "folder") << "no filled folder: the outline stands in";
}

TEST(MacTabBar, ALongTitleStaysOnOneLineInsideTheTab)
{
    PinnedFont font;
    Bar home({{HomeTab::threads, QStringLiteral("A remarkably long title for a tab"), QStringLiteral("bubble.left.and.bubble.right"), 0}},
             HomeTab::integrations);
    MacTabButton* tab = home.bar.tabButton(HomeTab::threads);
    const QImage drawn = tab->grab().toImage();
    // The symbol's bottom may be fractional; truncating and adding 1 starts the area below it, so
    // the symbol's own pixels are not taken for caption.
    const int captionTop = static_cast<int>(tab->symbolFrame().bottom()) + 1;
    EXPECT_GT(pixelsNear(drawn, lightText, QRect(0, captionTop, 76, 40 - captionTop)), 10) << "the caption is drawn";
    // The tab is 76 wide, so columns 0 and 75 are its outermost. Text cut off by the tab's edge
    // would leave pixels there.
    EXPECT_EQ(pixelsNear(drawn, lightText, QRect(0, 0, 1, 40)), 0) << "nothing at the leading edge";
    EXPECT_EQ(pixelsNear(drawn, lightText, QRect(75, 0, 1, 40)), 0) << "nothing at the trailing edge";
}

} // namespace
} // namespace vosk::mac_tab_bar_tests
