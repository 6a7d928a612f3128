// Where a page's one web view goes, and how it sits there.

#include "Core/Browser/PagePlacement.h"

#include <gtest/gtest.h>

using namespace vosk;
using namespace std::chrono_literals;
using PagePlacementRules::Hosts;

namespace {

// A host that no longer exists. It keeps its slot in the list, so the indexes of the other hosts
// do not shift.
constexpr std::optional<HostWindowState> gone = std::nullopt;

} // namespace

TEST(PagePlacement, FrontHostIsTheNewestShownOneElseTheNewestLiving)
{
    struct Case {
        const char* what;
        // Ordered from oldest to newest; the expected front is an index into this list.
        Hosts hosts;
        std::optional<std::size_t> front;
    };
    // A shown host wins over a newer one that is not shown: {foregroundInactive, background} gives
    // 0. Only when none is shown does the newest living host count: in {background, noWindow,
    // gone} index 2 is gone, so the answer is 1. With no living host there is no front at all.
    const std::vector<Case> cases{
        {"no hosts", {}, std::nullopt},
        {"only gone hosts", {gone, gone}, std::nullopt},
        {"two foreground hosts: the newest", {HostWindowState::foregroundActive, HostWindowState::foregroundInactive}, 1},
        {"a background host is passed over", {HostWindowState::foregroundInactive, HostWindowState::background}, 0},
        {"an unattached host is passed over", {HostWindowState::foregroundActive, HostWindowState::unattached}, 0},
        {"a host in no window is passed over", {HostWindowState::foregroundActive, HostWindowState::noWindow}, 0},
        {"a window of its own counts as shown", {HostWindowState::foregroundActive, HostWindowState::windowWithoutScene}, 1},
        {"a gone newest host is skipped", {HostWindowState::foregroundActive, gone}, 0},
        {"none shown: the newest living", {HostWindowState::background, HostWindowState::noWindow, gone}, 1},
    };
    for (const Case& example : cases)
        EXPECT_EQ(PagePlacementRules::frontHost(example.hosts), example.front) << example.what;
}

TEST(PagePlacement, Decisions)
{
    struct Case {
        const char* what;
        Hosts hosts;
        bool hasForegroundWindow;
        bool isIdle;
        PagePlacement placement;
    };
    const PagePlacement parked{PagePlace::parked};
    const PagePlacement behind{PagePlace::behindStage};
    const PagePlacement sceneLess{PagePlace::sceneLessStage};
    // The rows fix an order of precedence. Without a foreground window even a shown host does not
    // get the page: it goes to the scene-less stage while the agent works, and is parked when
    // idle. Otherwise a shown host takes it, idle or not, and so does a lone host in no window. A
    // host in a background window does not, and there idleness decides between parked and behind
    // the stage.
    const std::vector<Case> cases{
        {"shown host, idle page", {HostWindowState::foregroundActive}, true, true, {PagePlace::host, 0}},
        {"the newest of two shown hosts", {HostWindowState::foregroundActive, HostWindowState::foregroundInactive}, true, false,
         {PagePlace::host, 1}},
        {"a lone host in no window still takes the page", {HostWindowState::noWindow}, true, true, {PagePlace::host, 0}},
        {"host in a background window, agent at work", {HostWindowState::background}, true, false, behind},
        {"host in a background window, idle", {HostWindowState::background}, true, true, parked},
        {"no host, agent at work", {}, true, false, behind},
        {"no host, idle", {}, true, true, parked},
        {"only gone hosts, agent at work", {gone}, true, false, behind},
        {"application in the background, agent at work", {HostWindowState::foregroundActive}, false, false, sceneLess},
        {"application in the background, idle", {HostWindowState::foregroundActive}, false, true, parked},
        {"application in the background without hosts, agent at work", {}, false, false, sceneLess},
    };
    for (const Case& example : cases) {
        EXPECT_EQ(PagePlacementRules::decide(example.hosts, example.hasForegroundWindow, example.isIdle),
                  example.placement)
            << example.what;
    }
}

