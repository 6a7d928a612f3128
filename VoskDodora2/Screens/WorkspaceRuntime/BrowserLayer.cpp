/*
 * Lays the browser over a narrow workspace's chat and slides it in and out; side by side the page
 * has a column of its own and the sliding view stays hidden. Offset 0 covers the chat and travel()
 * is the far end. Gestures feed moveLayer(), and a release either asks the presentation for a
 * change or springs back on the shared m_slide driver, so a new movement cancels or replaces the
 * one running. settleMovement() clears the moving flag at the end. The state's signals lead back
 * to follow(), which brings page, position, tab and stacking up to date.
 */
#include "Screens/WorkspaceRuntime/BrowserLayer.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/BrowserDismissDrag.h"
#include "Core/Browser/BrowserPlace.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/PreciseFrameDriver.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Haptics/SilentHaptics.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/SubAgents/AgentRunsStore.h"
#include "Core/Workspace/WorkspaceAnalytics.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserLayerMotion.h"
#include "Core/WorkspaceRuntime/BrowserLayerTravel.h"
#include "Core/WorkspaceRuntime/BrowserPageObserver.h"
#include "Core/WorkspaceRuntime/BrowserPullTabArguments.h"
#include "Core/WorkspaceRuntime/RuntimePresentation.h"
#include "Core/WorkspaceRuntime/WorkspaceWebRuns.h"
#include "Screens/Browser/BrowserDismissOverlay.h"
#include "Screens/Browser/BrowserPullTab.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"
#include "Screens/Workspace/WorkspaceRoadmapSurface.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/WorkspaceRuntime/BrowserBottomBar.h"
#include "Screens/WorkspaceRuntime/BrowserPagePanel.h"
#include "Screens/WorkspaceRuntime/BrowserSwipeBackEdge.h"
#include "Screens/WorkspaceRuntime/RuntimeCapturePiece.h"
#include "Screens/WorkspaceRuntime/RuntimeShowHide.h"
#include "Screens/WorkspaceRuntime/RuntimeWebRuns.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace vosk {

namespace {

// Room the sliding layer's page keeps free below it, and the side column's.
constexpr double layerBottomPadding = 100;
constexpr double columnBottomPadding = 16;
// The session-ending spring.
constexpr double endingResponse = 0.4;
constexpr double endingDamping = 0.62;

// Callers may bring their own frame source. A null one, as from the empty Frames in install(),
// gets the precise driver.
std::unique_ptr<FrameDriver> orPrecise(std::unique_ptr<FrameDriver> driver)
{
    return driver ? std::move(driver) : std::make_unique<PreciseFrameDriver>();
}

// With reduced motion the time is 0, so a timer started with it still fires from the event loop
// and not inside the call.
int animationMilliseconds(double response, double damping)
{
    return ReducedMotion::shared().isOn() ? 0 : SpringAnimation::settlingMilliseconds(response, damping);
}

// The window's background, where the column has no page to show.
QWidget* makeEmptyPlace(QWidget* parent)
{
    auto* place = new QWidget(parent);
    // A plain child widget paints no background of its own, so without this the parent would show
    // through.
    place->setAutoFillBackground(true);
    place->setBackgroundRole(QPalette::Window);
    return place;
}

// Where no engine may run, the column says why in place of a page.
QWidget* makeRefusal(const QString& sentence, QWidget* parent)
{
    QWidget* place = makeEmptyPlace(parent);
    auto* label = new QLabel(place);
    // Set before the text, since a label left to itself may take a sentence with markup in it for
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(sentence);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(place);
    layout->addWidget(label);
    return place;
}

// The strokes drawn over the page are the ones the workspace's captures burn
// into its picture; a layer in a workspace without captures keeps its own.
BrowserAnnotation* annotationFor(ProjectWorkspaceView& workspace, QObject* owner)
{
    // Ownership differs: this annotation belongs to the captures, while the one made below belongs
    // to the layer passed as owner.
    if (RuntimeCaptures* captures = RuntimeCapturePiece::of(workspace))
        return &captures->browserAnnotation();
    return new BrowserAnnotation(owner);
}

} // namespace

