#pragma once

#include "Core/Browser/PagePlacement.h"
#include "Core/Browser/RestartableDelay.h"
#include "Core/Browser/WebPagePlacement.h"
#include "Foundation/BootClock.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>
#include <vector>

namespace vosk {

class WebPageHost;
class WebPageSession;
class WindowStates;

// Where one session's page lives: in the front host view the person sees,
// in the never-mapped stage while nobody sees it but the agent is at work
// (or acted in the last minute), or in no window once it rests. The page
// moves between host views instead of being copied; a host it leaves keeps
// a picture of it. Host views register here under their panel's token.
// GUI thread.
class WebViewPlacement final : public QObject, public WebPagePlacement {
    Q_OBJECT

public:
    WebViewPlacement(WebPageSession& session, WindowStates& windows, duzudevi::BootClock::Source clock,
                     RestartableDelay::Sleep sleep);
    ~WebViewPlacement() override;

    // The placement of a session, when it is one of these.
    static WebViewPlacement* of(WebPageSession& session);

    void update() override;
    void restartIdleTimer() override;
    void tearDown() override;

    // Host views: the newest host is the first candidate for the page.
    void addHost(WebPageHost& host, const QUuid& token);
    // A host view asks to show the page (again).
    void attachHost(WebPageHost& host, const QUuid& token);
    // The host's window came to the front: the host shows the page again.
    void raiseHost(const QUuid& token);
    void removeHost(WebPageHost& host);
    void hostMovedToWindow(WebPageHost& host);
    void hostDidLayout(WebPageHost& host);

    // A press in the page: the page takes the keyboard once it may.
    void pagePressed();
    // The page is to take the keyboard as soon as it may.
    void wantKeyboard();
    void takeKeyboardFocus();
    bool wantsKeyboard() const { return m_wantsKeyboard; }

    bool isIdle() const;
    PagePlace place() const { return m_place; }
    // The host that shows the page; none while it is elsewhere.
    WebPageHost* holder() const;
    bool hasRestTimer() const { return m_rest.isPending(); }

private:
    struct Host {
        QPointer<QObject> object;
        WebPageHost* host;
        QUuid token;

        bool isAlive() const { return !object.isNull(); }
    };

    PagePlacementRules::Hosts hostStates() const;
    std::optional<std::size_t> frontHostIndex() const;
    bool isFrontHost(const WebPageHost& host) const;
    bool isRegistered(const WebPageHost& host) const;
    void moveToHost(const Host& host);
    void layoutInHost(WebPageHost& host);
    void moveToStage(PagePlace stage);
    void park();
    void releaseHolder();
    void leaveHosts();
    void updateUnlessBusy();

    WebPageSession& m_session;
    WindowStates& m_windows;
    duzudevi::BootClock::Source m_clock;
    RestartableDelay m_rest;
    std::vector<Host> m_hosts;
    QPointer<QObject> m_holderObject;
    WebPageHost* m_holder = nullptr;
    PagePlace m_place = PagePlace::parked;
    bool m_wantsKeyboard = false;
    bool m_isTornDown = false;
};

} // namespace vosk
