#pragma once

#include "Core/Browser/BrowserPageFrame.h"

#include <QRectF>
#include <QSizeF>

namespace vosk {

// Where the browser panel puts its parts, in its own coordinates: the room
// inside its margins, the page centred in it (turned a quarter turn when the
// page is), and the shell round the page. Full screen has no margins and
// square corners. Pure.
struct BrowserPanelLayout {
    static constexpr double topMargin = 12;
    static constexpr double cornerRadiusOutsideFullScreen = 14;
    static constexpr double shellMarginOutsideFullScreen = 2;

    // The room inside the panel's margins.
    QRectF room;
    // The page's frame in its own axes.
    QSizeF pageFrame;
    bool isTurned = false;
    double cornerRadius = 0;
    double shellMargin = 0;
    // The page as it shows: its frame, swapped when turned, centred in the room.
    QRectF pageRect;
    // The page grown by the shell's margin.
    QRectF shellRect;

    static BrowserPanelLayout of(const BrowserPageLayout& page, bool isFullScreen, const QSizeF& panel,
                                 double bottomPadding);

    // The radius of the glass, glow and hairline outside the page.
    double shellCornerRadius() const { return cornerRadius + shellMargin; }

    bool operator==(const BrowserPanelLayout&) const = default;
};

} // namespace vosk
