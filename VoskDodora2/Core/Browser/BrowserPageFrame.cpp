#include "Core/Browser/BrowserPageFrame.h"

#include <algorithm>
#include <cmath>

namespace vosk::BrowserPageFrame {
namespace {

// Desktop pages suit this computer; no device here is a phone, so a phone
// page never does.
bool suitsTheDevice(WebPageSession::Viewport viewport)
{
    return viewport == WebPageSession::Viewport::desktop;
}

} // namespace

bool isPageTurned(const BrowserPageLayout& page)
{
    return page.viewport == WebPageSession::Viewport::phone ? page.isLandscape : page.isStageTurned;
}

QSizeF pageFrameSize(const BrowserPageLayout& page, bool isFullScreen, const QSizeF& room)
{
    const QSizeF inner = isFullScreen ? room : QSizeF(room.width() - sideInset - margin, room.height() - margin);
    const QSizeF own = isPageTurned(page) ? inner.transposed() : inner;
    // A room narrower than the margins leaves the page no room, not less.
    if (suitsTheDevice(page.viewport))
        return {std::max(std::floor(own.width()), 0.0), std::max(std::floor(own.height()), 0.0)};
    const double scale = std::min({std::max(own.width(), 1.0) / std::max(page.pageSize.width(), 1.0),
                                   std::max(own.height(), 1.0) / std::max(page.pageSize.height(), 1.0), 1.0});
    return page.pageSize * scale;
}

} // namespace vosk::BrowserPageFrame
