#pragma once

#include "Core/Rating/AppStoreReview.h"

#include <vector>

// The arithmetic of the rating sheet's review collage: how many rows fit,
// which reviews each row shows and in what order, how big each card is and
// how far each row has drifted. Card sizes come from the body's length, not
// from measuring text, so a moving frame stays cheap.
namespace vosk::ReviewCollageLayout {

inline constexpr double rowSpacing = 8;
inline constexpr double cardSpacing = 8;
inline constexpr double driftPointsPerSecond = 18;
inline constexpr double rowPhase = 90;
// The inset of the still collage's scroll area, left and right.
inline constexpr double stillInset = 20;

struct Rows {
    int count = 1;
    double rowHeight = 0;
    double cardHeight = 0;
    // Most lines of body text a card shows (1 to 3).
    int bodyLines = 1;
};

// The rows of a collage of that height: two when two fit, else one.
Rows rows(double height);

// The reviews of each row: row i begins at review floor(i × n ÷ rowCount)
// and wraps; no reviews give no rows.
std::vector<AppStoreReviewList> makeRows(const AppStoreReviewList& reviews, int rowCount);

// A card's width from its body's characters: 0.55 points a character over 170, held within 190…290.
double cardWidth(const QString& body);

// One pass through a row's cards with their gaps; at least 1.
double cycleWidth(const std::vector<double>& cardWidths);

// How many passes of a row cover a collage of that width, plus one.
int copies(double collageWidth, double cycleWidth);

// The horizontal offset of row `rowIndex` after the collage has been shown
// that many seconds: it drifts right and repeats after one cycle.
double rowShift(double secondsShown, int rowIndex, double cycleWidth);

} // namespace vosk::ReviewCollageLayout
