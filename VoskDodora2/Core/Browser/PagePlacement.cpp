/*
 * Chooses where a page's view belongs and how it is sized there, from arguments alone. decide
 * takes its host from frontHost and receives idleness as a flag; pageSizeInHost and fitPage then
 * cover layout size and geometry.
 */
#include "Core/Browser/PagePlacement.h"

#include <algorithm>
#include <cmath>

namespace vosk::PagePlacementRules {

bool isInBackground(HostWindowState state)
{
    return state == HostWindowState::background || state == HostWindowState::unattached;
}

std::optional<std::size_t> frontHost(const Hosts& hosts)
{
    std::optional<std::size_t> newestLiving;
    // Testing before decrementing lets the unsigned index stop at 0 without wrapping, and skips
    // the loop for an empty list.
    for (std::size_t index = hosts.size(); index-- > 0;) {
        if (!hosts[index])
            continue;
        if (!newestLiving)
            newestLiving = index;
        const HostWindowState state = *hosts[index];
        if (state != HostWindowState::noWindow && !isInBackground(state))
            return index;
    }
    return newestLiving;
}

bool isIdle(bool isBusy, std::optional<std::chrono::nanoseconds> lastAction, std::chrono::nanoseconds now)
{
    if (isBusy)
        return false;
    // A rest of exactly 60 seconds already counts as idle.
    return !lastAction || now - *lastAction >= restPeriod;
}

PagePlacement decide(const Hosts& hosts, bool hasForegroundWindow, bool isIdle)
{
    const auto away = [&] {
        if (isIdle)
            return PagePlacement{PagePlace::parked};
        return PagePlacement{hasForegroundWindow ? PagePlace::behindStage : PagePlace::sceneLessStage};
    };
    const std::optional<std::size_t> front = frontHost(hosts);
    if (!front)
        return away();
    // Without a foreground window not even a living host gets the page.
    if (!hasForegroundWindow)
        return PagePlacement{isIdle ? PagePlace::parked : PagePlace::sceneLessStage};
    // The front host may be just the newest living one, in a minimised window, so its state is
    // checked again.
    if (!isInBackground(*hosts[*front]))
        return PagePlacement{PagePlace::host, *front};
    return away();
}

QSize pageSizeInHost(bool isDesktopPage, QSize pageSize, QSizeF hostSize)
{
    const int width = int(std::floor(hostSize.width()));
    const int height = int(std::floor(hostSize.height()));
    // A host 800.7 by 600.2 gives 800 by 600; a side under one point keeps the page's own size.
    if (!isDesktopPage || width < 1 || height < 1)
        return pageSize;
    return QSize(width, height);
}

PageFit fitPage(QSize pageSize, QSizeF container)
{
    double scale = 1;
    // An empty page size would divide by zero, so it keeps scale 1. A 1000 by 800 page in a 500 by
    // 600 container scales by 0.5 to 500 by 400, with its corner at (0, 100).
    if (!pageSize.isEmpty()) {
        const double fit = std::min(container.height() / pageSize.height(), container.width() / pageSize.width());
        scale = std::min(fit, 1.0);
    }
    const QSizeF shown(pageSize.width() * scale, pageSize.height() * scale);
    const QPointF corner((container.width() - shown.width()) / 2, (container.height() - shown.height()) / 2);
    return PageFit{QRectF(corner, shown), scale};
}

} // namespace vosk::PagePlacementRules
