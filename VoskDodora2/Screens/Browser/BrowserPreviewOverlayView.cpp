/*
 * Keeps a copy of the session's state and derives the panel from it. Each change signal reads the
 * session again, compares the result with the previous copy, starts the glow or blank fade where
 * its flag moved, then swaps the content and lays everything out. One layout value, computed from
 * the page, the full-screen flag, the size and the bottom padding, serves both the child widgets
 * and the painting. The panel paints the backdrop, glow and shell itself, while the page, start
 * page, annotation layer and decorations sit in a masked stack above them.
 */
#include "Screens/Browser/BrowserPreviewOverlayView.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserAnnotationLayer.h"
#include "Screens/Browser/BrowserHandOffCard.h"
#include "Core/Browser/BrowserBookmark.h"
#include "Core/Browser/BrowserBookmarkIcons.h"
#include "Screens/Browser/BrowserPageDecorations.h"
#include "Screens/Browser/BrowserStartPageView.h"
#include "Screens/Browser/BrowserStillPicture.h"
#include "Screens/FullScreen/FullScreenSystemRequest.h"
#include "Views/Animation/EaseInOut.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/DiscardWidget.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/NoltTint.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace vosk {
namespace {

constexpr double hairlineWidth = 0.5;
constexpr double hairlineOpacity = 0.6;

// An empty region passed to setMask removes the mask, so a radius of zero or less leaves the page
// stack unclipped. Otherwise the outline is rounded to whole pixels, as a region has no partly
// covered ones.
QRegion roundedRegion(const QSize& size, double radius)
{
    if (radius <= 0)
        return QRegion();
    return QRegion(ContinuousRoundedRect::path(QRectF(QPointF(), size), radius).toFillPolygon().toPolygon());
}

// Setting a parent hides a widget, so it has to be shown again afterwards. From then on the slot
// owns the content.
void fillSlot(QWidget* slot, QWidget* content)
{
    content->setParent(slot);
    content->setGeometry(slot->rect());
    content->show();
}

// Keeps a slot's one child framed to it.
class PageSlot final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Direct children only: deeper widgets are laid out by their own parents.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

} // namespace

BrowserPreviewOverlayView::BrowserPreviewOverlayView(WebPageSession* session, BrowserAnnotation* annotation,
                                                     bool isAnnotationMode, bool isFullScreenPresented,
                                                     double screenshotFlashOpacity, double bottomPadding,
                                                     QWidget* parent)
    : BrowserPreviewOverlayView(session, annotation, isAnnotationMode, isFullScreenPresented, screenshotFlashOpacity,
                                bottomPadding, FrameTicker::shared(), parent)
{
    // The delegated constructor has already set the slot's opacity and visibility from the
    // session, so the start page enters a finished slot.
    setStartPage(new BrowserStartPageView(BrowserBookmarkIcons::shared(), FrameTicker::shared()));
}

