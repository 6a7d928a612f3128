/*
 * Checks that a result is kept aside once it has more characters, as a reader counts them, than
 * the limit; a text of exactly the limit is not.
 */
#include "Core/Integrations/Calls/CharacterCount.h"

#include <gtest/gtest.h>

using namespace vosk::IntegrationTools;

TEST(CharacterCount, TheKeepAsideLimitCountsCharactersNotCodeUnits)
{
    EXPECT_FALSE(needsKeepingAside(QString(keepAsideCharacterLimit, u'a')));
    EXPECT_TRUE(needsKeepingAside(QString(keepAsideCharacterLimit + 1, u'a')));
    // 50,001 code units but 25,001 characters: the accents join their letters.
    EXPECT_FALSE(needsKeepingAside(QString::fromUtf8("e\u0301").repeated(25'000) + u'x'));
    // An emoji is two code units but one character.
    EXPECT_TRUE(needsKeepingAside(QString::fromUtf8("\U0001F600").repeated(keepAsideCharacterLimit + 1)));
}
