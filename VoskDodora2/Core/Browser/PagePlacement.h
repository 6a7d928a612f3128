#pragma once

#include "Core/Browser/WindowStates.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace vosk {

// Where a page's one web view lives.
enum class PagePlace {
    // In the front host view, where the person sees and uses it.
    host,
    // In the never-mapped stage window while a window is in the foreground:
    // the page keeps running as if shown while nobody sees it.
    behindStage,
    // In the same stage while the application is in the background and the
    // agent is at work.
    sceneLessStage,
    // In no view: laid out and running, but not painted.
    parked,
};

struct PagePlacement {
    PagePlace place = PagePlace::parked;
    // For PagePlace::host: the index of the front host in the host list.
    std::size_t host = 0;

    bool operator==(const PagePlacement&) const = default;
};

// How the web view sits in its container: its geometry there and the zoom
// that shows a page laid out at the page size in that geometry.
struct PageFit {
    QRectF geometry;
    double scale = 1;

    bool operator==(const PageFit&) const = default;
};

// The placement's decisions as pure functions of the page's hosts, the
// windows and the time. Host lists run oldest first; a host whose view is
// gone is none.
namespace PagePlacementRules {

using Hosts = std::vector<std::optional<HostWindowState>>;

// A page the agent left alone this long leaves every window.
inline constexpr std::chrono::seconds restPeriod{60};

// True only for a view in a window that is minimised, hidden or closing.
bool isInBackground(HostWindowState state);

// The newest host shown in a foreground window or a window of its own;
// else the newest living host; none without one.
std::optional<std::size_t> frontHost(const Hosts& hosts);

// Not while busy; otherwise when the agent never acted or acted at least
// the rest period ago. Times are readings of the boot clock.
bool isIdle(bool isBusy, std::optional<std::chrono::nanoseconds> lastAction, std::chrono::nanoseconds now);

PagePlacement decide(const Hosts& hosts, bool hasForegroundWindow, bool isIdle);

// The page size in a host of this size: the host's size cut to whole
// points when the page suits this computer (a desktop page) and the host
// has room, else the page keeps its size.
QSize pageSizeInHost(bool isDesktopPage, QSize pageSize, QSizeF hostSize);

// A page in a container: centred, scaled down to fit but never up.
PageFit fitPage(QSize pageSize, QSizeF container);

} // namespace PagePlacementRules

} // namespace vosk
