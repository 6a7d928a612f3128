#pragma once

#include "Core/Browser/WebPageViewport.h"

#include <QSizeF>

namespace vosk {

class WebPageSession;

// What of a browser page decides the size and turn of its frame on screen.
struct BrowserPageLayout {
    WebPageViewport viewport = WebPageViewport::desktop;
    bool isLandscape = false;
    bool isStageTurned = false;
    // The size the page is laid out at.
    QSizeF pageSize;

    static BrowserPageLayout of(const WebPageSession& session);

    bool operator==(const BrowserPageLayout&) const = default;
};

// Where the browser panel and the pull tab put the page: its frame inside a
// room, in the page's own axes. Pure.
namespace BrowserPageFrame {

// Outside full screen, what the panel keeps clear of the room's width and
// around the page.
inline constexpr double sideInset = 32;
inline constexpr double margin = 4;

// A phone page is turned when it lies sideways, a desktop page when the
// person turned the stage.
bool isPageTurned(const BrowserPageLayout& page);

// The page's frame in a room: a desktop page fills the room (whole points);
// a phone page keeps its size and is only ever scaled down to fit. When the
// page is turned, the frame's width is its displayed height.
QSizeF pageFrameSize(const BrowserPageLayout& page, bool isFullScreen, const QSizeF& room);

// The same for a session's page as it is now.
bool isPageTurned(const WebPageSession& session);
QSizeF pageFrameSize(const WebPageSession& session, bool isFullScreen, const QSizeF& room);

} // namespace BrowserPageFrame

} // namespace vosk
