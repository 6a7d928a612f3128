#pragma once

#include <QSize>

// The smallest tap target of a toolbar button's label: a symbol smaller
// than the square still takes taps anywhere in a 44 × 44 point square
// around it, and a larger label keeps its own size.
namespace vosk::VoskToolbarHitArea {

inline constexpr int minimumSide = 44;

inline QSize framed(const QSize& label)
{
    return label.expandedTo(QSize(minimumSide, minimumSide));
}

} // namespace vosk::VoskToolbarHitArea