BrowserPreviewOverlayView::BrowserPreviewOverlayView(WebPageSession* session, BrowserAnnotation* annotation,
                                                     bool isAnnotationMode, bool isFullScreenPresented,
                                                     double screenshotFlashOpacity, double bottomPadding,
                                                     FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_annotation(annotation)
    , m_ticker(ticker)
    , m_isAnnotationMode(isAnnotationMode)
    , m_isFullScreen(isFullScreenPresented)
    , m_bottomPadding(bottomPadding)
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_pageStack = new PageSlot(this);
    // Siblings stack in the order they are made: start page, annotation layer, then decorations on
    // top. The live view is later lowered to the bottom, and the still picture and the card go
    // directly under the start page.
    m_startPageSlot = new PageSlot(m_pageStack);
    // The fade casts the slot's effect back to this type without a check, so no other kind of
    // effect may replace it.
    m_startPageSlot->setGraphicsEffect(new QGraphicsOpacityEffect(m_startPageSlot));
    m_annotationLayer = new BrowserAnnotationLayer(annotation, isAnnotationMode, m_pageStack);
    m_decorations = new BrowserPageDecorations(m_pageStack);
    m_decorations->setFlashOpacity(screenshotFlashOpacity);
    m_decorations->setAnnotationBorder(isAnnotationMode);
    m_systemRequest = new FullScreenSystemRequest(this);
    m_systemRequest->setActive(isFullScreenPresented);

    // The date is stored before the ring is marked for repainting, because painting computes the
    // pulse from the stored date and not from the clock.
    m_glowFrames = m_ticker.subscribe(this, [this](duzudevi::Date date) {
        m_glowFrameTime = date;
        updateGlowRing();
    });
    // Gives the pulse a time to start from even when the ticks are paused from the beginning.
    m_glowFrameTime = m_ticker.now();
    m_glowFade.setDuration(int(glowFadeSeconds * 1000));
    m_glowFade.setEasingCurve(easeInOutCurve());
    connect(&m_glowFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_glowVisibility = value.toDouble();
        updateGlowRing();
    });
    m_blankFade.setDuration(int(blankFadeSeconds * 1000));
    m_blankFade.setEasingCurve(easeInOutCurve());
    connect(&m_blankFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_blankness = value.toDouble();
        static_cast<QGraphicsOpacityEffect*>(m_startPageSlot->graphicsEffect())->setOpacity(m_blankness);
        m_startPageSlot->setVisible(m_blankness > 0);
        update();
    });

    if (m_session)
        connect(m_session, &WebPageSession::changed, this, &BrowserPreviewOverlayView::sessionChanged);
    connect(&ReducedMotion::shared(), &ReducedMotion::changed, this, &BrowserPreviewOverlayView::updateGlow);
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, qOverload<>(&QWidget::update));

    // The first state is taken over without fades: visibility and blankness jump straight to 0 or
    // 1. updateGlow then finds its target already met and only sets whether the ticks are paused.
    readSession();
    m_glowVisibility = m_state.isHeldByAgent ? 1 : 0;
    m_blankness = m_state.showing.isBlank ? 1 : 0;
    static_cast<QGraphicsOpacityEffect*>(m_startPageSlot->graphicsEffect())->setOpacity(m_blankness);
    m_startPageSlot->setVisible(m_state.showing.isBlank);
    showContent();
    updateGlow();
    rebuildControls();
    relayout();
}

// The page's host hands the page its last picture as it goes, after this
// panel's own parts are gone: the panel stops hearing the page first.
BrowserPreviewOverlayView::~BrowserPreviewOverlayView()
{
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
}

void BrowserPreviewOverlayView::setAnnotationMode(bool isAnnotationMode)
{
    if (isAnnotationMode == m_isAnnotationMode)
        return;
    // Kept here as well as passed on, because setLiveView applies it to a view that arrives later.
    m_isAnnotationMode = isAnnotationMode;
    m_annotationLayer->setAnnotationMode(isAnnotationMode);
    m_decorations->setAnnotationBorder(isAnnotationMode);
    // The page takes no clicks while the person draws over it.
    if (m_liveView)
        m_liveView->setAttribute(Qt::WA_TransparentForMouseEvents, isAnnotationMode);
}

void BrowserPreviewOverlayView::setFullScreenPresented(bool isFullScreenPresented)
{
    if (isFullScreenPresented == m_isFullScreen)
        return;
    // Stored first, since the controls, the glow and the layout below all read it. No signal is
    // sent from here; fullScreenPresentedChanged comes only from leaveFullScreen, so an owner that
    // sets the state gets no echo.
    m_isFullScreen = isFullScreenPresented;
    m_systemRequest->setActive(isFullScreenPresented);
    rebuildControls();
    updateGlow();
    relayout();
}

void BrowserPreviewOverlayView::setScreenshotFlashOpacity(double opacity)
{
    m_decorations->setFlashOpacity(opacity);
}

void BrowserPreviewOverlayView::setBottomPadding(double bottomPadding)
{
    if (bottomPadding == m_bottomPadding)
        return;
    m_bottomPadding = bottomPadding;
    relayout();
}

void BrowserPreviewOverlayView::setLiveView(QWidget* liveView)
{
    // The panel owns the view it holds: a new one replaces and deletes it, and null leaves the
    // stack without a live view.
    delete m_liveView;
    m_liveView = liveView;
    if (!liveView)
        return;
    fillSlot(m_pageStack, liveView);
    // A newly parented widget lands above its siblings; without this the page would cover the
    // start page, the annotation layer and the decorations.
    liveView->lower();
    liveView->setAttribute(Qt::WA_TransparentForMouseEvents, m_isAnnotationMode);
}