TEST(PagePlacement, AnIdlePageIsOneTheAgentLeftForTheRestPeriod)
{
    struct Case {
        const char* what;
        bool isBusy;
        std::optional<std::chrono::nanoseconds> lastAction;
        bool isIdle;
    };
    // A fixed moment far enough from zero that the recent actions still lie after the clock's
    // start.
    const std::chrono::nanoseconds now = 1000s;
    // The limit is inclusive: 59.999 s after the last action the page is still in use, at exactly
    // 60 s it is idle. Being busy overrides everything else, even an action an hour old or none at
    // all.
    const std::vector<Case> cases{
        {"never acted", false, std::nullopt, true},
        {"acted just now", false, now, false},
        {"acted 59.999 s ago", false, now - 59999ms, false},
        {"acted 60 s ago", false, now - 60s, true},
        {"busy, never acted", true, std::nullopt, false},
        {"busy, acted long ago", true, now - 3600s, false},
    };
    for (const Case& example : cases)
        EXPECT_EQ(PagePlacementRules::isIdle(example.isBusy, example.lastAction, now), example.isIdle) << example.what;
}

TEST(PagePlacement, PageSizeInAHost)
{
    struct Case {
        const char* what;
        bool isDesktopPage;
        QSizeF host;
        QSize pageSize;
    };
    const QSize desktop(1280, 800);
    const QSize phone(393, 852);
    // The host's 700.6 is cut to 700, since rounding up to 701 would reach past the host. Cutting
    // a width of 0.9 would give 0, so in that case the page keeps the size it had.
    const std::vector<Case> cases{
        {"desktop page fills the host, cut to whole points", true, QSizeF(1000, 700.6), QSize(1000, 700)},
        {"phone page keeps its size", false, QSizeF(1000, 700.6), phone},
        {"desktop page in a host under one point keeps its size", true, QSizeF(0.9, 500), desktop},
    };
    for (const Case& example : cases) {
        const QSize before = example.isDesktopPage ? desktop : phone;
        EXPECT_EQ(PagePlacementRules::pageSizeInHost(example.isDesktopPage, before, example.host), example.pageSize)
            << example.what;
    }
}

TEST(PagePlacement, FittingAPageScalesItDownNeverUpAndCentresIt)
{
    struct Case {
        const char* what;
        QSize pageSize;
        QSizeF container;
        PageFit fit;
    };
    // In the short host the ratios are 1000 / 393 = 2.54 and 700.6 / 852 = 0.822. The smaller one
    // applies, giving a page about 323.2 wide that starts at x = (1000 - 323.2) / 2 = 338.4. In
    // the larger host both ratios are over 1, so the scale stops at 1 and the page is centred at
    // (1000 - 393) / 2 = 303.5 and (1000 - 852) / 2 = 74.
    const std::vector<Case> cases{
        {"phone page in a short host: scaled by the smaller ratio", QSize(393, 852), QSizeF(1000, 700.6),
         {QRectF((1000 - 393 * (700.6 / 852)) / 2, 0, 393 * (700.6 / 852), 700.6), 700.6 / 852}},
        {"page in a larger host: centred at scale 1", QSize(393, 852), QSizeF(1000, 1000),
         {QRectF(303.5, 74, 393, 852), 1}},
        {"a page that fills its host", QSize(1000, 700), QSizeF(1000, 700), {QRectF(0, 0, 1000, 700), 1}},
    };
    for (const Case& example : cases) {
        const PageFit fit = PagePlacementRules::fitPage(example.pageSize, example.container);
        // The expected values are computed in floating point and perhaps in another order than the
        // code's, so they are compared with a tolerance.
        EXPECT_NEAR(fit.scale, example.fit.scale, 1e-9) << example.what;
        EXPECT_NEAR(fit.geometry.x(), example.fit.geometry.x(), 1e-6) << example.what;
        EXPECT_NEAR(fit.geometry.y(), example.fit.geometry.y(), 1e-6) << example.what;
        EXPECT_NEAR(fit.geometry.width(), example.fit.geometry.width(), 1e-6) << example.what;
        EXPECT_NEAR(fit.geometry.height(), example.fit.geometry.height(), 1e-6) << example.what;
    }
}
