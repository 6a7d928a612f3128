#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

// Where the floating controls of a full-screen pane sit: the collapsed
// control (44 × 44, kept 16 points from every edge) rests in a corner or
// follows a drag; the expanded panel (one 84-point button per action) is
// kept inside the pane while space allows. Coordinates are the pane's, in
// points, with y growing downwards.
namespace vosk::FloatingControlsLayout {

enum class Corner { topLeading, topTrailing, bottomLeading, bottomTrailing };

inline constexpr double collapsedSide = 44;
inline constexpr double edgeMargin = 16;
inline constexpr double actionWidth = 84;
inline constexpr double actionHeight = 72;
inline constexpr double panelHeight = 88;
// A touch that moves this far is a drag, one that ends before is a tap.
inline constexpr double dragThreshold = 4;

// The rectangle the collapsed control's centre stays in.
struct RestArea {
    double minX;
    double maxX;
    double minY;
    double maxY;
};

RestArea restArea(const QSizeF& space);
QPointF cornerPoint(Corner corner, const QSizeF& space);
QPointF clamped(const QPointF& point, const RestArea& area);

// The collapsed control's centre, following the drag while there is one.
QPointF collapsedCentre(Corner corner, const QSizeF& space, std::optional<QPointF> dragTranslation);

double panelWidth(int actionCount);
QPointF expandedCentre(Corner corner, const QSizeF& space, int actionCount);

// A drag's translation in the controls' own coordinates: turned back when
// the controls are drawn a quarter turn round.
QPointF turnedTranslation(const QPointF& translation, bool isQuarterTurned);

// The corner a drag settles in, from where its predicted end would put the
// control; a point on a middle line goes trailing or bottom.
Corner settledCorner(Corner corner, const QSizeF& space, const QPointF& predictedTranslation);

} // namespace vosk::FloatingControlsLayout
