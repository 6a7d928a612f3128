/*
 * Feeds growing texts to a ThinkingStatusExcerptReducer and checks the one status line each update
 * returns. An update carries the whole text so far, not the added piece, and the reducer remembers
 * that text and the line it shows, so the order of updates within a test matters. A finished
 * sentence is expected as it stands, an open or shortened one with an ellipsis added, and a text
 * with nothing visible gives nullopt. A second reducer in a test has no memory of the first.
 */
#include "Core/ChatSession/ThinkingStatusExcerptReducer.h"

#include <gtest/gtest.h>

using vosk::ThinkingStatusExcerptReducer;

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// Wraps an expected line in an optional, since an update may also give nothing; used for the lines
// that get no added ellipsis.
std::optional<QString> text(const char* value)
{
    return QString::fromUtf8(value);
}

} // namespace

TEST(ThinkingStatusExcerptReducerTests, AShortUnfinishedSentenceWaitsUntilItIsLongEnoughToShow)
{
    ThinkingStatusExcerptReducer reducer;
    EXPECT_EQ(reducer.update(QStringLiteral("Let me check the file.")), text("Let me check the file."));
    EXPECT_EQ(reducer.update(QStringLiteral("Let me check the file. Then I will run")), text("Let me check the file."))
        << "15 characters of an unfinished sentence do not replace the line";
    // The second sentence now has 25 characters, enough to take over the line although no full
    // stop has come.
    EXPECT_EQ(reducer.update(QStringLiteral("Let me check the file. Then I will run the tests")),
              QStringLiteral("Then I will run the tests") + ellipsis);
    EXPECT_EQ(reducer.update(QStringLiteral("Let me check the file. Then I will run the tests now")),
              QStringLiteral("Then I will run the tests now") + ellipsis)
        << "the shown sentence grows however short the step";
}

TEST(ThinkingStatusExcerptReducerTests, AFinishedSentenceReplacesTheLineHoweverShort)
{
    ThinkingStatusExcerptReducer reducer;
    EXPECT_EQ(reducer.update(QStringLiteral("Done.")), text("Done."));
    EXPECT_EQ(reducer.update(QStringLiteral("Done.\nOK")), text("Done."));
    EXPECT_EQ(reducer.update(QStringLiteral("Done.\nOK.")), text("OK."));

    ThinkingStatusExcerptReducer fresh;
    // The same text gave "Done." above, because that reducer already had a line to keep.
    EXPECT_EQ(fresh.update(QStringLiteral("Done.\nOK")), QStringLiteral("OK") + ellipsis)
        << "nothing shown yet: the open sentence shows at once";
}

TEST(ThinkingStatusExcerptReducerTests, ATextThatDoesNotExtendTheLastOneStartsOver)
{
    ThinkingStatusExcerptReducer reducer;
    EXPECT_EQ(reducer.update(QStringLiteral("Reading the whole parser module first.")),
              text("Reading the whole parser module first."));
    // This does not extend the previous text, so the shown line is dropped; were it kept, three
    // characters of an open sentence would be too few to replace it.
    EXPECT_EQ(reducer.update(QStringLiteral("New")), QStringLiteral("New") + ellipsis)
        << "a new reasoning block shows its first sentence at once";
    EXPECT_EQ(reducer.update(QStringLiteral("Nes")), QStringLiteral("Nes") + ellipsis)
        << "same length, different bytes";
    EXPECT_EQ(reducer.update(QStringLiteral("N\u00e9s")), QStringLiteral("N\u00e9s") + ellipsis);
    EXPECT_EQ(reducer.update(QStringLiteral("N\u00e9s ok")), QStringLiteral("N\u00e9s ok") + ellipsis)
        << "extends a text with a two-byte scalar";
}

TEST(ThinkingStatusExcerptReducerTests, WhiteSpaceRunsCollapseAndTheOpenSentenceIsCapped)
{
    ThinkingStatusExcerptReducer reducer;
    EXPECT_EQ(reducer.update(QStringLiteral("  Check \t\t the   tests.")), text("Check the tests."));

    ThinkingStatusExcerptReducer capped;
    const QString longWord = QString(300, QLatin1Char('a'));
    // 280 scalars kept, then cut to 140 characters without a space to cut back to.
    EXPECT_EQ(capped.update(longWord), QString(140, QLatin1Char('a')) + ellipsis);
    // The long sentence ends beyond the 280 scalars kept, and its end must still be noticed so
    // that the next line can take over.
    EXPECT_EQ(capped.update(longWord + QStringLiteral(" tail.\nNext line is long enough to show.")),
              text("Next line is long enough to show."));

    ThinkingStatusExcerptReducer emoji;
    EXPECT_EQ(emoji.update(QStringLiteral("\U0001F600 smile")), QStringLiteral("\U0001F600 smile") + ellipsis)
        << "a scalar outside the basic plane is read whole";

    ThinkingStatusExcerptReducer halves;
    const QString smile = QStringLiteral("\U0001F600");
    // The emoji is a surrogate pair of two QChars; this update ends after the first half, and its
    // result is left unchecked.
    halves.update(QStringLiteral("Look ") + smile.front());
    EXPECT_EQ(halves.update(QStringLiteral("Look ") + smile + QStringLiteral(".")), QStringLiteral("Look ") + smile + QStringLiteral("."))
        << "a scalar split across two updates is read once, whole";
}

TEST(ThinkingStatusExcerptReducerTests, ALongSentenceIsCutBackToAWordBoundaryEvenWhenComplete)
{
    QString sentence;
    while (sentence.size() < 199)
        sentence += QStringLiteral("word ");
    // Forty times five characters make 200; cutting to 199 drops the last space, and the full stop
    // brings the sentence to exactly 200.
    sentence = sentence.left(199) + QLatin1Char('.');
    ASSERT_EQ(sentence.size(), 200);
    // 140 characters end inside the word that starts at 140; the cut falls at the space before it.
    QString expected = sentence.left(140);
    // Spaces stand at 4, 9 and so on up to 139, so the cut falls at 139 and leaves 28 whole words.
    expected.truncate(expected.lastIndexOf(QLatin1Char(' ')));

    ThinkingStatusExcerptReducer reducer;
    EXPECT_EQ(reducer.update(sentence), expected.trimmed() + ellipsis);
}

TEST(ThinkingStatusExcerptReducerTests, NoVisibleTextShowsNothingAndALineOnceShownStays)
{
    ThinkingStatusExcerptReducer reducer;
    EXPECT_EQ(reducer.update(QStringLiteral(" \n\t \r\n")), std::nullopt);
    EXPECT_EQ(reducer.update(QStringLiteral(" \n\t \r\nAlready thinking hard.")), text("Already thinking hard."));
    EXPECT_EQ(reducer.update(QStringLiteral(" \n\t \r\nAlready thinking hard.\n\n")), text("Already thinking hard."));
    // "Hm" is open and two characters long, so the earlier line stays.
    EXPECT_EQ(reducer.update(QStringLiteral(" \n\t \r\nAlready thinking hard.\n\nHm")), text("Already thinking hard."));

    ThinkingStatusExcerptReducer trailing;
    EXPECT_EQ(trailing.update(QStringLiteral("Wait\u2026")), text("Wait\u2026")) << "no second ellipsis";
}