// The hooks look the layer up with of() at each call and keep no pointer to it, so they also work
// for a workspace that has none. The sliding hook then calls settled at once, so that the caller's
// next step still happens.
void BrowserLayer::install(WorkspacePieces& pieces)
{
    pieces.runtimeLayers = [](ProjectWorkspaceView& workspace) { attach(workspace, {}); };
    pieces.runtime.slideBrowserLayer = [](ProjectWorkspaceView& workspace, bool presented, double velocity,
                                           std::function<void()> settled) {
        if (BrowserLayer* layer = of(workspace))
            layer->slide(presented, velocity, std::move(settled));
        else if (settled)
            settled();
    };
    pieces.runtime.showBrowser = [](ProjectWorkspaceView& workspace) {
        if (BrowserLayer* layer = of(workspace))
            layer->showBrowser();
    };
    pieces.runtimeContents.browser = makeColumnPage;
    pieces.runtime.isPageWorthKeeping = [](ProjectWorkspaceView& workspace) {
        BrowserLayer* layer = of(workspace);
        return layer && layer->isPageWorthKeeping();
    };
}

// The new layer is a child of the workspace, which deletes it; the returned reference is not the
// caller's to delete.
BrowserLayer& BrowserLayer::attach(ProjectWorkspaceView& workspace, Frames frames)
{
    return *new BrowserLayer(workspace, std::move(frames));
}

BrowserLayer* BrowserLayer::of(ProjectWorkspaceView& workspace)
{
    // Relies on the constructor making the workspace the direct parent. A layer moved under
    // another object would no longer be found by the hooks.
    return workspace.findChild<BrowserLayer*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* BrowserLayer::makeColumnPage(ProjectWorkspaceView& workspace, QWidget* parent)
{
    BrowserLayer* layer = of(workspace);
    WebPageSession* page = layer ? layer->page() : nullptr;
    // An existing page is shown without asking whether an engine may run. The question comes up
    // just when there is no page: a refusal shows its sentence, otherwise the place stays empty.
    if (!page) {
        if (const std::optional<QString> refusal = WebEngineAvailability::refusal())
            return makeRefusal(*refusal, parent);
        return makeEmptyPlace(parent);
    }
    return new BrowserPagePanel(workspace.state(), layer->annotation(), *page, columnBottomPadding, parent);
}

BrowserLayer::BrowserLayer(ProjectWorkspaceView& workspace, Frames frames)
    : QObject(&workspace)
    , m_workspace(workspace)
    , m_chatColumn(workspace.chatColumn())
    , m_state(workspace.state())
    , m_stateGuard(&workspace.state())
    , m_motion(new BrowserLayerMotion(this))
    , m_slide(orPrecise(std::move(frames.slide)))
    , m_dismiss(new BrowserDismissDrag(orPrecise(std::move(frames.dismiss)), SilentHaptics::shared(), nullptr, this))
    , m_annotation(annotationFor(workspace, this))
    , m_wasPresented(workspace.state().isBrowserOverlayPresented())
{
    m_ending.setSingleShot(true);
    connect(&m_ending, &QTimer::timeout, this, &BrowserLayer::finishEnding);
    // Must come before the connections and the first follow(), because the handlers use the layer
    // view, the tab and the overlay without checking for null.
    buildWidgets();
    connect(&m_state, &WorkspaceState::changed, this, &BrowserLayer::follow);
    // The chat keeps room for the tab while its bubble is dragged.
    connect(m_dismiss, &BrowserDismissDrag::phaseChanged, this, [this] {
        m_state.setBrowserDismissDragging(m_dismiss->phase() == BrowserDismissDrag::Phase::dragging);
    });
    // A drag moves the layer alone.
    connect(m_motion, &BrowserLayerMotion::offsetChanged, this, &BrowserLayer::placeLayer);
    connect(&BrowserSessions::shared(), &BrowserSessions::sessionsChanged, this, &BrowserLayer::followSessions);
    // Running chats and agent runs decide, with the page, whether it is worth keeping, and that
    // goes into the tab's arguments. They change outside the workspace state, so they need
    // connections of their own.
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &BrowserLayer::updatePullTab);
    connect(&AgentRunsStore::shared(), &AgentRunsStore::runningChanged, this, &BrowserLayer::updatePullTab);
    m_chatColumn->installEventFilter(this);
    followSessions();
    // followSessions() returns early when the chat has no page, so the first layout is asked for
    // here as well.
    follow();
}

BrowserLayer::~BrowserLayer() = default;

