#pragma once

#include <QUrl>

#include <functional>

namespace vosk {

// Where a screen shows the page of an integration's sign-in: the page opens
// in the person's browser, and the app shows a small waiting window for it
// whose Cancel gives the sign-in up. The answer comes back elsewhere (a
// "tarnwick:" link or a loopback listener). The screen that starts a sign-in
// hands one in; tests hand in one that loads the page themselves. GUI thread.
class MCPOAuthWebSession {
public:
    using EndHandler = std::function<void()>;

    virtual ~MCPOAuthWebSession() = default;

    // Opens the page and shows the waiting window, replacing a session that
    // still runs (whose handler then never runs). The handler runs at most
    // once, from the event loop, when the person gave up. False when the page
    // could not be opened: nothing is shown and the handler never runs.
    [[nodiscard]] virtual bool start(const QUrl& page, EndHandler onEnd) = 0;

    // Closes the waiting window without running the handler. Harmless while idle.
    virtual void cancel() = 0;
};

} // namespace vosk
