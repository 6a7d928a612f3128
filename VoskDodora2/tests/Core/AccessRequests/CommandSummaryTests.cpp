/*
 * Checks how a command is cut down to one short line for display: trimmed, kept to its first line,
 * and shortened with an ellipsis once it exceeds sixty characters.
 */
#include "Core/AccessRequests/CommandSummary.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(CommandSummaryTests, NamesTheCommandInOneLineOfAtMostSixtyCharacters)
{
    const QString sixty = QString(60, u'a');
    const QString hundred = QString(100, u'b');
    struct Case {
        QString command;
        QString summary;
    };
    // Sixty characters pass whole, but 61 are cut to 57 plus the ellipsis, which makes 58. Blank
    // or null input gives an empty summary.
    const Case cases[] = {
        {hundred, QString(57, u'b') + QStringLiteral("…")},
        {sixty, sixty},
        {sixty + u'c', QString(57, u'a') + QStringLiteral("…")},
        {QStringLiteral("   ls -la\n  echo done\n"), QStringLiteral("ls -la")},
        {QStringLiteral("make test\r\nmake install"), QStringLiteral("make test")},
        {QStringLiteral(" \t\n  "), QString()},
        {QString(), QString()},
        {QStringLiteral("\u2028 npm start \u2029"), QStringLiteral("npm start")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandSummary::of(c.command), c.summary) << c.command.toStdString();
}

TEST(CommandSummaryTests, CountsCharactersAsAPersonDoesAndNeverCutsOneApart)
{
    // Each flag is two code points (four UTF-16 units) but one character.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    QString sixtyFlags;
    for (int i = 0; i < 60; ++i)
        sixtyFlags += flag;
    EXPECT_EQ(CommandSummary::of(sixtyFlags), sixtyFlags);

    // With 61 flags the cut falls after 57 of them, 228 UTF-16 units, so counting units instead of
    // characters would fail here.
    const QString summary = CommandSummary::of(sixtyFlags + flag);
    QString fiftySevenFlags;
    for (int i = 0; i < 57; ++i)
        fiftySevenFlags += flag;
    EXPECT_EQ(summary, fiftySevenFlags + QStringLiteral("…"));
}

} // namespace
} // namespace vosk
