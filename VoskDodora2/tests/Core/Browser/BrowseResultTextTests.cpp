// The sentences of browse results that describe the page.

#include "Core/Browser/BrowseResultText.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// The fragment joins straight onto a note, which is why it begins with a semicolon, and it is
// empty as soon as one of the numbers is missing or is not a number.
TEST(BrowseResultTextTest, TheViewportFragmentNeedsAllThreeNumbersAndStopsAtThePagesEnd)
{
    const auto answer = [](QVariant y, QVariant height, QVariant viewportHeight) {
        QVariantMap made{{QStringLiteral("ok"), true}};
        for (const auto& [key, value] : {std::pair{"y", y}, std::pair{"height", height},
                 std::pair{"viewportHeight", viewportHeight}}) {
            // An invalid QVariant leaves its key out altogether, which is how the cases below make
            // an answer without that number.
            if (value.isValid())
                made.insert(QString::fromLatin1(key), value);
        }
        return made;
    };
    // The lower edge is y plus the viewport's height, but no further than the page: 2500.7 and 800
    // would make 3300.7, so 3000 is shown. Fractions are cut off and not rounded, so 2500.7 reads
    // 2500. A height given as text does not count as a number.
    const std::vector<std::pair<QVariantMap, QString>> cases{
        {answer(0, 3000, 800), "; the viewport shows 0 to 800 of the page's 3000 points"},
        {answer(2500.7, 3000, 800), "; the viewport shows 2500 to 3000 of the page's 3000 points"},
        {answer(0, 600, 800), "; the viewport shows 0 to 600 of the page's 600 points"},
        {answer(0, QStringLiteral("3000"), 800), ""},
        {answer(0, QVariant(), 800), ""},
        {answer(QVariant(), QVariant(), QVariant()), ""},
    };
    for (const auto& [scriptAnswer, expected] : cases)
        EXPECT_EQ(BrowseResultText::viewportText(scriptAnswer), expected) << expected.toStdString();
}

TEST(BrowseResultTextTest, ThePageDescriptionNamesAddressTitleModeViewportAndWholePoints)
{
    BrowseResultText::Page page{QUrl("https://example.com/shop?token=abc#cart"), QStringLiteral("Shop"), false, false,
        false, QSizeF(1280.6, 800.2)};
    // Sizes lose their fraction too: 1280.6 by 800.2 is shown as 1280 by 800.
    EXPECT_EQ(BrowseResultText::pageDescription(page),
        QString::fromUtf8("\nPage: https://example.com/shop \u2014 \"Shop\" (full mode, desktop viewport, "
                          "1280\u00d7800 points)."));
    // Without an address or a title the sentence keeps its shape, with an empty place and empty
    // quotes.
    page = {std::nullopt, QString(), true, true, true, QSizeF(844, 390)};
    EXPECT_EQ(BrowseResultText::pageDescription(page),
        QString::fromUtf8("\nPage:  \u2014 \"\" (static mode, phone landscape viewport, 844\u00d7390 points)."));
}

// Queries can carry access tokens, so what is shown ends with the path. The port and a closing
// slash stay, as they belong to the address itself.
TEST(BrowseResultTextTest, ShownAddressesCarryNoQueryOrFragment)
{
    EXPECT_EQ(BrowseResultText::shownAddress(QUrl("https://preview.example.com/a/b?preview_token=s3cret#x")),
        QStringLiteral("https://preview.example.com/a/b"));
    EXPECT_EQ(BrowseResultText::shownAddress(QUrl("http://localhost:3000/")), QStringLiteral("http://localhost:3000/"));
}

} // namespace
