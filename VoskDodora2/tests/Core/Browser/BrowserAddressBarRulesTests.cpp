// What the browser's address bar shows for a page.

#include "Core/Browser/BrowserAddressBarRules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vosk::BrowserAddressBarRules;

namespace {

// A default Page shows neither back nor label in the tests below, so isBlank has to be cleared for
// the address to count as a shown page.
Page pageAt(const char* url)
{
    Page page;
    page.url = QUrl(QString::fromUtf8(url));
    page.isBlank = false;
    return page;
}

TEST(BrowserAddressBarRulesTests, TheBarIsLockedWhileTheAgentHoldsThePage)
{
    Page page = pageAt("https://example.com/");
    EXPECT_FALSE(isLocked(page));
    page.isHeldByAgent = true;
    EXPECT_TRUE(isLocked(page));
    // Both flags are set here, so the user's unlock outranks the agent's hold.
    page.isUnlockedByUser = true;
    EXPECT_FALSE(isLocked(page));
}

TEST(BrowserAddressBarRulesTests, BackShowsOnAnyShownPage)
{
    Page blank;
    EXPECT_FALSE(showsBack(blank));
    // The page is still blank; history to go back to is enough on its own.
    blank.canGoBack = true;
    EXPECT_TRUE(showsBack(blank));
    EXPECT_TRUE(showsBack(pageAt("https://example.com/")));
}

TEST(BrowserAddressBarRulesTests, TheLabelShowsTheShortAddressWhileNotEditing)
{
    EXPECT_TRUE(showsLabel(pageAt("https://example.com/"), false));
    EXPECT_FALSE(showsLabel(pageAt("https://example.com/"), true));
    // This page's isBlank is false, so the label goes by the address as well as by the flag.
    EXPECT_FALSE(showsLabel(pageAt("about:blank"), false));
    EXPECT_FALSE(showsLabel(Page{}, false));
    // Turning either argument of this pair the other way hides the clear button.
    EXPECT_TRUE(showsClear(true, false));
    EXPECT_FALSE(showsClear(true, true));
    EXPECT_FALSE(showsClear(false, false));
}

TEST(BrowserAddressBarRulesTests, TheFillCoversTheProgressAndAtLeastASliver)
{
    struct Case {
        double progress;
        bool isLoading;
        double expected;
    };
    // The fill stays from 0.08 to 1 while loading: 0.05 is raised to 0.08 and 1.5 cut to 1. NaN
    // needs its own row, since comparisons with it are false and a plain clamp would let it
    // through. Without loading the fill is whole, whatever the progress.
    const std::vector<Case> cases{
        {0, true, 0.08},
        {0.05, true, 0.08},
        {0.5, true, 0.5},
        {1, true, 1},
        {1.5, true, 1},
        {-1, true, 0.08},
        {std::numeric_limits<double>::quiet_NaN(), true, 0.08},
        {0.3, false, 1},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.progress);
        EXPECT_DOUBLE_EQ(fillFraction(example.progress, example.isLoading), example.expected);
    }
}

} // namespace