void BrowserPreviewOverlayView::setStartPage(BrowserStartPageView* startPage)
{
    delete m_startPage;
    m_startPage = startPage;
    if (!startPage)
        return;
    fillSlot(m_startPageSlot, startPage);
    connect(startPage, &BrowserStartPageView::opened, this, &BrowserPreviewOverlayView::openTile);
}

void BrowserPreviewOverlayView::openTile(const BrowserBookmark& tile)
{
    // Only a page that is held and not unlocked refuses the tile. One that is held but unlocked
    // loads it, and so does one not held, whatever the unlock flag says. A refused tap is not
    // reported either.
    if (!m_session || (m_state.isHeldByAgent && !m_state.isUnlockedByUser))
        return;
    ChatAnalytics::captureLater(AnalyticsEvent::browserBookmarkTapped, {{QStringLiteral("bookmark"), tile.title}},
                                m_chatKey);
    m_session->load(tile.url);
}

BrowserPanelLayout BrowserPreviewOverlayView::panelLayout() const
{
    // Computed anew on each call from the copied state, so after a session change it is right only
    // once readSession has run.
    return BrowserPanelLayout::of(m_state.page, m_isFullScreen, size(), m_bottomPadding);
}

BrowserPanelContent BrowserPreviewOverlayView::content() const
{
    return browserPanelContent(m_state.showing, m_hostToken);
}

AgentGlowPulse BrowserPreviewOverlayView::glowPulse() const
{
    return AgentGlowPulse::at(m_glowFrameTime, ReducedMotion::shared().isOn());
}

bool BrowserPreviewOverlayView::isGlowTicking() const
{
    return !m_glowFrames.isPaused();
}

QList<FullScreenControlAction> BrowserPreviewOverlayView::fullScreenActions()
{
    // The text names what the tap leads to, so a turned page offers Portrait. It is fixed when the
    // list is made, which is why sessionChanged rebuilds the controls when the turn changes.
    const bool turned = BrowserPageFrame::isPageTurned(m_state.page);
    return {
        {QStringLiteral("rotate"), QStringLiteral("Rotate"), QStringLiteral("rotate.right"),
         turned ? QStringLiteral("Portrait") : QStringLiteral("Landscape"), [this] { rotate(); }},
        {QStringLiteral("exit"), QStringLiteral("Exit Full Screen"), QStringLiteral("arrow.up.right.and.arrow.down.left"),
         QStringLiteral("Exit full screen"), [this] { leaveFullScreen(); }},
    };
}

void BrowserPreviewOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const BrowserPanelLayout layout = panelLayout();
    if (m_isFullScreen)
        painter.fillRect(rect(), Qt::black);
    paintShell(painter, layout);
}

void BrowserPreviewOverlayView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void BrowserPreviewOverlayView::mousePressEvent(QMouseEvent* event)
{
    // Only the full-screen backdrop takes clicks; outside full screen they
    // belong to what lies behind the panel.
    if (m_isFullScreen)
        event->accept();
    else
        event->ignore();
}

void BrowserPreviewOverlayView::sessionChanged()
{
    // The old state is kept for the comparisons below. Copying it is cheap, since QImage shares
    // its pixels until one copy is written to. The content and layout are redone on every signal,
    // because the page or its pictures can change while the three compared values stay the same.
    const PageState before = m_state;
    readSession();
    if (m_state.isHeldByAgent != before.isHeldByAgent)
        updateGlow();
    if (m_state.showing.isBlank != before.showing.isBlank)
        fadeBlankness();
    if (BrowserPageFrame::isPageTurned(m_state.page) != BrowserPageFrame::isPageTurned(before.page))
        rebuildControls();
    showContent();
    relayout();
}

void BrowserPreviewOverlayView::readSession()
{
    // Once the session is destroyed the pointer is null, and the panel goes on with the last state
    // it read.
    if (!m_session)
        return;
    const WebPageSession& session = *m_session;
    m_state.page = BrowserPageLayout::of(session);
    m_state.showing = {session.isBlank(), session.isShownToUser(), session.shownHostToken()};
    // A missing picture becomes a null image, which showContent tests for when it chooses what the
    // card shows.
    m_state.handOffPicture = session.handOffPicture().value_or(QImage());
    m_state.latestFrame = session.latestFrame() ? session.latestFrame()->image : QImage();
    m_state.isHeldByAgent = session.isHeldByAgent();
    m_state.isUnlockedByUser = session.isUnlockedByUser();
}

