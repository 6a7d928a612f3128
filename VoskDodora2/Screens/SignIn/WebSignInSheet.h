#pragma once

#include "Screens/SignIn/SignInWaitingWindow.h"

#include "ChatGPTAuth/BrowserOpener.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QWidget;

namespace vosk {

// Shows one sign-in page at a time: the page opens in the person's browser,
// and a small waiting window over the app stands for it. The redirect is
// received elsewhere (a loopback listener or the app's "tarnwick:" links);
// the sheet only reports that its session ended by itself, when the person
// gives up in the waiting window. Its owner keeps it for as long as sign-ins
// may be shown. Main thread.
class WebSignInSheet : public QObject {
    Q_OBJECT

public:
    using EndHandler = std::function<void()>;

    explicit WebSignInSheet(duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener(),
                            QObject* parent = nullptr);
    ~WebSignInSheet() override;

    // Opens the page and shows the waiting window, replacing a running
    // session (whose end then reaches no handler). The end handler runs at
    // most once, after the session ended by itself. False when the page
    // could not be opened: that is logged, nothing is shown, the sheet is
    // idle and the handler never runs.
    [[nodiscard]] bool start(const QUrl& page, EndHandler onEnd);

    // Ends the running session without calling its end handler; the waiting
    // window closes. Harmless while idle.
    void cancel();

    bool isShowing() const { return m_runningSession != 0; }
    // The running session's window; none while idle.
    SignInWaitingWindow* waitingWindow() const { return m_session; }

    // The window a waiting window is shown over: the active window, else the
    // first visible top-level window; none when the app shows no window.
    static QWidget* presentationAnchor();

private:
    void endedByItself(quint64 session);

    duzudevi::BrowserOpener m_openBrowser;
    QPointer<SignInWaitingWindow> m_session;
    // The running session's number, 0 while idle: a session's late end
    // counts only while it is still the running one.
    quint64 m_runningSession = 0;
    quint64 m_sessionCount = 0;
    EndHandler m_onEnd;
};

} // namespace vosk
