#include "Core/Browser/BrowserPageFrame.h"

#include "Core/Browser/WebPageSession.h"

#include <algorithm>
#include <cmath>

namespace vosk {

BrowserPageLayout BrowserPageLayout::of(const WebPageSession& session)
{
    return {session.viewport(), session.isLandscape(), session.isStageTurned(), QSizeF(session.pageSize())};
}

namespace BrowserPageFrame {
namespace {

// Desktop pages suit this computer; no device here is a phone, so a phone
// page never does.
bool suitsTheDevice(WebPageViewport viewport)
{
    return viewport == WebPageViewport::desktop;
}

} // namespace

bool isPageTurned(const BrowserPageLayout& page)
{
    return page.viewport == WebPageViewport::phone ? page.isLandscape : page.isStageTurned;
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

bool isPageTurned(const WebPageSession& session)
{
    return isPageTurned(BrowserPageLayout::of(session));
}

QSizeF pageFrameSize(const WebPageSession& session, bool isFullScreen, const QSizeF& room)
{
    return pageFrameSize(BrowserPageLayout::of(session), isFullScreen, room);
}

} // namespace BrowserPageFrame

} // namespace vosk
