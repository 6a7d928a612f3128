/*
 * Checks the decision on where a link opened from an ad may go, given its address and who started
 * the navigation. The four outcomes are loading it in place, handing it off, asking the person
 * first, and refusing. The same address is tried with three initiators, and the page acting alone
 * gets the least: it may load web content but neither hand off nor ask.
 */
#include "Core/Ads/AdLandingLinks.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Navigation = AdLandingLinks::Navigation;
using Initiator = AdLandingLinks::Initiator;

TEST(AdLandingLinksTests, WebPagesLoadDraftingLinksLeaveOnAClickOtherProgramsAskOnlyOnThePersonsAndFilesScriptsAndOwnLinksNever)
{
    struct Case {
        const char* address;
        // By the person's click on the page, by the ad's click before a first page, by the page alone.
        Navigation person;
        Navigation adClick;
        Navigation page;
    };
    // Where the person would be asked, the ad's click is refused, so a question appears only after
    // a click on the page itself. Schemes are matched whole: "mailtox" merely begins like "mailto"
    // and is treated as another program's. An address with no scheme is refused for all three.
    const Case cases[] = {
        {"https://www.shop.test/landing", Navigation::load, Navigation::load, Navigation::load},
        {"http://www.shop.test/landing", Navigation::load, Navigation::load, Navigation::load},
        {"about:blank", Navigation::load, Navigation::load, Navigation::load},
        {"data:text/html,<p>ad</p>", Navigation::load, Navigation::load, Navigation::load},
        {"blob:https://www.shop.test/5b1c", Navigation::load, Navigation::load, Navigation::load},
        {"https://apps.apple.com/app/id1", Navigation::handOff, Navigation::handOff, Navigation::refuse},
        {"HTTPS://Apps.Apple.com/app/id1", Navigation::handOff, Navigation::handOff, Navigation::refuse},
        {"mailto:offers@shop.test", Navigation::handOff, Navigation::handOff, Navigation::refuse},
        {"MAILTO:offers@shop.test", Navigation::handOff, Navigation::handOff, Navigation::refuse},
        {"tel:+15550100", Navigation::handOff, Navigation::handOff, Navigation::refuse},
        {"sms:+15550100?body=hi", Navigation::handOff, Navigation::handOff, Navigation::refuse},
        {"otherapp:x", Navigation::ask, Navigation::refuse, Navigation::refuse},
        {"zoommtg://zoom.us/join?confno=1", Navigation::ask, Navigation::refuse, Navigation::refuse},
        {"MyApp://open", Navigation::ask, Navigation::refuse, Navigation::refuse},
        {"web+shop:order", Navigation::ask, Navigation::refuse, Navigation::refuse},
        // Near the drafting schemes but not them.
        {"mailtox:offers@shop.test", Navigation::ask, Navigation::refuse, Navigation::refuse},
        {"smsto:+15550100", Navigation::ask, Navigation::refuse, Navigation::refuse},
        {"file:///etc/passwd", Navigation::refuse, Navigation::refuse, Navigation::refuse},
        {"smb://files.shop.test/share", Navigation::refuse, Navigation::refuse, Navigation::refuse},
        {"javascript:alert(1)", Navigation::refuse, Navigation::refuse, Navigation::refuse},
        {"intent://scan/#Intent;scheme=zxing;end", Navigation::refuse, Navigation::refuse, Navigation::refuse},
        {"tarnwick://project/x?action=run", Navigation::refuse, Navigation::refuse, Navigation::refuse},
        {"Tarnwick://project/x?action=run", Navigation::refuse, Navigation::refuse, Navigation::refuse},
        {"//www.shop.test/no-scheme", Navigation::refuse, Navigation::refuse, Navigation::refuse},
    };
    const AdLandingLinks links;
    for (const Case& test : cases) {
        // QUrl lowers the case of scheme and host while parsing. The rows in mixed case hold the
        // decision to the same answer for either spelling, for instance a refusal for both
        // "tarnwick" and "Tarnwick".
        const QUrl url(QString::fromUtf8(test.address));
        EXPECT_EQ(links.navigation(url, Initiator::person), test.person) << test.address << " by the person";
        EXPECT_EQ(links.navigation(url, Initiator::adClick), test.adClick) << test.address << " by the ad's click";
        EXPECT_EQ(links.navigation(url, Initiator::page), test.page) << test.address << " by the page";
    }
}

} // namespace
} // namespace vosk
