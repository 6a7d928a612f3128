#include "Core/Integrations/Calls/CharacterCount.h"

#include <gtest/gtest.h>

using namespace vosk::IntegrationTools;

TEST(CharacterCount, CountsWhatAPersonSeesAsOneCharacter)
{
    struct Case {
        const char* what;
        QString text;
        qsizetype characters;
    };
    const Case cases[] = {
        {"empty", QString(), 0},
        {"plain letters", QStringLiteral("abc"), 3},
        {"CR LF is one", QStringLiteral("a\r\nb"), 3},
        {"a lone CR and LF are two", QStringLiteral("\n\r"), 2},
        {"an accent joins its letter", QString::fromUtf8("e\u0301"), 1},
        {"a family emoji is one", QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1},
        {"a flag is one", QString::fromUtf8("\U0001F1EB\U0001F1F7"), 1},
        {"a mix", QString::fromUtf8("caf\u00E9 \U0001F600!"), 7},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(characterCount(each.text), each.characters);
        EXPECT_FALSE(hasMoreCharactersThan(each.text, each.characters));
        EXPECT_TRUE(hasMoreCharactersThan(each.text, each.characters - 1));
    }
}

TEST(CharacterCount, TheKeepAsideLimitCountsCharactersNotCodeUnits)
{
    EXPECT_FALSE(needsKeepingAside(QString(keepAsideCharacterLimit, u'a')));
    EXPECT_TRUE(needsKeepingAside(QString(keepAsideCharacterLimit + 1, u'a')));
    // 50,001 code units but 25,001 characters: accents join their letters.
    QString accented = QString::fromUtf8("e\u0301").repeated(25'000) + u'x';
    EXPECT_FALSE(needsKeepingAside(accented));
    EXPECT_TRUE(needsKeepingAside(QString::fromUtf8("\U0001F600").repeated(keepAsideCharacterLimit + 1)));
}

TEST(CharacterCount, PrefixesEndBetweenCharacters)
{
    const QString accented = QString::fromUtf8("e\u0301").repeated(3);
    EXPECT_EQ(characterPrefixLength(accented, 2), 4);
    EXPECT_EQ(characterPrefixLength(QStringLiteral("abcdef"), 2), 2);
    EXPECT_EQ(characterPrefixLength(QStringLiteral("ab\r\n"), 3), 4) << "CR LF is not split";
    EXPECT_EQ(characterPrefixLength(QStringLiteral("ab"), 5), 2);
    EXPECT_EQ(characterPrefixLength(QString::fromUtf8("ab\u0301c"), 2), 3) << "the mark after the prefix joins it";
}
