/*
 * Pins the exact text the agent gets when it reads a kept output page by page or searches it.
 * readLines and findLines take the whole text and use the ID just for the message, so no files are
 * involved. Both number lines from 1 and end a page at 2000 lines or at a character budget,
 * whichever comes first, then name the offset to go on from. numberedLine, tested on its own too,
 * shortens single long lines. The agent acts on these messages, so wording, counts and offsets are
 * compared literally.
 */
#include "Core/Integrations/Calls/KeptOutputPages.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

using namespace vosk::IntegrationTools;

namespace {

const QString pagedID = QStringLiteral("out-12ab34cd");

// "line 1\nline 2\n..." with count lines and a final newline.
QString keptLines(int count)
{
    // The final newline ends the last line and starts no new one: keptLines(3) reads as 3 lines. A
    // count of 0 gives an empty text.
    QString text;
    for (int number = 1; number <= count; ++number)
        text += QStringLiteral("line ") + QString::number(number) + u'\n';
    return text;
}

QStringList messageLines(const QString& message)
{
    // The messages end without a newline, so last() is their last visible line and not an empty
    // string.
    return message.split(u'\n');
}

} // namespace

// Fixes the default locale so that digit grouping does not depend on the machine. The default
// belongs to the whole process, hence the reset after each test.
class KeptOutputPagesTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(KeptOutputPagesTest, ReadingPagesByOffsetAndLimit)
{
    struct Case {
        const char* what;
        QString text;
        std::optional<qint64> offset;
        std::optional<qint64> limit;
        bool success;
        QString message;
    };
    // An offset below 1 counts as 1 and so does a limit below 1, but an offset past the last line
    // is the one failure here. The heading gives a range only when some lines are left out, and
    // the closing hint comes only when lines follow: offset 4 with limit 2 of 10 shows 4 and 5,
    // leaves 10 - 5 = 5, and goes on at 6.
    const Case cases[] = {
        {"an empty output", QString(), std::nullopt, std::nullopt, true, "Output " + pagedID + " is empty."},
        {"a whole short output", keptLines(3), std::nullopt, std::nullopt, true,
         "Output " + pagedID + " (3 lines):\n1 | line 1\n2 | line 2\n3 | line 3"},
        {"one line", QStringLiteral("only"), std::nullopt, std::nullopt, true, "Output " + pagedID + " (1 line):\n1 | only"},
        {"offset 0 and 1 read from the start", keptLines(2), 0, std::nullopt, true,
         "Output " + pagedID + " (2 lines):\n1 | line 1\n2 | line 2"},
        {"an offset past the end", keptLines(10), 11, std::nullopt, false,
         "offset 11 is past the end of output " + pagedID + ", which has 10 lines."},
        {"a page in the middle", keptLines(10), 4, 2, true,
         "Output " + pagedID + ", lines 4-5 of 10:\n4 | line 4\n5 | line 5\n... 5 more lines. Call read_integration_output "
         "with offset 6 to read on."},
        {"a limit of 0 reads one line", keptLines(3), std::nullopt, 0, true,
         "Output " + pagedID + ", lines 1-1 of 3:\n1 | line 1\n... 2 more lines. Call read_integration_output with offset 2 "
         "to read on."},
        {"a negative limit reads one line", keptLines(3), 3, -5, true, "Output " + pagedID + ", lines 3-3 of 3:\n3 | line 3"},
        {"one more line", keptLines(2), std::nullopt, 1, true,
         "Output " + pagedID + ", lines 1-1 of 2:\n1 | line 1\n... 1 more line. Call read_integration_output with offset 2 "
         "to read on."},
        {"empty lines count", QStringLiteral("a\n\nb"), std::nullopt, std::nullopt, true,
         "Output " + pagedID + " (3 lines):\n1 | a\n2 | \n3 | b"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(readLines(each.text, pagedID, each.offset, each.limit), vosk::PackToolOutcome::plain(each.success, each.message));
    }
}

TEST_F(KeptOutputPagesTest, APageHoldsAtMost2000LinesByDefault)
{
    const QStringList lines = messageLines(readLines(keptLines(5000), pagedID, std::nullopt, std::nullopt).message);
    EXPECT_EQ(lines.first(), "Output " + pagedID + ", lines 1-2000 of 5000:");
    EXPECT_EQ(lines[2000], QStringLiteral("2000 | line 2000"));
    EXPECT_EQ(lines.last(), QStringLiteral("... 3000 more lines. Call read_integration_output with offset 2001 to read on."));
    EXPECT_EQ(lines.size(), 2002);
}

TEST_F(KeptOutputPagesTest, LongLinesAreCutAndTheCharacterBudgetEndsThePage)
{
    const QString longLine = QString(2500, u'x');
    // numberedLine adds to this count and doesn't reset it: the first call makes it 1, and the
    // whole line after it leaves it there. A page can thus tell whether to add the note about
    // shortened lines.
    int cut = 0;
    EXPECT_EQ(numberedLine(longLine, 7, cut), "7 | " + QString(2000, u'x') + QString::fromUtf8(" \u2026 [500 more characters]\n"));
    EXPECT_EQ(cut, 1);
    EXPECT_EQ(numberedLine(QString(2000, u'y'), 8, cut), "8 | " + QString(2000, u'y') + u'\n');
    EXPECT_EQ(cut, 1) << "a line of exactly 2000 characters stays whole";
    // An e with a combining accent is one character in two code units. Of 2001 such pairs 2000 are
    // kept, which is 4000 units, and the mark counts 1 left. Cutting by units would keep half as
    // many and could split a pair.
    const QString accented = QString::fromUtf8("e\u0301").repeated(2001);
    EXPECT_EQ(numberedLine(accented, 1, cut), "1 | " + accented.left(4000) + QString::fromUtf8(" \u2026 [1 more characters]\n"))
        << "characters, not code units";

    // Each numbered line of these is "N | " + 2000 + the mark: about 2030
    // characters, so 49 of them fit in 100,000.
    QString text;
    for (int line = 0; line < 60; ++line)
        text += longLine + u'\n';
    // The 49 lines come to about 99,500 characters, and a 50th would bring them to about 101,500.
    // The budget therefore counts lines as shortened; at their full 2500 characters only about 40
    // would fit.
    const QString message = readLines(text, pagedID, std::nullopt, std::nullopt).message;
    const QStringList lines = messageLines(message);
    EXPECT_EQ(lines.first(), "Output " + pagedID + ", lines 1-49 of 60:");
    // The note on shortened lines comes after the hint, which is why the hint is second to last.
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("... 11 more lines. Call read_integration_output with offset 50 to read on."));
    EXPECT_EQ(lines.last(), QStringLiteral("Lines longer than 2,000 characters are cut short above."));

