/*
 * Checks the arithmetic behind the review collage with plain numbers and no window: rows from the
 * height, card widths from the body, the order of reviews in each row, and the drift over time.
 * The results feed one another, since card widths add up to a cycle, and the cycle sets both the
 * copies and the shift. The last test covers the text and the stars of a single card.
 */
#include "Screens/Rating/ReviewCard.h"
#include "Core/Rating/ReviewCollageLayout.h"
#include "Views/Symbols/SystemSymbols.h"

#include <gtest/gtest.h>

namespace Layout = vosk::ReviewCollageLayout;
using vosk::AppStoreReview;
using vosk::AppStoreReviewList;

namespace {

// The ids are "1" to "count", so a row's order can be read straight off its ids.
AppStoreReviewList numberedReviews(int count)
{
    AppStoreReviewList reviews;
    for (int index = 1; index <= count; ++index)
        reviews.push_back({QString::number(index), QString(), QStringLiteral("Body"), QStringLiteral("Ada"), 5});
    return reviews;
}

QString rowIDs(const AppStoreReviewList& row)
{
    QStringList ids;
    for (const AppStoreReview& review : row)
        ids.append(review.id);
    return ids.join(QLatin1Char(' '));
}

} // namespace

TEST(ReviewCollageLayoutTests, HeightDecidesRowsCardHeightAndBodyLines)
{
    struct RowsCase {
        double height;
        int rows;
        double rowHeight;
        double cardHeight;
        int bodyLines;
    };
    // Two rows share the height less a gap of 8: (300 - 8) / 2 = 146, with the card capped at 140.
    // At 232 each row gets exactly 112, the least a card may have; 231 would give 111.5, so it
    // falls back to one row. At 100 the card keeps its 112 and is taller than its row.
    const RowsCase cases[] = {
        {300, 2, 146, 140, 3},
        {240, 2, 116, 116, 1},
        {232, 2, 112, 112, 1},
        {231, 1, 231, 140, 3},
        {200, 1, 200, 140, 3},
        {100, 1, 100, 112, 1},
        {600, 2, 296, 140, 3},
    };
    for (const RowsCase& test : cases) {
        SCOPED_TRACE(test.height);
        const Layout::Rows rows = Layout::rows(test.height);
        EXPECT_EQ(rows.count, test.rows);
        EXPECT_DOUBLE_EQ(rows.rowHeight, test.rowHeight);
        EXPECT_DOUBLE_EQ(rows.cardHeight, test.cardHeight);
        EXPECT_EQ(rows.bodyLines, test.bodyLines);
    }
}

TEST(ReviewCollageLayoutTests, CardWidthFollowsTheBodysCharactersWithinItsBounds)
{
    struct WidthCase {
        QString body;
        double width;
    };
    // Ten characters and none both end at the lower bound of 190, 300 characters at the upper
    // bound of 290; a hundred land between them. The emoji takes 11 code units, so counting units
    // would see 1100 and give 290 instead of 225.
    const WidthCase cases[] = {
        {QString(100, QLatin1Char('a')), 225},
        {QString(10, QLatin1Char('a')), 190},
        {QString(300, QLatin1Char('a')), 290},
        {QString(), 190},
        // A family emoji is one character however many code units it takes.
        {QString::fromUtf8("👨‍👩‍👧‍👦").repeated(100), 225},
    };
    for (const WidthCase& test : cases) {
        SCOPED_TRACE(test.body.size());
        EXPECT_DOUBLE_EQ(Layout::cardWidth(test.body), test.width);
    }
}

TEST(ReviewCollageLayoutTests, EachRowIsTheListTurnedToItsOwnStart)
{
    struct RotationCase {
        int reviews;
        int rows;
        std::vector<QString> expected;
    };
    // The second row starts half-way, rounded down: 5 / 2 = 2 reviews are skipped, so it opens
    // with 3. One review fills both rows, and no reviews give no rows at all, not two empty ones.
    const RotationCase cases[] = {
        {4, 2, {QStringLiteral("1 2 3 4"), QStringLiteral("3 4 1 2")}},
        {5, 2, {QStringLiteral("1 2 3 4 5"), QStringLiteral("3 4 5 1 2")}},
        {1, 2, {QStringLiteral("1"), QStringLiteral("1")}},
        {3, 1, {QStringLiteral("1 2 3")}},
        {0, 2, {}},
    };
    for (const RotationCase& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.reviews << " reviews in " << test.rows << " rows");
        const std::vector<AppStoreReviewList> rows = Layout::makeRows(numberedReviews(test.reviews), test.rows);
        // Must stop the test on a mismatch, because the loop below indexes expected by the number
        // of rows returned.
        ASSERT_EQ(rows.size(), test.expected.size());
        for (std::size_t row = 0; row < rows.size(); ++row)
            EXPECT_EQ(rowIDs(rows[row]), test.expected[row]);
    }
}

