// The sentences of browse results that describe the page.

#include "Core/Browser/BrowseResultText.h"

#include <gtest/gtest.h>

using namespace vosk;
using duzudevi::Json;

namespace {

TEST(BrowseResultTextTest, TheViewportFragmentNeedsAllThreeNumbersAndStopsAtThePagesEnd)
{
    const std::vector<std::pair<Json, QString>> cases{
        {{{"y", 0}, {"height", 3000}, {"viewportHeight", 800}}, "; the viewport shows 0 to 800 of the page's 3000 points"},
        {{{"y", 2500.7}, {"height", 3000}, {"viewportHeight", 800}},
            "; the viewport shows 2500 to 3000 of the page's 3000 points"},
        {{{"y", 0}, {"height", 600}, {"viewportHeight", 800}}, "; the viewport shows 0 to 600 of the page's 600 points"},
        {{{"y", 0}, {"height", "3000"}, {"viewportHeight", 800}}, ""},
        {{{"y", 0}, {"viewportHeight", 800}}, ""},
        {{{"ok", true}}, ""},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(BrowseResultText::viewportText(answer), expected) << answer.dump();
}

TEST(BrowseResultTextTest, ThePageDescriptionNamesAddressTitleModeViewportAndWholePoints)
{
    BrowseResultText::Page page{QUrl("https://example.com/shop?token=abc#cart"), QStringLiteral("Shop"), false, false,
        false, QSizeF(1280.6, 800.2)};
    EXPECT_EQ(BrowseResultText::pageDescription(page),
        QString::fromUtf8("\nPage: https://example.com/shop \u2014 \"Shop\" (full mode, desktop viewport, "
                          "1280\u00d7800 points)."));
    page = {std::nullopt, QString(), true, true, true, QSizeF(844, 390)};
    EXPECT_EQ(BrowseResultText::pageDescription(page),
        QString::fromUtf8("\nPage:  \u2014 \"\" (static mode, phone landscape viewport, 844\u00d7390 points)."));
}

TEST(BrowseResultTextTest, ShownAddressesCarryNoQueryOrFragment)
{
    EXPECT_EQ(BrowseResultText::shownAddress(QUrl("https://preview.example.com/a/b?preview_token=s3cret#x")),
        QStringLiteral("https://preview.example.com/a/b"));
    EXPECT_EQ(BrowseResultText::shownAddress(QUrl("http://localhost:3000/")), QStringLiteral("http://localhost:3000/"));
}

} // namespace
