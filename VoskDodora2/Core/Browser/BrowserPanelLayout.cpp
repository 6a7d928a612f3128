/*
 * Works from the outside in: the room inside the margins, the page's frame in it, the page as
 * displayed, then the shell.
 */
#include "Core/Browser/BrowserPanelLayout.h"

#include <algorithm>

namespace vosk {

BrowserPanelLayout BrowserPanelLayout::of(const BrowserPageLayout& page, bool isFullScreen, const QSizeF& panel,
                                          double bottomPadding)
{
    BrowserPanelLayout layout;
    const double top = isFullScreen ? 0 : topMargin;
    const double bottom = isFullScreen ? 0 : bottomPadding;
    // A panel shorter than its margins gets a room of height 0, not a negative one: 10 high less
    // 12 on top.
    layout.room = QRectF(0, top, panel.width(), std::max(panel.height() - top - bottom, 0.0));
    layout.pageFrame = BrowserPageFrame::pageFrameSize(page, isFullScreen, layout.room.size());
    layout.isTurned = BrowserPageFrame::isPageTurned(page);
    layout.cornerRadius = isFullScreen ? 0 : cornerRadiusOutsideFullScreen;
    layout.shellMargin = isFullScreen ? 0 : shellMarginOutsideFullScreen;
    // A turned frame of 300 by 500 shows as 500 by 300.
    const QSizeF shown = layout.isTurned ? layout.pageFrame.transposed() : layout.pageFrame;
    layout.pageRect = QRectF(QPointF(), shown);
    layout.pageRect.moveCenter(layout.room.center());
    const double m = layout.shellMargin;
    layout.shellRect = layout.pageRect.adjusted(-m, -m, m, m);
    return layout;
}

} // namespace vosk