void BrowserLayer::buildWidgets()
{
    QWidget* column = m_chatColumn;
    // Layer, tab and overlay are children of the chat column: their geometry is in its
    // coordinates, and they go when it goes.
    m_layerView = new QWidget(column);
    m_layerView->hide();
    BrowserSwipeBackEdge::Actions swipe;
    swipe.onSwipe = [this](QPointF translation) { swipeChanged(translation.x()); };
    swipe.onRelease = [this](double translation, double predicted, double velocity) {
        dismissEnded(translation, predicted, velocity);
    };
    m_swipeEdge = new BrowserSwipeBackEdge(std::move(swipe), m_layerView);
    // The bottom bar needs the chat screen and is made just once, here. Without a screen
    // m_bottomBar stays null, which is why its users test it.
    if (ChatScreen* chat = m_workspace.chatColumn()->chatScreen()) {
        m_bottomBar = new BrowserBottomBar(m_state, *chat, chatCapture(m_state.inputs().project), m_layerView);
        connect(m_bottomBar, &BrowserBottomBar::openingChanged, this, &BrowserLayer::openForComposer);
    }
    BrowserPullTab::Actions tab;
    tab.onOpen = [this] { openFromTab(); };
    tab.onPull = [this](double translation) { pullChanged(translation); };
    tab.onRelease = [this](double translation, double predicted, double velocity) {
        pullEnded(translation, predicted, velocity);
    };
    tab.onEnd = [this] { endSession(true); };
    tab.onDrop = [this] { dropTab(); };
    m_pullTab = new BrowserPullTab(*m_dismiss, std::move(tab), SilentHaptics::shared(), nullptr, column);
    m_dismissOverlay = new BrowserDismissOverlay(*m_dismiss, 0, column);
    // The overlay spans the whole column and is raised above the rest, so it would otherwise
    // swallow the clicks meant for the tab, the page and the chat.
    m_dismissOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pullTab->show();
    m_dismissOverlay->show();
}

WebPageSession* BrowserLayer::page() const
{
    return m_page;
}

QWidget* BrowserLayer::layerView() const
{
    return m_layerView;
}

BrowserPagePanel* BrowserLayer::layerPage() const
{
    return m_layerPage;
}

BrowserBottomBar* BrowserLayer::bottomBar() const
{
    return m_bottomBar;
}

BrowserPullTab* BrowserLayer::pullTab() const
{
    return m_pullTab;
}

BrowserSwipeBackEdge* BrowserLayer::swipeEdge() const
{
    return m_swipeEdge;
}

BrowserDismissOverlay* BrowserLayer::dismissOverlay() const
{
    return m_dismissOverlay;
}

BrowserSessionEnding::Page BrowserLayer::pageFacts() const
{
    BrowserSessionEnding::Page facts;
    if (!m_page)
        return facts;
    facts.exists = true;
    facts.isBusy = m_page->isBusy();
    facts.isBlank = m_page->isBlank();
    if (const std::optional<ToolCallContext>& actor = m_page->lastActor())
        facts.lastActorID = actor->threadID;
    return facts;
}

double BrowserLayer::travel() const
{
    return BrowserLayerTravel::travel(m_state.workspaceWidth());
}

double BrowserLayer::restingOffset() const
{
    return BrowserLayerTravel::restingOffset({m_state.isBrowserMoving(), m_motion->offset(),
        m_state.isBrowserOverlayPresented(), m_state.workspaceWidth()});
}

double BrowserLayer::shownOffset() const
{
    // The place as drawn, in whole pixels, and not the motion's exact offset.
    return m_layerView ? m_layerView->x() : 0;
}

void BrowserLayer::moveLayer(double offset)
{
    // The offset is set before the moving flag. The flag may bring follow() in through the state's
    // signal, and the layer would then be placed by the offset an earlier movement left behind.
    m_motion->setOffset(offset);
    if (!m_state.isBrowserMoving()) {
        m_state.setBrowserMoving(true);
        // The layer's content comes with its first movement, not a turn later.
        updateLayerPage();
        // The offset's own signal placed the layer while the moving flag was still off, so the
        // first step is placed again with the flag on.
        placeLayer();
    }
}

void BrowserLayer::pullChanged(double translation)
{
    // A pull opens a closed layer, so it needs a page, a browser not yet presented and a measured
    // width; without a width there is no distance to travel.
    if (isGoing() || !m_page || m_state.isBrowserOverlayPresented() || m_state.workspaceWidth() <= 0)
        return;
    // A slide still running would go on writing its own offsets against the drag.
    m_slide.cancel();
    moveLayer(BrowserLayerTravel::pulledOffset(translation, travel()));
    m_state.setBrowserPulled(true);
}

