/*
 * Tests the session's state in falling precedence, so a blank session gets the start page even
 * when its shown token matches this host.
 */
#include "Core/Browser/BrowserPanelContent.h"

namespace vosk {

BrowserPanelContent browserPanelContent(const BrowserPanelShowing& showing, const QUuid& hostToken)
{
    if (showing.isBlank)
        return BrowserPanelContent::startPage;
    if (showing.shownHostToken == hostToken)
        return BrowserPanelContent::livePage;
    return showing.isShownToUser ? BrowserPanelContent::handOffCard : BrowserPanelContent::stillPicture;
}

} // namespace vosk
