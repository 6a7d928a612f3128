#pragma once

#include <QPointF>
#include <QString>

#include <optional>

namespace vosk {

// The smallest and largest width a column divider may give its column.
struct ColumnWidthRange {
    double lower = 0;
    double upper = 0;

    double clamped(double width) const;
    friend bool operator==(const ColumnWidthRange&, const ColumnWidthRange&) = default;
};

// What a column divider makes of the pointer and of assistive adjustments.
// It owns no width: each result is the width to report, which the caller
// stores and hands back as the current width.
class ColumnDividerDrag {
public:
    // A press that moves less than this is a click, not a drag.
    static constexpr double minimumDistance = 2;
    // One increment or decrement of the assistive technologies.
    static constexpr double adjustmentStep = 40;

    struct Column {
        double width = 0;
        ColumnWidthRange range;
        // The column lies on the divider's trailing side, so moving toward
        // the leading side makes it wider.
        bool growsLeftward = false;
    };

    void press(QPointF globalPosition);
    // The width to report for the pointer at the position, once it has moved
    // at least minimumDistance from the press; none before that or without
    // a press. The width when the drag began is taken once, so dragging back
    // from beyond a bound resumes from it rather than from the bound.
    std::optional<double> move(QPointF globalPosition, const Column& column);
    void release();
    bool isDragging() const { return m_widthAtStart.has_value(); }

    // One assistive step wider or narrower; the direction does not depend
    // on the side the column lies on.
    static double increased(const Column& column);
    static double decreased(const Column& column);
    // The spoken value: whole points, truncated toward zero.
    static QString spokenValue(double width);

private:
    std::optional<QPointF> m_pressedAt;
    std::optional<double> m_widthAtStart;
};

} // namespace vosk
