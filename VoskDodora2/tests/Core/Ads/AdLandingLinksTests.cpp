#include "Core/Ads/AdLandingLinks.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Navigation = AdLandingLinks::Navigation;

TEST(AdLandingLinksTests, WebPagesLoadOtherProgramsLinksLeaveOnlyWhenClickedAndFilesScriptsAndOwnLinksNever)
{
    struct Case {
        const char* address;
        Navigation clicked;
        Navigation unclicked;
    };
    const Case cases[] = {
        {"https://www.shop.test/landing", Navigation::load, Navigation::load},
        {"http://www.shop.test/landing", Navigation::load, Navigation::load},
        {"about:blank", Navigation::load, Navigation::load},
        {"data:text/html,<p>ad</p>", Navigation::load, Navigation::load},
        {"blob:https://www.shop.test/5b1c", Navigation::load, Navigation::load},
        {"https://apps.apple.com/app/id1", Navigation::handOff, Navigation::refuse},
        {"mailto:offers@shop.test", Navigation::handOff, Navigation::refuse},
        {"tel:+15550100", Navigation::handOff, Navigation::refuse},
        {"zoommtg://zoom.us/join?confno=1", Navigation::handOff, Navigation::refuse},
        {"MyApp://open", Navigation::handOff, Navigation::refuse},
        {"file:///etc/passwd", Navigation::refuse, Navigation::refuse},
        {"smb://files.shop.test/share", Navigation::refuse, Navigation::refuse},
        {"javascript:alert(1)", Navigation::refuse, Navigation::refuse},
        {"intent://scan/#Intent;scheme=zxing;end", Navigation::refuse, Navigation::refuse},
        {"tarnwick://project/x?action=run", Navigation::refuse, Navigation::refuse},
        {"Tarnwick://project/x?action=run", Navigation::refuse, Navigation::refuse},
    };
    const AdLandingLinks links;
    for (const Case& test : cases) {
        const QUrl url(QString::fromUtf8(test.address));
        EXPECT_EQ(links.navigation(url, true), test.clicked) << test.address << " clicked";
        EXPECT_EQ(links.navigation(url, false), test.unclicked) << test.address << " not clicked";
    }
}

} // namespace
} // namespace vosk