void BrowserLayer::pullEnded(double translation, double predictedTranslation, double velocity)
{
    if (isGoing() || !m_state.isBrowserMoving() || m_state.isBrowserOverlayPresented())
        return;
    if (m_page && BrowserLayerTravel::pullPresents(translation, predictedTranslation, travel())) {
        BrowserSessions& sessions = BrowserSessions::shared();
        // The source holds for the opening made between these lines and is then cleared, so that a
        // later opening does not inherit it.
        sessions.setOpeningSource(QStringLiteral("pull_tab"));
        sessions.show(m_state.chatID());
        present(true, QString(), velocity);
        sessions.setOpeningSource(std::nullopt);
        return;
    }
    // The pull fell short, so the layer returns to the far end, carrying on with the speed of the
    // release.
    m_state.setBrowserPulled(false);
    m_slide.start(m_motion->offset(), travel(), velocity, [this](double offset) { moveLayer(offset); },
        [this] {
            // The browser may have been presented while the layer slid back. Settling then would
            // cut that newer movement short.
            if (!m_state.isBrowserOverlayPresented())
                settleMovement();
        });
}

void BrowserLayer::swipeChanged(double translation)
{
    // The counterpart of pullChanged(): a swipe moves a presented layer away from 0, so it has no
    // meaning while the browser is closed.
    if (isGoing() || !m_state.isBrowserOverlayPresented())
        return;
    m_slide.cancel();
    moveLayer(BrowserLayerTravel::swipedOffset(translation, travel()));
}

void BrowserLayer::dismissEnded(double translation, double predictedTranslation, double velocity)
{
    if (isGoing() || !m_state.isBrowserOverlayPresented() || !m_state.isBrowserMoving())
        return;
    if (BrowserLayerTravel::dismissCloses(translation, predictedTranslation, travel())) {
        present(false, QStringLiteral("dismissed"), velocity);
        return;
    }
    // Not far enough to close, so the layer springs back to 0, where it covers the chat.
    m_slide.start(m_motion->offset(), 0, velocity, [this](double offset) { moveLayer(offset); },
        [this] {
            if (m_state.isBrowserOverlayPresented())
                settleMovement();
        });
}

void BrowserLayer::present(bool shown, const QString& reason, double velocity)
{
    RuntimeShowHide::presentation(m_workspace).setBrowserPresented(shown, reason, {}, velocity);
    // The layer never stays where the drag left it, also when the
    // presentation was already as asked.
    if (m_state.isBrowserMoving() && !m_slide.isRunning() && !m_state.isSideBySide())
        slide(m_state.isBrowserOverlayPresented(), velocity, nullptr);
}

// Side by side nothing slides, so a change of presentation settles at once. Opening closes the
// changes, roadmap and linked columns; closing also turns the composer choice off.
void BrowserLayer::presentedSideBySide(bool shown)
{
    m_slide.cancel();
    if (shown) {
        WorkspaceColumns& columns = WorkspaceRoadmapSurface::of(m_workspace).columns();
        columns.closeChangesColumn();
        columns.closeRoadmapColumn();
        columns.closeLinkedColumn();
    }
    m_state.setBrowserPulled(false);
    if (!shown)
        m_state.setBrowserComposerRevealed(false);
    settleMovement();
}

// The state already says where the layer goes; it starts where it is drawn.
void BrowserLayer::slide(bool shown, double velocity, std::function<void()> settled)
{
    // A movement under way goes on from where it is; from rest the slide starts at the opposite
    // end. With a travel of 400, opening from rest runs 400 to 0, and opening after a pull let go
    // at 250 runs 250 to 0.
    const double from = m_state.isBrowserMoving() ? m_motion->offset() : (shown ? travel() : 0);
    moveLayer(from);
    const double target = shown ? 0 : travel();
    if (ReducedMotion::shared().isOn()) {
        // The jump still ends in slideSettled(), so the moving flag is cleared and the caller's
        // step runs just as after an animated slide.
        m_slide.cancel();
        moveLayer(target);
        slideSettled(shown, std::move(settled));
        return;
    }
    m_slide.start(from, target, velocity, [this](double offset) { moveLayer(offset); },
        [this, shown, settled = std::move(settled)] { slideSettled(shown, settled); });
}