void BrowserPreviewOverlayView::relayout()
{
    const BrowserPanelLayout layout = panelLayout();
    placePageStack(layout);
    if (m_controls)
        m_controls->setGeometry(layout.room.toAlignedRect());
    update();
}

void BrowserPreviewOverlayView::placePageStack(const BrowserPanelLayout& layout)
{
    m_pageStack->setGeometry(layout.pageRect.toRect());
    // Has to follow setGeometry, because the region is cut from the stack's new size.
    m_pageStack->setMask(roundedRegion(m_pageStack->size(), layout.cornerRadius));
    const QRect inside = m_pageStack->rect();
    // The stack's own resize handler does the same, but a hidden widget gets its resize event only
    // when it is shown. Setting the frames here keeps the parts right until then.
    for (QWidget* part : {static_cast<QWidget*>(m_startPageSlot), static_cast<QWidget*>(m_annotationLayer),
                          static_cast<QWidget*>(m_decorations)})
        part->setGeometry(inside);
    if (m_liveView)
        m_liveView->setGeometry(inside);
    if (m_stillPicture)
        m_stillPicture->setGeometry(inside);
    if (m_handOffCard)
        m_handOffCard->setGeometry(inside);
    m_decorations->setCornerRadius(layout.cornerRadius);
}

// The session changes while the page moves between hosts, also while Qt
// shows this panel's page stack: what leaves goes on the next turn.
void BrowserPreviewOverlayView::showContent()
{
    const BrowserPanelContent shown = content();
    if (shown == BrowserPanelContent::handOffCard) {
        if (!m_handOffCard) {
            m_handOffCard = new BrowserHandOffCard(m_pageStack);
            connect(m_handOffCard, &QAbstractButton::clicked, this, [this] { emit hostRaiseRequested(m_hostToken); });
            // A new child would land on top of everything. Directly under the start page it still
            // covers the live view, while a start page that is fading stays visible above it.
            m_handOffCard->stackUnder(m_startPageSlot);
            m_handOffCard->show();
        }
        // The hand-off picture comes first, and the latest frame fills in when it is null. With
        // both null the card is given a null picture.
        m_handOffCard->setPicture(m_state.handOffPicture.isNull() ? m_state.latestFrame : m_state.handOffPicture);
        m_handOffCard->setTurned(BrowserPageFrame::isPageTurned(m_state.page));
    } else {
        discardWidget(m_handOffCard);
    }
    if (shown == BrowserPanelContent::stillPicture) {
        if (!m_stillPicture) {
            m_stillPicture = new BrowserStillPicture(m_pageStack);
            m_stillPicture->stackUnder(m_startPageSlot);
            m_stillPicture->show();
        }
        m_stillPicture->setPicture(m_state.latestFrame);
        m_stillPicture->setTurned(BrowserPageFrame::isPageTurned(m_state.page));
    } else {
        discardWidget(m_stillPicture);
    }
    // A card or still picture made just above has no frame yet; this fits it to the stack.
    placePageStack(panelLayout());
}

void BrowserPreviewOverlayView::updateGlow()
{
    const bool isOn = m_state.isHeldByAgent;
    // The ticks stop when the agent lets go, under reduced motion, and in full screen, where no
    // glow is painted. The fade below does not depend on them: a released glow fades out with its
    // pulse standing still, and the visibility is already right when full screen ends.
    m_glowFrames.setPaused(!isOn || ReducedMotion::shared().isOn() || m_isFullScreen);
    const double target = isOn ? 1 : 0;
    // A fade already heading for this target is left alone. Starting it again would give the
    // remaining way the full duration, and repeated calls would keep putting off its end.
    if (m_glowFade.state() == QAbstractAnimation::Running && m_glowFade.endValue().toDouble() == target)
        return;
    m_glowFade.stop();
    if (m_glowVisibility == target)
        return;
    // Starting from the present visibility avoids a jump: if the agent lets go when the glow has
    // reached 0.3, it fades from 0.3 to 0.
    m_glowFade.setStartValue(m_glowVisibility);
    m_glowFade.setEndValue(target);
    m_glowFade.start();
}