TEST(ReviewCollageLayoutTests, RowsRepeatToCoverTheWidthAndDriftSeamlessly)
{
    const std::vector<double> fourCards(4, 225);
    const double cycle = Layout::cycleWidth(fourCards);
    // 4 × 225 + 4 × 8 = 932. The last card has its gap too, so the next copy joins on at the same
    // distance.
    EXPECT_DOUBLE_EQ(cycle, 932);
    // One copy more than the width needs, since a row starts a whole cycle to the left: 932 takes
    // 1 + 1 copies, 933 takes 2 + 1.
    EXPECT_EQ(Layout::copies(700, cycle), 2) << "eight cards in the row";
    EXPECT_EQ(Layout::copies(932, cycle), 2);
    EXPECT_EQ(Layout::copies(933, cycle), 3);
    EXPECT_DOUBLE_EQ(Layout::cycleWidth({}), 1) << "never a zero cycle";

    struct ShiftCase {
        double seconds;
        int row;
        double shift;
    };
    // A row starts one cycle to the left and moves right by 18 a second, with row 1 ahead by 90.
    // After 10 seconds row 1 has gone 180 + 90 = 270. A full cycle more makes 1202, which wraps
    // back to 270.
    const ShiftCase shifts[] = {
        {0, 0, -932},
        {0, 1, 90 - 932},
        {10, 0, 180 - 932},
        {10, 1, 270 - 932},
        // One cycle later the row stands where it began.
        {932.0 / 18, 0, -932},
        {932.0 / 18 + 10, 1, 270 - 932},
    };
    for (const ShiftCase& test : shifts) {
        SCOPED_TRACE(::testing::Message() << test.seconds << " s, row " << test.row);
        // 932 / 18 has no exact double, so the wrapped shifts are compared with a small tolerance.
        EXPECT_NEAR(Layout::rowShift(test.seconds, test.row, cycle), test.shift, 1e-9);
    }
}

TEST(ReviewCollageLayoutTests, CardsReadOutTheirReviewAndFillStarsUpToTheRating)
{
    const AppStoreReview review{QStringLiteral("abcdef"), QStringLiteral("Great"), QStringLiteral("It builds <apps>."),
        QStringLiteral("Ada <ada@host>"), 3};
    // The body keeps its own full stop before the separator, hence the two dots, and its angle
    // brackets are read as written.
    EXPECT_EQ(vosk::ReviewCard::accessibleLabel(review),
        QStringLiteral("3 out of 5 stars. Great. It builds <apps>.. Ada <ada@host>"));
    EXPECT_EQ(vosk::ReviewCard::starSymbols(3),
        QStringList({QStringLiteral("star.fill"), QStringLiteral("star.fill"), QStringLiteral("star.fill"),
            QStringLiteral("star"), QStringLiteral("star")}));
    EXPECT_EQ(vosk::ReviewCard::starSymbols(5).count(QStringLiteral("star.fill")), 5);
    // count() matches whole strings, so "star.fill" is not counted as "star".
    EXPECT_EQ(vosk::ReviewCard::starSymbols(0).count(QStringLiteral("star")), 5);
    for (const QString& symbol : {QStringLiteral("star.fill"), QStringLiteral("star")})
        EXPECT_FALSE(vosk::SystemSymbols::isPlaceholder(symbol)) << symbol.toStdString() << " draws the placeholder";
    // If both names led to one icon, filled and empty stars would look the same and the rating
    // could not be seen.
    EXPECT_NE(vosk::SystemSymbols::themeIconName(QStringLiteral("star")),
        vosk::SystemSymbols::themeIconName(QStringLiteral("star.fill")));
}