// The state is asked again because it may have turned round during the slide; the newer movement
// then does the settling. The settled callback belongs to a completed closing and is not called
// for an opening.
void BrowserLayer::slideSettled(bool shown, std::function<void()> settled)
{
    if (shown) {
        if (m_state.isBrowserOverlayPresented())
            settleMovement();
        return;
    }
    if (m_state.isBrowserOverlayPresented())
        return;
    settleMovement();
    if (settled)
        settled();
    m_state.setDefersBrowserProminence(false);
}

void BrowserLayer::settleMovement()
{
    // Cleared first, since the placing and the page update below both read it. After a closing the
    // browser is neither presented nor moving, so updateLayerPage() deletes the panel and hides
    // the layer.
    m_state.setBrowserMoving(false);
    if (m_state.pendingPreviewLoad())
        RuntimeWebRuns::webRuns(m_workspace).loadPendingPreview();
    placeLayer();
    updateLayerPage();
}

void BrowserLayer::showBrowser()
{
    RuntimePresentation& presentation = RuntimeShowHide::presentation(m_workspace);
    // Side by side a simulator on show is put away before the browser is presented, and its
    // closing is counted.
    if (m_state.isSideBySide() && m_state.showSimulator()) {
        presentation.hideSimulator();
        presentation.captureRuntimeClosed(QStringLiteral("dismissed"));
    }
    // When no place can be opened for the chat, the presentation is left as it was.
    if (BrowserPlace::open(BrowserSessions::shared(), m_state.chatID()))
        presentation.setBrowserPresented(true, QStringLiteral("opened"));
}

void BrowserLayer::openFromTab()
{
    if (isGoing())
        return;
    BrowserSessions& sessions = BrowserSessions::shared();
    sessions.setOpeningSource(QStringLiteral("pull_tab"));
    showBrowser();
    sessions.setOpeningSource(std::nullopt);
}

bool BrowserLayer::isPageWorthKeeping() const
{
    return BrowserSessionEnding::isWorthKeeping(
        pageFacts(), {AgentRunsStore::shared().running(), RunningChats::shared().runningChatIDs()});
}

BrowserSessionEnding::Inputs BrowserLayer::endingInputs(bool animated) const
{
    BrowserSessionEnding::Inputs inputs;
    inputs.page = pageFacts();
    inputs.isWorthKeeping = isPageWorthKeeping();
    inputs.isEndingAlready = m_state.isEndingBrowserSession();
    inputs.wantsAnimation = animated;
    inputs.isSideBySide = m_state.isSideBySide();
    inputs.pane = m_state.pane();
    inputs.hasProject = m_state.inputs().project != nullptr;
    inputs.workspaceWidth = m_state.workspaceWidth();
    inputs.showsSimulator = m_state.showSimulator();
    return inputs;
}

void BrowserLayer::endSession(bool animated)
{
    if (isGoing())
        return;
    switch (BrowserSessionEnding::ending(endingInputs(animated))) {
    case BrowserSessionEnding::Ending::none:
        return;
    case BrowserSessionEnding::Ending::atOnce:
        BrowserSessions::shared().endSession(m_state.chatID());
        return;
    case BrowserSessionEnding::Ending::animated:
        // The session lives on until the timer calls finishEnding(). Meanwhile the flag tells both
        // endingInputs() and the tab's arguments that an ending is under way.
        m_state.setEndingBrowserSession(true);
        m_ending.start(animationMilliseconds(endingResponse, endingDamping));
        return;
    }
}

// The page may have become worth keeping while the tab went away.
void BrowserLayer::finishEnding()
{
    if (!isPageWorthKeeping())
        BrowserSessions::shared().endSession(m_state.chatID());
    // Cleared also when the page was kept; otherwise the tab would go on being told that its
    // session is ending.
    m_state.setEndingBrowserSession(false);
}

void BrowserLayer::dropTab()
{
    if (isGoing())
        return;
    // A dropped tab has no ending to play, so the session ends within this call, without the flag
    // or the timer.
    if (BrowserSessionEnding::dropEndsSession(pageFacts(), isPageWorthKeeping(), m_state.isEndingBrowserSession()))
        BrowserSessions::shared().endSession(m_state.chatID());
}

