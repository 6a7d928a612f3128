/*
 * Bundles a page's back, forward and reload commands with flags telling which are available.
 * forSession() reads the session's state once and hands it to fromPage(), so the flags are a
 * snapshot and must be built anew when the state changes.
 */
#include "Screens/HostWindow/BrowserCommandActions.h"

#include "Core/Browser/WebPageSession.h"

#include <QPointer>

namespace vosk {

BrowserCommandActions BrowserCommandActions::fromPage(const void* page, const PageState& state,
                                                      std::function<void()> goBack, std::function<void()> goForward,
                                                      std::function<void()> reload)
{
    // This gates only the flags; the callbacks are set either way, so callers must check the flags
    // first.
    const bool mayAct = !state.isHeldByAgent || state.isUnlockedByUser;
    BrowserCommandActions actions;
    actions.page = page;
    // A page that isn't blank allows going back even without history.
    actions.canGoBack = mayAct && (state.canGoBack || !state.isBlank);
    actions.canGoForward = mayAct && state.canGoForward;
    actions.canReload = mayAct && !state.isBlank;
    actions.goBack = std::move(goBack);
    actions.goForward = std::move(goForward);
    actions.reload = std::move(reload);
    return actions;
}

BrowserCommandActions BrowserCommandActions::forSession(WebPageSession& session)
{
    // The callbacks may outlive the session; the QPointer then turns null and they do nothing.
    const QPointer<WebPageSession> page = &session;
    const PageState state{session.isHeldByAgent(), session.isUnlockedByUser(), session.canGoBack(),
        session.canGoForward(), session.isBlank()};
    const auto onPage = [page](void (WebPageSession::*command)()) {
        return [page, command] {
            if (page)
                (page.data()->*command)();
        };
    };
    return fromPage(&session, state, onPage(&WebPageSession::goBack), onPage(&WebPageSession::goForward),
        onPage(&WebPageSession::reload));
}

} // namespace vosk
