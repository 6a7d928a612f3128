/*
 * Works out the rating collage's geometry from plain numbers, with no state of its own. The
 * collage's height fixes the rows and card size through rows(), and the body lengths give card
 * widths, which cycleWidth() sums into one pass. That pass then feeds both copies() and
 * rowShift(), which must be given the same cycle width or gaps open at the edges.
 */
#include "Core/Rating/ReviewCollageLayout.h"

#include "Text/CharacterLimit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vosk::ReviewCollageLayout {

namespace {

constexpr double rowPitch = 120;
constexpr double smallestCardHeight = 112;
constexpr double largestCardHeight = 140;
// The card's stars, title, gaps and author; the body has what is left.
constexpr double cardHeightBesideBody = 84;
constexpr double bodyLineHeight = 18;

} // namespace

Rows rows(double height)
{
    Rows rows;
    // Two rows start at height 232: (232 + 8) / 120 is 2, and each row then gets exactly the
    // smallest card height, 112.
    rows.count = std::floor((height + rowSpacing) / rowPitch) >= 2 ? 2 : 1;
    rows.rowHeight = (height - rowSpacing * (rows.count - 1)) / rows.count;
    rows.cardHeight = std::clamp(rows.rowHeight, smallestCardHeight, largestCardHeight);
    // A 112 card leaves 28 for the body, so one line; a 140 card leaves 56, so three.
    rows.bodyLines = std::clamp(int(std::floor((rows.cardHeight - cardHeightBesideBody) / bodyLineHeight)), 1, 3);
    return rows;
}

std::vector<AppStoreReviewList> makeRows(const AppStoreReviewList& reviews, int rowCount)
{
    std::vector<AppStoreReviewList> rows;
    const std::size_t n = reviews.size();
    if (n == 0)
        return rows;
    for (int i = 0; i < rowCount; ++i) {
        // With five reviews and two rows, row 1 starts at 1 × 5 / 2 = 2 and shows 2, 3, 4, 0, 1.
        const std::size_t start = (std::size_t(i) * n / std::size_t(rowCount)) % n;
        AppStoreReviewList row;
        row.reserve(n);
        for (std::size_t k = 0; k < n; ++k)
            row.push_back(reviews[(start + k) % n]);
        rows.push_back(std::move(row));
    }
    return rows;
}

double cardWidth(const QString& body)
{
    return std::clamp(double(duzudevi::characterCount(body)) * 0.55 + 170, 190.0, 290.0);
}

double cycleWidth(const std::vector<double>& cardWidths)
{
    const double sum = std::accumulate(cardWidths.begin(), cardWidths.end(), 0.0,
        [](double total, double width) { return total + width + cardSpacing; });
    // The floor keeps the division in copies() and the fmod in rowShift() defined for an empty
    // row.
    return std::max(sum, 1.0);
}

int copies(double collageWidth, double cycleWidth)
{
    // The extra pass covers the start left of the edge: width 1000 and cycle 400 give 4 passes,
    // which still reach 1200 at a shift of -400.
    return int(std::ceil(collageWidth / cycleWidth)) + 1;
}

double rowShift(double secondsShown, int rowIndex, double cycleWidth)
{
    const double scrollDistance = secondsShown * driftPointsPerSecond;
    // The result runs from -cycleWidth up to, but not including, 0: row 1 after 10 seconds with
    // cycle 400 is 180 + 90 - 400 = -130.
    return std::fmod(scrollDistance + rowPhase * rowIndex, cycleWidth) - cycleWidth;
}

} // namespace vosk::ReviewCollageLayout