void BrowserLayer::followSessions()
{
    WebPageSession* page = BrowserSessions::shared().session(m_state.chatID());
    // Two null pages are not always the same case. An observer still present shows that there was
    // a page before, so the cleaning up below must run; without one there is nothing to do.
    if (page == m_page && (page || !m_pageObserver))
        return;
    delete m_pageObserver.data();
    // The former page may live on, and its changes must no longer update this tab.
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (page) {
        // The callback holds a guarded pointer, so a report that arrives after the state is
        // destroyed is dropped.
        QPointer<WorkspaceState> state = m_stateGuard;
        m_pageObserver = new BrowserPageObserver(*page, [state](const std::optional<QUrl>& url) {
            if (state)
                state->setBrowserPageURL(url);
        }, this);
        connect(page, &WebPageSession::changed, this, &BrowserLayer::updatePullTab);
    } else {
        // Without a page no observer reports an address, so the last one is cleared by hand.
        m_state.setBrowserPageURL(std::nullopt);
    }
    // Tab and bar get the page before follow() runs, so the layout already counts the new address
    // bar's height.
    m_pullTab->setSession(page);
    if (m_bottomBar)
        m_bottomBar->setPage(page);
    follow();
}

void BrowserLayer::follow()
{
    if (isGoing())
        return;
    const bool presented = m_state.isBrowserOverlayPresented();
    if (presented != m_wasPresented) {
        // Remembered before acting on it: presentedSideBySide() changes the state, which can lead
        // back into follow(), and that run must not see the same change again.
        m_wasPresented = presented;
        if (m_state.isSideBySide())
            presentedSideBySide(presented);
    }
    updateLayerPage();
    placeLayer();
    updatePullTab();
    raiseWidgets();
}

// The layer shows over a narrow workspace's chat while the browser is
// presented or moving: the page, or where no engine may run, why. Until the
// workspace has measured itself nobody knows it is narrow: a page made then
// would take the page into a host that is never seen, and the side column
// coming next would take it back during its own show.
void BrowserLayer::updateLayerPage()
{
    const bool isNarrow = m_state.horizontalSizeClass().has_value() && !m_state.isSideBySide();
    const bool shows = isNarrow && (m_state.isBrowserOverlayPresented() || m_state.isBrowserMoving());
    // Asked just without a page; an existing page is shown in any case.
    const std::optional<QString> refusal = m_page ? std::nullopt : WebEngineAvailability::refusal();
    if (!m_page || !shows)
        delete m_layerPage.data();
    if (!refusal || !shows)
        delete m_layerRefusal.data();
    // Hidden also when there is neither a page nor a refusal, since an empty layer would cover the
    // chat.
    if (!shows || (!m_page && !refusal)) {
        m_layerView->hide();
        return;
    }
    if (refusal)
        showRefusalInLayer(*refusal);
    else
        showPageInLayer();
    m_layerView->show();
}

void BrowserLayer::showRefusalInLayer(const QString& refusal)
{
    if (m_bottomBar)
        m_bottomBar->hide();
    if (m_layerRefusal)
        return;
    m_layerRefusal = makeRefusal(refusal, m_layerView);
    m_layerRefusal->setGeometry(m_layerView->rect());
    m_layerRefusal->show();
    // A new child lies above its older siblings, so the refusal would take the swipes until the
    // edge strip is raised again.
    m_swipeEdge->raise();
}

void BrowserLayer::showPageInLayer()
{
    if (!m_layerPage) {
        m_layerPage = new BrowserPagePanel(m_state, *m_annotation, *m_page, layerBottomPadding, m_layerView);
        m_layerPage->setGeometry(m_layerView->rect());
        m_layerPage->show();
        m_swipeEdge->raise();
    }
    if (m_bottomBar) {
        // Shown each time, because an earlier refusal may have hidden it. place() also raises it
        // above a panel just made.
        m_bottomBar->show();
        m_bottomBar->place();
    }
}

