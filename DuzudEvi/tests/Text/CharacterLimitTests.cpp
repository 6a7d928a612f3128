/*
 * Checks counting, testing and cutting of text by user-visible characters, where a letter with its
 * marks, a CR LF pair, a flag or a joined emoji counts as one. Cuts fall between such characters,
 * whatever number of UTF-16 units they take.
 */
#include "Text/CharacterLimit.h"

#include <gtest/gtest.h>

using namespace duzudevi;

TEST(CharacterLimit, CountsWhatAPersonSeesAsOneCharacter)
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
        {"a lone LF and CR are two", QStringLiteral("\n\r"), 2},
        {"an accent joins its letter", QString::fromUtf8("e\u0301"), 1},
        {"a family emoji is one", QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1},
        {"a flag is one", QString::fromUtf8("\U0001F1EB\U0001F1F7"), 1},
        {"a mix", QString::fromUtf8("caf\u00E9 \U0001F600!"), 7},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(characterCount(each.text), each.characters);
        EXPECT_FALSE(hasMoreCharactersThan(each.text, each.characters));
        // A limit one below the count must already be exceeded. For the empty row this passes -1,
        // which 0 characters exceed.
        EXPECT_TRUE(hasMoreCharactersThan(each.text, each.characters - 1));
    }
}

TEST(CharacterLimit, CutsEndBetweenCharacters)
{
    // Three characters in six units, so keeping two characters must keep four units.
    const QString accented = QString::fromUtf8("e\u0301").repeated(3);
    EXPECT_EQ(firstCharacters(accented, 2), accented.left(4));
    EXPECT_EQ(firstCharacters(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));
    EXPECT_EQ(firstCharacters(QStringLiteral("ab\r\n"), 3), QStringLiteral("ab\r\n")) << "CR LF is not split";
    EXPECT_EQ(firstCharacters(QString::fromUtf8("ab\u0301c"), 2), QString::fromUtf8("ab\u0301"))
        << "the mark after the cut joins its letter";
    EXPECT_EQ(firstCharacters(QStringLiteral("ab"), 5), QStringLiteral("ab"));

    EXPECT_EQ(limitedToCharacters(QString(12, u'x'), 10), QString(10, u'x') + QString::fromUtf8(" \u2026 [2 more characters]"));
    EXPECT_EQ(limitedToCharacters(QString(10, u'x'), 10), QString(10, u'x'));
    // The note counts dropped characters, not units: the two units cut off here are one character,
    // and the wording stays plural.
    EXPECT_EQ(limitedToCharacters(accented, 2), accented.left(4) + QString::fromUtf8(" \u2026 [1 more characters]"));
    EXPECT_EQ(limitedToCharacters(accented, 3), accented) << "six code units, three characters";
}
