/*
 * Checks a search that treats canonically equivalent spellings as equal but reports ranges in the
 * text as it was given. A search object is built from the text, occurrences() returns start and
 * length pairs for a needle, and the static replacing() takes such pairs together with the same
 * text. Positions and lengths count UTF-16 code units.
 */
#include "Text/CanonicalTextSearch.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

using Range = CanonicalTextSearch::Range;

} // namespace

TEST(CanonicalTextSearch, MatchesCanonicallyEquivalentTextOnWholeCharacters)
{
    struct Case {
        const char* name;
        QString text;
        QString needle;
        std::vector<Range> expected;
    };
    // The expected length follows the spelling in the text, not in the needle: é as one unit gives
    // {3, 4} in the first row, as e plus mark {3, 5} in the second. The list is empty where the
    // needle covers only part of an accented letter, a CR LF pair or a flag. A flag takes four
    // units, which puts the second one at {4, 4}.
    const std::vector<Case> cases{
        {"precomposed text, decomposed needle", QStringLiteral("un caf\u00e9"), QStringLiteral("cafe\u0301"), {{3, 4}}},
        {"decomposed text, precomposed needle", QStringLiteral("un cafe\u0301!"), QStringLiteral("caf\u00e9"), {{3, 5}}},
        {"marks in another order", QStringLiteral("xa\u0301\u0323y"), QStringLiteral("a\u0323\u0301"), {{1, 3}}},
        {"Hangul syllable and its letters", QStringLiteral("\uAC00\u1100\u1161"), QStringLiteral("\u1100\u1161"),
         {{0, 1}, {1, 2}}},
        {"a letter inside an accented letter", QStringLiteral("caf\u00e9"), QStringLiteral("cafe"), {}},
        {"a letter before its own mark", QStringLiteral("cafe\u0301"), QStringLiteral("cafe"), {}},
        {"a mark on its own", QStringLiteral("caf\u00e9"), QStringLiteral("\u0301"), {}},
        {"a line feed inside CRLF", QStringLiteral("a\r\nb"), QStringLiteral("\nb"), {}},
        {"a carriage return inside CRLF", QStringLiteral("a\r\nb"), QStringLiteral("a\r"), {}},
        {"the whole pair", QStringLiteral("a\r\nb"), QStringLiteral("\r\n"), {{1, 2}}},
        {"case matters", QStringLiteral("Caf\u00e9"), QStringLiteral("caf\u00e9"), {}},
        {"no overlaps", QStringLiteral("aaaa"), QStringLiteral("aa"), {{0, 2}, {2, 2}}},
        {"outside the basic plane", QStringLiteral("x\U0001F642y\U0001F642"), QStringLiteral("\U0001F642"), {{1, 2}, {4, 2}}},
        {"on several lines", QStringLiteral("ax\nx\r\nxe\u0301\nx"), QStringLiteral("x"), {{1, 1}, {3, 1}, {6, 1}, {10, 1}}},
        {"half of each of two flags", QStringLiteral("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"),
         QStringLiteral("\U0001F1F7\U0001F1E9"), {}},
        {"the second flag", QStringLiteral("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"),
         QStringLiteral("\U0001F1E9\U0001F1EA"), {{4, 4}}},
        {"empty needle", QStringLiteral("abc"), QString(), {}},
        {"empty text", QString(), QStringLiteral("a"), {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CanonicalTextSearch(row.text).occurrences(row.needle), row.expected);
    }
}

TEST(CanonicalTextSearch, LongTextsMapBackAcrossTheirWindows)
{
    // Decomposed letters on both sides of the first million characters, where
    // the text is handed to the decomposition in pieces.
    const qsizetype window = qsizetype(1) << 20;
    // The four accented letters take indices window - 3 to window, so the last lies just past the
    // boundary. After ten b's the decomposed letter starts at window + 11 and is two units long.
    QString text = QString(window - 3, u'a') + QStringLiteral("\u00e9\u00e9\u00e9\u00e9") + QString(10, u'b')
        + QStringLiteral("e\u0301");
    const CanonicalTextSearch search(text);
    const std::vector<Range> found = search.occurrences(QStringLiteral("e\u0301"));
    const std::vector<Range> expected{{window - 3, 1}, {window - 2, 1}, {window - 1, 1}, {window, 1}, {window + 11, 2}};
    EXPECT_EQ(found, expected);
    // Only the first accented letter follows an a, hence a single match.
    EXPECT_EQ(search.occurrences(QStringLiteral("a\u00e9")), (std::vector<Range>{{window - 4, 2}}));
}

TEST(CanonicalTextSearch, ReplacingKeepsEverythingOutsideTheRanges)
{
    const QString text = QStringLiteral("e\u0301|\u00e9|x|e\u0301");
    const CanonicalTextSearch search(text);
    const std::vector<Range> accents = search.occurrences(QStringLiteral("\u00e9"));
    // Fatal on failure, because accents[1] is read next.
    ASSERT_EQ(accents.size(), 3u);
    // The decomposed letters around the replaced one must keep their two units and not come back
    // composed.
    EXPECT_EQ(CanonicalTextSearch::replacing(text, {accents[1]}, QStringLiteral("E")), QStringLiteral("e\u0301|E|x|e\u0301"));
    EXPECT_EQ(CanonicalTextSearch::replacing(text, accents, QString()), QStringLiteral("||x|"));
    EXPECT_EQ(CanonicalTextSearch::replacing(text, {}, QStringLiteral("E")), text);
}