void BrowserLayer::placeLayer()
{
    QWidget* column = m_chatColumn;
    const double offset = restingOffset();
    const QRect room = column->rect();
    // The layer keeps the column's full size and just its left edge moves, rounded to whole
    // pixels: 187.6 is drawn at 188. The column clips what lies beyond its right edge.
    m_layerView->setGeometry(int(std::lround(offset)), 0, room.width(), room.height());
    if (m_layerPage)
        m_layerPage->setGeometry(m_layerView->rect());
    if (m_layerRefusal)
        m_layerRefusal->setGeometry(m_layerView->rect());
    m_swipeEdge->setGeometry(0, 0, BrowserSwipeBackEdge::stripWidth, room.height());
    m_swipeEdge->setVisible(m_state.isBrowserOverlayPresented());
    m_pullTab->setGeometry(room);
    // The tab's edge follows the unrounded offset, so tab and layer travel together.
    m_pullTab->setEdge(offset + BrowserLayerTravel::tabStrip);
    m_dismissOverlay->setGeometry(room);
    if (m_bottomBar)
        m_bottomBar->place();
    // The mask is in the layer's own coordinates, so the hole over the composer has to be cut
    // again whenever the layer moves.
    openForComposer();
}

void BrowserLayer::openForComposer()
{
    if (isGoing() || !m_bottomBar)
        return;
    ChatScreen* chat = m_workspace.chatColumn()->chatScreen();
    ChatInputBar* composer = chat ? chat->inputBar() : nullptr;
    // The chat can show another composer or none. The event filter moves to the current one, so
    // that its resizing and moving cut the mask anew.
    if (composer != m_watchedComposer) {
        if (m_watchedComposer)
            m_watchedComposer->removeEventFilter(this);
        m_watchedComposer = composer;
        if (composer)
            composer->installEventFilter(this);
    }
    if (!composer || !m_bottomBar->opensComposer()) {
        // A mask left from before would keep a hole in the page while the address bar is shown.
        m_layerView->clearMask();
        return;
    }
    // From the composer's place in the column to its place in the layer: at (16, 700) with the
    // layer at x 120 it becomes (-104, 700). mapTo() needs the column to be an ancestor of the
    // composer.
    const QRect composerInLayer(composer->mapTo(m_chatColumn.data(), QPoint()) - m_layerView->pos(), composer->size());
    // What a mask leaves out is neither drawn nor clickable, so the composer beneath both shows
    // and takes input there.
    m_layerView->setMask(QRegion(m_layerView->rect()) - m_bottomBar->composerOpening(composerInLayer));
}

void BrowserLayer::updatePullTab()
{
    if (isGoing())
        return;
    BrowserPullTabArguments::Inputs inputs;
    inputs.pane = m_state.pane();
    inputs.hasProject = m_state.inputs().project != nullptr;
    inputs.isRegularWidth = m_state.isRegularWidth();
    inputs.workspaceWidth = m_state.workspaceWidth();
    inputs.isEndingSession = m_state.isEndingBrowserSession();
    inputs.isPresented = m_state.isBrowserOverlayPresented();
    inputs.isMoving = m_state.isBrowserMoving();
    inputs.isKeyboardVisible = m_state.isKeyboardVisible();
    inputs.isPageWorthKeeping = isPageWorthKeeping();
    const BrowserPullTabArguments::Arguments arguments = BrowserPullTabArguments::of(inputs);
    // Side by side the page has its column and no tab.
    m_pullTab->setAllowed(arguments.isAllowed && !m_state.isSideBySide());
    m_pullTab->setCovered(arguments.isCovered);
    m_pullTab->setResting(arguments.isResting);
    m_pullTab->setCanEnd(arguments.canEnd);
    // The column's height less the tab's margins, and 0 in a column too short for them: margins of
    // 150 in a height of 100 would give -50.
    m_pullTab->setPageHeight(std::max(0.0, m_chatColumn->height() - BrowserPullTab::topMargin
        - BrowserPullTab::bottomMargin));
}

void BrowserLayer::raiseWidgets()
{
    // The order sets the stacking: the layer lowest of the three, then the tab, and the overlay on
    // top.
    m_layerView->raise();
    m_pullTab->raise();
    m_dismissOverlay->raise();
}

bool BrowserLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedComposer && !isGoing()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        openForComposer();
    if (watched == m_chatColumn && !isGoing()) {
        if (event->type() == QEvent::Resize) {
            placeLayer();
            updatePullTab();
        } else if (event->type() == QEvent::ChildAdded) {
            // A child added to the column would lie over the layer and the tab. Raising reorders
            // the children without adding one, so this does not set itself off again.
            raiseWidgets();
        }
    }
    // The events are just watched; the column and the composer still get them.
    return QObject::eventFilter(watched, event);
}

} // namespace vosk