    // Shortening leaves 200,000 - 2000 = 198,000 characters out, written in the mark without a
    // separator. With a single line there is nothing to read on to, so no hint appears.
    const QString single = readLines(QString(200'000, u'z'), pagedID, std::nullopt, std::nullopt).message;
    EXPECT_TRUE(single.startsWith("Output " + pagedID + " (1 line):\n1 | zzz")) << "the first line is always taken";
    EXPECT_TRUE(single.endsWith(QString::fromUtf8(" \u2026 [198000 more characters]\nLines longer than 2,000 characters are cut short above.")));
}

TEST_F(KeptOutputPagesTest, FindingLinesByPattern)
{
    const QString text = QStringLiteral("Alpha error\nbeta\nGamma ERROR again\n[bracket]\nerror five\n");
    struct Case {
        const char* what;
        QString pattern;
        std::optional<qint64> offset;
        QString message;
    };
    // Matches keep their line numbers from the whole output, so they can serve as offsets for
    // readLines. A pattern that doesn't compile, such as "[brack" with its open bracket, is
    // searched for as plain text. Unlike in readLines, an offset past the end is no failure but
    // simply finds nothing. The class \p{Lu} still tells capitals apart although the search
    // ignores case: "beta" is not listed.
    const Case cases[] = {
        {"a case-insensitive expression", QStringLiteral("err+or"), std::nullopt,
         "Lines of output " + pagedID + " matching err+or (3):\n1 | Alpha error\n3 | Gamma ERROR again\n5 | error five"},
        {"from an offset", QStringLiteral("error"), 2, "Lines of output " + pagedID + " matching error (2):\n3 | Gamma ERROR again\n5 | error five"},
        {"an invalid expression is plain text", QStringLiteral("[brack"), std::nullopt,
         "Lines of output " + pagedID + " matching [brack (1):\n4 | [bracket]"},
        {"nothing found", QStringLiteral("delta"), std::nullopt, "No line of output " + pagedID + " matches delta."},
        {"nothing found from an offset", QStringLiteral("alpha"), 5, "No line of output " + pagedID + " from line 5 on matches alpha."},
        {"an offset past the end", QStringLiteral("error"), 99, "No line of output " + pagedID + " from line 99 on matches error."},
        {"Unicode classes", QStringLiteral("^\\p{Lu}"), std::nullopt,
         "Lines of output " + pagedID + " matching ^\\p{Lu} (2):\n1 | Alpha error\n3 | Gamma ERROR again"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(findLines(text, pagedID, each.pattern, each.offset), vosk::PackToolOutcome::plain(true, each.message));
    }
    EXPECT_EQ(findLines(QString::fromUtf8("\u00C9T\u00C9\n"), pagedID, QString::fromUtf8("\u00E9t\u00E9"), std::nullopt).message,
              "Lines of output " + pagedID + QString::fromUtf8(" matching \u00E9t\u00E9 (1):\n1 | \u00C9T\u00C9"))
        << "case folds beyond ASCII";
    // The open bracket makes this pattern invalid, so it takes the plain text path, which must
    // ignore case for accented letters as well.
    EXPECT_EQ(findLines(QString::fromUtf8("[\u00E9t\u00E9]\n"), pagedID, QString::fromUtf8("[\u00C9T"), std::nullopt).message,
              "Lines of output " + pagedID + QString::fromUtf8(" matching [\u00C9T (1):\n1 | [\u00E9t\u00E9]"))
        << "plain text too";
}

TEST_F(KeptOutputPagesTest, MatchesBeyondThePageAreCountedFromTheFirstNotShown)
{
    const QStringList lines = messageLines(findLines(keptLines(2500), pagedID, QStringLiteral("line"), std::nullopt).message);
    EXPECT_EQ(lines.first(), "Lines of output " + pagedID + " matching line (2000 shown):");
    EXPECT_EQ(lines[2000], QStringLiteral("2000 | line 2000"));
    EXPECT_EQ(lines.last(), QStringLiteral("... 500 more matching lines. Search again with offset 2001 for them."));

    QString wide;
    for (int line = 0; line < 120; ++line)
        wide += (line % 2 ? QStringLiteral("skip") : QString(2500, u'm')) + u'\n';
    const QStringList cut = messageLines(findLines(wide, pagedID, QStringLiteral("m"), std::nullopt).message);
    EXPECT_EQ(cut.first(), "Lines of output " + pagedID + " matching m (49 shown):");
    EXPECT_EQ(cut[cut.size() - 2], QStringLiteral("... 11 more matching lines. Search again with offset 99 for them."));
    EXPECT_EQ(cut.last(), QStringLiteral("Lines longer than 2,000 characters are cut short above."));
}

TEST_F(KeptOutputPagesTest, ARunawayPatternOnALongLineEnds)
{
    // Nested quantifiers that backtrack without end on a line that almost
    // matches; the short line after it still gets its answer.
    const QString text = QString(120'000, u'a') + u'!' + u'\n' + QStringLiteral("tail aaa");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("(a+)+$"), "Lines of output " + pagedID + " matching (a+)+$ (1):\n2 | tail aaa"},
        {QStringLiteral("^(\\w+\\s?)*$"), "Lines of output " + pagedID + " matching ^(\\w+\\s?)*$ (1):\n2 | tail aaa"},
        {QStringLiteral("(a|aa)+(?!)"), "No line of output " + pagedID + " matches (a|aa)+(?!)."},
    };
    for (const auto& [pattern, message] : cases) {
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_EQ(findLines(text, pagedID, pattern, std::nullopt), vosk::PackToolOutcome::plain(true, message));
    }
}
