#pragma once

#include "Core/Workspace/WorkspaceAnalytics.h"
#include "Core/WorkspaceRuntime/BrowserComposer.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace vosk {

class BrowserAddressBar;
class ChatInputBar;
class ChatScreen;
class RuntimeRowCircleButton;
class SpringAnimation;
class WebPageSession;
class WorkspaceState;

// The bottom of the compact browser layer: the page's address bar with the
// "Chat" button, or the "Address bar" button beside the chat's own composer,
// which the layer leaves uncovered there. The two trade places on one
// spring, fading; with reduced motion at once. Main thread.
class BrowserBottomBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 16;

    BrowserBottomBar(WorkspaceState& state, ChatScreen& chat, WorkspaceCapture capture, QWidget* parent);
    ~BrowserBottomBar() override;

    // The chat's page the address bar shows.
    void setPage(WebPageSession* page);
    // Counts the switch and then shows the composer or the address bar;
    // nothing when it already shows.
    void setComposerRevealed(bool revealsComposer, const QString& reason);

    // How far the composer has come in: 1 shows it, 0 the address bar.
    double revealProgress() const { return m_progress; }
    BrowserComposer::BottomBar arrangement() const;
    // The chat's composer while the layer leaves room for it.
    bool opensComposer() const;
    // What of the parent the bar leaves to the composer below: the
    // composer's rect, less the "Address bar" button's.
    QRegion composerOpening(const QRect& composerInParent) const;

    RuntimeRowCircleButton* addressButton() const { return m_addressButton; }
    RuntimeRowCircleButton* chatButton() const { return m_chatButton; }
    BrowserAddressBar* addressBar() const { return m_addressBar; }
    // The composer the bar trades places with; none while the chat shows none.
    ChatInputBar* composer() const;

    // Stands at the bottom of the parent's width.
    void place();

signals:
    // The composer's opening changed.
    void openingChanged();

private:
    void follow();
    void followChat();
    void animateTo(double progress);
    void setProgress(double progress);
    void makeAddressBar();
    void placeChildren();
    void applyOpacities();
    int barHeight() const;
    RuntimeFront front() const;

    WorkspaceState& m_state;
    // The chat column may take its screen down first when the workspace goes.
    QPointer<ChatScreen> m_chat;
    WorkspaceCapture m_capture;
    QPointer<WebPageSession> m_page;
    RuntimeRowCircleButton* m_addressButton;
    RuntimeRowCircleButton* m_chatButton;
    QPointer<BrowserAddressBar> m_addressBar;
    QPointer<ChatInputBar> m_fadingComposer;
    SpringAnimation* m_spring;
    double m_progress = 0;
    bool m_shownRevealed = false;
};

} // namespace vosk
