/*
 * Checks which notice and which choices the welcome screen offers for each kind of saved
 * credential that can't be read, comparing whole offers at once.
 */
#include "Screens/Welcome/WelcomeKeyringOffer.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(WelcomeKeyringOfferTests, ALockedCredentialOffersUnlockBeforeAnySignIn)
{
    const QString keyNotice = QStringLiteral("Your saved OpenAI key couldn't be read: the keyring is locked or refused "
                                             "it. Unlock the keyring to go on.");
    const QString signInNotice = QStringLiteral("Your saved sign-in couldn't be read: the keyring is locked. "
                                                "Unlock the keyring to go on.");
    struct Case {
        StuckCredential stuck;
        WelcomeKeyringOffer offer;
    };
    // The two flags are opposite in each row: a stuck credential offers unlocking and withholds
    // signing in. The last two rows share one notice.
    const Case cases[] = {
        {StuckCredential::none, {std::nullopt, false, true}},
        {StuckCredential::key, {keyNotice, true, false}},
        {StuckCredential::chatGPT, {signInNotice, true, false}},
        {StuckCredential::voskSession, {signInNotice, true, false}},
    };
    for (const Case& c : cases) {
        // Adds the credential's number to a failure, since the rows have no names.
        SCOPED_TRACE(int(c.stuck));
        EXPECT_EQ(WelcomeKeyringOffer::of(c.stuck), c.offer);
    }
}

} // namespace
} // namespace vosk
