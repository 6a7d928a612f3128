#pragma once

#include "Core/Browser/AgentGlowPulse.h"
#include "Core/Browser/BrowserPanelContent.h"
#include "Core/Browser/BrowserPanelLayout.h"
#include "Screens/Browser/AgentGlowPainter.h"
#include "Screens/Browser/BrowserAnnotationLayer.h"
#include "Screens/Browser/BrowserHandOffCard.h"
#include "Screens/Browser/BrowserStartPageView.h"
#include "Screens/Browser/BrowserStillPicture.h"
#include "Screens/FullScreen/FullScreenFloatingControls.h"
#include "Views/Animation/FrameTicker.h"

#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QVariantAnimation>
#include <QWidget>

namespace vosk {

class BrowserAnnotation;
class BrowserPageDecorations;
class FullScreenSystemRequest;
class WebPageSession;

// The browser panel of a chat's page in the project workspace: the page in
// a rounded glass shell, sized by its viewport and turned a quarter turn
// when the page lies sideways or the stage is turned. This panel's host
// holds the live page, or it shows a still picture (with a card that brings
// the page here while another window shows it), or the start page while the
// session is blank. A pulsing glow in the theme's accent shows that the
// agent holds the page; a red border that the person is drawing on it. Full
// screen drops the margins and the glass for a black backdrop and floating
// controls. What it shows follows the session; the workspace owns the
// annotation, the full-screen state and the flash.
class BrowserPreviewOverlayView final : public QWidget {
    Q_OBJECT

public:
    // The parts of the session the panel reads.
    struct PageState {
        BrowserPageLayout page;
        BrowserPanelShowing showing;
        QImage handOffPicture;
        QImage latestFrame;
        bool isHeldByAgent = false;
        bool isUnlockedByUser = false;
    };

    static constexpr double glowFadeSeconds = 0.4;
    static constexpr double blankFadeSeconds = 0.25;

    // With the app's start page (the shared bookmark icons) and ticker.
    BrowserPreviewOverlayView(WebPageSession* session, BrowserAnnotation* annotation, bool isAnnotationMode,
                              bool isFullScreenPresented, double screenshotFlashOpacity, double bottomPadding,
                              QWidget* parent = nullptr);
    // The same with the ticker that drives the glow and no start page until
    // one is set (tests give their own).
    BrowserPreviewOverlayView(WebPageSession* session, BrowserAnnotation* annotation, bool isAnnotationMode,
                              bool isFullScreenPresented, double screenshotFlashOpacity, double bottomPadding,
                              FrameTicker& ticker, QWidget* parent = nullptr);
    ~BrowserPreviewOverlayView() override;

    // This panel's identity as a host of the session's web view.
    const QUuid& hostToken() const { return m_hostToken; }

    void setAnnotationMode(bool isAnnotationMode);
    bool isAnnotationMode() const { return m_isAnnotationMode; }
    void setFullScreenPresented(bool isFullScreenPresented);
    bool isFullScreenPresented() const { return m_isFullScreen; }
    void setScreenshotFlashOpacity(double opacity);
    void setBottomPadding(double bottomPadding);

    // The view that holds the live page in this panel (the session's host
    // for `hostToken`); the panel frames it to the page and keeps it.
    void setLiveView(QWidget* liveView);
    // The start page shown while the session is blank; the panel keeps it
    // and opens the tiles it hands over.
    void setStartPage(BrowserStartPageView* startPage);
    // The chat whose page the panel shows, for the reports of its taps;
    // none for a page of no chat.
    void setChatKey(std::optional<QString> chatKey) { m_chatKey = std::move(chatKey); }
    // A start-page tile: loads its address unless the agent holds the page
    // locked, and reports the tap for the page's chat.
    void openTile(const BrowserBookmark& tile);

    const PageState& pageState() const { return m_state; }
    BrowserPanelLayout panelLayout() const;
    BrowserPanelContent content() const;
    // The glow as the last frame drew it, and how far it is faded in.
    AgentGlowPulse glowPulse() const;
    double glowVisibility() const { return m_glowVisibility; }
    bool isGlowTicking() const;
    // How far the blank look (clear fill, start page) is faded in.
    double blankness() const { return m_blankness; }
    // The floating controls while in full screen, else none.
    FullScreenFloatingControls* floatingControls() const { return m_controls; }
    QList<FullScreenControlAction> fullScreenActions();
    BrowserHandOffCard* handOffCard() const { return m_handOffCard; }
    BrowserStillPicture* stillPicture() const { return m_stillPicture; }
    BrowserAnnotationLayer* annotationLayer() const { return m_annotationLayer; }
    QWidget* pageStack() const { return m_pageStack; }

signals:
    // The panel left full screen itself (its exit control).
    void fullScreenPresentedChanged(bool isFullScreenPresented);
    // The person asked for the page shown in another window to come to
    // this panel's host.
    void hostRaiseRequested(const QUuid& hostToken);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void sessionChanged();
    void readSession();
    void relayout();
    void placePageStack(const BrowserPanelLayout& layout);
    void showContent();
    void updateGlow();
    void updateGlowRing();
    void fadeBlankness();
    void rebuildControls();
    void rotate();
    void leaveFullScreen();
    QColor accentColor() const;
    void paintShell(QPainter& painter, const BrowserPanelLayout& layout);

    QPointer<WebPageSession> m_session;
    QPointer<BrowserAnnotation> m_annotation;
    FrameTicker& m_ticker;
    const QUuid m_hostToken = QUuid::createUuid();
    bool m_isAnnotationMode;
    bool m_isFullScreen;
    double m_bottomPadding;
    PageState m_state;
    std::optional<QString> m_chatKey;

    QWidget* m_pageStack = nullptr;
    QPointer<QWidget> m_liveView;
    QWidget* m_startPageSlot = nullptr;
    QPointer<BrowserStartPageView> m_startPage;
    QPointer<BrowserStillPicture> m_stillPicture;
    QPointer<BrowserHandOffCard> m_handOffCard;
    BrowserAnnotationLayer* m_annotationLayer = nullptr;
    BrowserPageDecorations* m_decorations = nullptr;
    QPointer<FullScreenFloatingControls> m_controls;
    FullScreenSystemRequest* m_systemRequest = nullptr;

    AgentGlowPainter m_glowPainter;
    FrameTicker::Subscription m_glowFrames;
    duzudevi::Date m_glowFrameTime;
    double m_glowVisibility = 0;
    QVariantAnimation m_glowFade;
    double m_blankness = 1;
    QVariantAnimation m_blankFade;
};

} // namespace vosk
