#pragma once

#include "Core/Browser/BrowserSlide.h"
#include "Core/Browser/FrameDriver.h"
#include "Core/WorkspaceRuntime/BrowserSessionEnding.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vosk {

class BrowserAnnotation;
class BrowserBottomBar;
class BrowserDismissDrag;
class BrowserDismissOverlay;
class BrowserLayerMotion;
class BrowserPageObserver;
class BrowserPagePanel;
class BrowserPullTab;
class BrowserSwipeBackEdge;
class ProjectWorkspaceView;
class WebPageSession;
class WorkspaceState;
struct WorkspacePieces;

// The chat's browser page over a narrow workspace's chat: a layer that
// waits off screen beside its pull tab, slides in and out on a spring,
// follows the mouse when the tab pulls it in or its leading edge pushes it
// away, and springs back or completes on release; over it the drag to close
// the page. Side by side the page stands in the side column instead (its
// content comes from here too). Ending the chat's page, from the tab or
// the toolbar, spares a page an agent is using. One per workspace, made
// when the workspace is built; the widgets are the chat column's children,
// raised above its panes. Main thread.
class BrowserLayer final : public QObject {
    Q_OBJECT

public:
    // The frames the slide and the drag to close run on; tests hand their own.
    struct Frames {
        std::unique_ptr<FrameDriver> slide;
        std::unique_ptr<FrameDriver> dismiss;
    };

    // Puts the layer into every workspace and fills the pieces it answers
    // for: the layers, the layer's slide, showing the browser and the page
    // in the runtime column.
    static void install(WorkspacePieces& pieces);
    static BrowserLayer& attach(ProjectWorkspaceView& workspace, Frames frames);
    // The workspace's layer; none before it is attached.
    static BrowserLayer* of(ProjectWorkspaceView& workspace);
    // The page in the side column, for the runtime column's browser slot.
    static QWidget* makeColumnPage(ProjectWorkspaceView& workspace, QWidget* parent);

    ~BrowserLayer() override;

    // The chat's page, if it has one.
    WebPageSession* page() const;
    BrowserSessionEnding::Page pageFacts() const;

    // Where the layer rests, and moving it by hand (it then follows the
    // live offset until a slide settles).
    double restingOffset() const;
    double shownOffset() const;
    void moveLayer(double offset);

    // The pull tab's drag, the leading edge's drag and their releases.
    void pullChanged(double translation);
    void pullEnded(double translation, double predictedTranslation, double velocity);
    void swipeChanged(double translation);
    void dismissEnded(double translation, double predictedTranslation, double velocity);

    // How presenting and dismissing move the page, once the state says
    // which: the layer slides from where it is drawn, from the velocity
    // (points per second); settled runs once a dismissed layer rests.
    void slide(bool shown, double velocity, std::function<void()> settled);
    void slideSettled(bool shown, std::function<void()> settled);
    // Side by side the column takes the page at once: the other side
    // columns give way to it, and the layer rests.
    void presentedSideBySide(bool shown);

    // Shows the chat's page (the simulator gives way side by side).
    void showBrowser();
    // The pull tab's tap: counted as an opening from the tab.
    void openFromTab();
    bool isPageWorthKeeping() const;
    // Ends the chat's page unless it is worth keeping, blank or ending.
    void endSession(bool animated);
    // The tab dropped onto the close target.
    void dropTab();

    BrowserLayerMotion& motion() const { return *m_motion; }
    BrowserSlide& slideSpring() { return m_slide; }
    BrowserDismissDrag& dismissDrag() const { return *m_dismiss; }
    BrowserAnnotation& annotation() const { return *m_annotation; }
    QWidget* layerView() const;
    // The page in the layer while it shows.
    BrowserPagePanel* layerPage() const;
    // The address bar or the composer's button at the layer's bottom.
    BrowserBottomBar* bottomBar() const;
    BrowserPullTab* pullTab() const;
    BrowserSwipeBackEdge* swipeEdge() const;
    BrowserDismissOverlay* dismissOverlay() const;
    bool isEndingAnimationRunning() const { return m_ending.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrowserLayer(ProjectWorkspaceView& workspace, Frames frames);

    void buildWidgets();
    void followSessions();
    void follow();
    void placeLayer();
    void updateLayerPage();
    void showPageInLayer();
    void showRefusalInLayer(const QString& refusal);
    void updatePullTab();
    void raiseWidgets();
    // Leaves the chat's composer uncovered while the bottom shows it.
    void openForComposer();
    void settleMovement();
    void finishEnding();
    // Presents or dismisses through the workspace's runtime, the slide
    // starting with the release velocity.
    void present(bool shown, const QString& reason, double velocity);
    BrowserSessionEnding::Inputs endingInputs(bool animated) const;
    double travel() const;
    // The workspace's state is gone (the workspace is going): the widgets'
    // last calls change nothing.
    bool isGoing() const { return m_stateGuard.isNull(); }

    ProjectWorkspaceView& m_workspace;
    // Kept apart from the workspace, which may be part gone when its last events come.
    QPointer<QWidget> m_chatColumn;
    WorkspaceState& m_state;
    QPointer<WorkspaceState> m_stateGuard;
    BrowserLayerMotion* m_motion;
    BrowserSlide m_slide;
    BrowserDismissDrag* m_dismiss;
    BrowserAnnotation* m_annotation;
    // The presentation as the layer last followed it.
    bool m_wasPresented = false;

    QPointer<WebPageSession> m_page;
    QPointer<BrowserPageObserver> m_pageObserver;
    QPointer<QWidget> m_layerView;
    QPointer<BrowserPagePanel> m_layerPage;
    // In place of the page where no engine may run.
    QPointer<QWidget> m_layerRefusal;
    QPointer<BrowserBottomBar> m_bottomBar;
    // The composer whose moves the opening follows.
    QPointer<QWidget> m_watchedComposer;
    QPointer<BrowserSwipeBackEdge> m_swipeEdge;
    QPointer<BrowserPullTab> m_pullTab;
    QPointer<BrowserDismissOverlay> m_dismissOverlay;
    QTimer m_ending;
};

} // namespace vosk
