#include "Screens/HostWindow/BrowserCommandActions.h"

namespace vosk {

BrowserCommandActions BrowserCommandActions::fromPage(const void* page, const PageState& state,
                                                      std::function<void()> goBack, std::function<void()> goForward,
                                                      std::function<void()> reload)
{
    const bool mayAct = !state.isHeldByAgent || state.isUnlockedByUser;
    BrowserCommandActions actions;
    actions.page = page;
    actions.canGoBack = mayAct && (state.canGoBack || !state.isBlank);
    actions.canGoForward = mayAct && state.canGoForward;
    actions.canReload = mayAct && !state.isBlank;
    actions.goBack = std::move(goBack);
    actions.goForward = std::move(goForward);
    actions.reload = std::move(reload);
    return actions;
}

} // namespace vosk