void BrowserPreviewOverlayView::updateGlowRing()
{
    // Only the ring round the page: repainting over the page would repaint
    // the live page beneath every glow frame.
    const BrowserPanelLayout layout = panelLayout();
    // Measured at a pulse of 1 and not at the current one, so the repainted area does not vary
    // with the pulse. With a reach of 20, a 400 by 300 shell gives an area of 440 by 340, from
    // which the page's rectangle is cut out.
    const double reach = AgentGlowPainter::reach(AgentGlowPulse::ofPulse(1));
    const QRect outer = layout.shellRect.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    update(QRegion(outer).subtracted(QRegion(layout.pageRect.toRect())));
}

void BrowserPreviewOverlayView::fadeBlankness()
{
    m_blankFade.stop();
    // Taken from the current value, so a fade reversed halfway turns back from where it stands.
    m_blankFade.setStartValue(m_blankness);
    m_blankFade.setEndValue(m_state.showing.isBlank ? 1.0 : 0.0);
    // The fade's handler hides the slot at 0, so a start page coming in has to be shown again
    // before its first step.
    m_startPageSlot->setVisible(true);
    // A start page on its way out takes no clicks from the page beneath.
    m_startPageSlot->setAttribute(Qt::WA_TransparentForMouseEvents, !m_state.showing.isBlank);
    m_blankFade.start();
}

void BrowserPreviewOverlayView::rebuildControls()
{
    // The texts and the turn are given to the controls when they are made, so a change replaces
    // them as a whole. Outside full screen the old ones go and none are made.
    discardWidget(m_controls);
    if (!m_isFullScreen)
        return;
    // A child of the panel and not of the page stack, so the stack's rounded mask does not clip
    // the controls and they lie above the page.
    m_controls = new FullScreenFloatingControls(fullScreenActions(), BrowserPageFrame::isPageTurned(m_state.page), this);
    m_controls->setGeometry(panelLayout().room.toAlignedRect());
    m_controls->show();
}

void BrowserPreviewOverlayView::rotate()
{
    if (!m_session)
        return;
    // On the desktop viewport only the stage is turned, while on the others the page itself
    // changes its orientation. The copied state is not touched here: the panel turns once the
    // session reports the change and it is read again.
    if (m_state.page.viewport == WebPageViewport::desktop)
        m_session->setStageTurned(!m_state.page.isStageTurned);
    else
        m_session->setLandscape(!m_state.page.isLandscape);
}

void BrowserPreviewOverlayView::leaveFullScreen()
{
    // The control that asked goes away with full screen: leave once it is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The panel changes itself first, so a listener that answers the signal with
            // setFullScreenPresented(false) meets an unchanged value and returns at once. With the
            // panel as its context, the queued call is dropped if the panel is destroyed before it
            // runs.
            setFullScreenPresented(false);
            emit fullScreenPresentedChanged(false);
        },
        Qt::QueuedConnection);
}

QColor BrowserPreviewOverlayView::accentColor() const
{
    return NoltTint::shared().tintColor(palette());
}

void BrowserPreviewOverlayView::paintShell(QPainter& painter, const BrowserPanelLayout& layout)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shell = ContinuousRoundedRect::path(layout.shellRect, layout.shellCornerRadius());
    if (!m_isFullScreen) {
        // Painted from the bottom up: glow, glass, page fill, hairline. The glow has to come
        // before the glass so that the shell lies over it.
        m_glowPainter.paint(painter, layout.shellRect, layout.shellCornerRadius(), accentColor(), glowPulse(),
                                m_glowVisibility);
        GlassPanel::paint(painter, shell, colorSchemeOf(palette()));
    }
    QColor fill = palette().color(QPalette::Base);
    // Fades the page's background against the start page: an opaque base colour at a blankness of
    // 0.25 keeps an alpha of 0.75. At 1 the fill is clear and the glass, or the black backdrop in
    // full screen, shows through.
    fill.setAlphaF(fill.alphaF() * (1 - m_blankness));
    painter.fillPath(ContinuousRoundedRect::path(layout.pageRect, layout.cornerRadius), fill);
    if (!m_isFullScreen) {
        QColor separator = palette().color(QPalette::Mid);
        separator.setAlphaF(hairlineOpacity);
        // The stroke is centred on its path, so half its 0.5 width moves it wholly inside the
        // shell. The radius shrinks by the same 0.25 to stay parallel to the shell's edge.
        const double inset = hairlineWidth / 2;
        painter.setPen(QPen(separator, hairlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ContinuousRoundedRect::path(layout.shellRect.adjusted(inset, inset, -inset, -inset),
                                                     layout.shellCornerRadius() - inset));
    }
}

} // namespace vosk
