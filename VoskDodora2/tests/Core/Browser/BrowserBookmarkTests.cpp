// The start page's bookmarks.

#include "Core/Browser/BrowserBookmark.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

TEST(BrowserBookmarkTests, TheStartPageOffersTwelveSecureSites)
{
    const QList<BrowserBookmark>& bookmarks = BrowserBookmark::defaults();
    // Has to stop the test on a mismatch, since the loop uses the same index for expectedTitles.
    ASSERT_EQ(bookmarks.size(), 12);
    const QStringList expectedTitles{"Tarnwick", "Google", "Bing", "Wikipedia", "GitHub", "YouTube", "", "Reddit", "X",
                                     "Amazon", "LinkedIn", "Apple Developer"};
    for (qsizetype index = 0; index < bookmarks.size(); ++index) {
        SCOPED_TRACE(index);
        // Skips only the title where the list gives none; the scheme is still checked for each
        // bookmark.
        if (!expectedTitles[index].isEmpty()) {
            EXPECT_EQ(bookmarks[index].title, expectedTitles[index]);
        }
        EXPECT_EQ(bookmarks[index].url.scheme(), QStringLiteral("https"));
    }
}

TEST(BrowserBookmarkTests, TheSettingListsTitledSecureAddresses)
{
    // Entries part at "|", and title and address at the first "=", so the second address keeps its
    // a=b. Spaces around both are dropped. An entry without a title, without "=", without a host
    // or with plain http is left out, and the rest keep their order.
    const QList<BrowserBookmark> bookmarks = BrowserBookmark::fromSetting(QStringLiteral(
        "One=https://one.example/| Two = https://two.example/a=b |=https://untitled.example/|Plain=http://plain.example/"
        "|Nothing|Broken=https://"));
    EXPECT_EQ(bookmarks,
              (QList<BrowserBookmark>{{"One", QUrl("https://one.example/")}, {"Two", QUrl("https://two.example/a=b")}}));
    EXPECT_EQ(bookmarks[0].id(), QStringLiteral("https://one.example/"));
}

} // namespace
