#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the welcome screen's greeting and bottle stand. The greeting takes
// the top 40 % of the whole window below a top padding; the bottle is drawn
// over the greeting's bottle slot once the slot is placed, and until then
// centred in the window at the height the slot would get.
namespace vosk::WelcomeLayout {

inline constexpr double topPaddingBelowInset = 28;
inline constexpr double greetingShareOfHeight = 0.4;

struct Metrics {
    // The window's full size, the safe areas included.
    double fullWidth = 0;
    double fullHeight = 0;
    double topPadding = 0;
    // The height the greeting lays out in; never below 0.
    double greetingSpace = 0;
    double bottleHeight = 0;
    // The bottle's centre from the window's centre.
    QPointF bottleOffset;

    friend bool operator==(const Metrics&, const Metrics&) = default;
};

// size: what the screen is given; safeArea: the insets around it;
// bottleSlot: the greeting's bottle slot in window coordinates, once placed.
Metrics metrics(QSizeF size, QMarginsF safeArea, std::optional<QRectF> bottleSlot);

} // namespace vosk::WelcomeLayout
