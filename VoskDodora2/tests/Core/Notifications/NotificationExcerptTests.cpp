/*
 * Runs NotificationExcerpt::of over a table of bodies and compares each result with the exact text
 * expected, so the rules for white space, the 180-character limit, word cuts and closing
 * punctuation are all pinned here.
 */
#include "Core/Notifications/NotificationExcerpt.h"

#include <gtest/gtest.h>

using vosk::NotificationExcerpt;

namespace {

struct ExcerptCase {
    const char* name;
    QString body;
    QString excerpt;
};

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int index = 0; index < times; ++index)
        text += piece;
    return text;
}

} // namespace

TEST(NotificationExcerptTest, KeepsAShortBodyAndCutsALongOneAtAWordWithAnEllipsis)
{
    // 36 words of five letters and a space: 216 characters.
    const QString words = repeated(QStringLiteral("pears "), 36).trimmed();
    const QString noBlanks = repeated(QStringLiteral("x"), 200);
    // Outside the Basic Multilingual Plane, so each pear takes two QChars: 200 of them are 400
    // code units, and the expected 180 are 360.
    const QString emoji = QStringLiteral("\U0001F350");
    // In the full stop case the cut falls among the b's, so the text goes back to 170 a's and a
    // stop, and the ellipsis replaces that stop.
    const QList<ExcerptCase> cases{
        {"short", QStringLiteral("Pick the pears."), QStringLiteral("Pick the pears.")},
        {"lines read as one", QStringLiteral("Done.\n\n- one\n- two  "), QStringLiteral("Done. - one - two")},
        {"exactly the limit", repeated(QStringLiteral("a"), 180), repeated(QStringLiteral("a"), 180)},
        {"cut at a word", words, repeated(QStringLiteral("pears "), 30).trimmed() + QStringLiteral("\u2026")},
        {"no word to cut at", noBlanks, noBlanks.left(180) + QStringLiteral("\u2026")},
        {"a full stop before the cut goes", repeated(QStringLiteral("a"), 170) + QStringLiteral(". ") + repeated(QStringLiteral("b"), 20),
         repeated(QStringLiteral("a"), 170) + QStringLiteral("\u2026")},
        {"characters, not code units", repeated(emoji, 200), repeated(emoji, 180) + QStringLiteral("\u2026")},
    };
    for (const ExcerptCase& test : cases)
        EXPECT_EQ(NotificationExcerpt::of(test.body), test.excerpt) << test.name;
}
