/*
 * Trades the browser's address bar against the chat's composer along one progress value, 0 for the
 * address bar and 1 for the composer. A button press goes through setComposerRevealed() into the
 * workspace state; follow() compares the state with what was last shown and starts the spring, and
 * each spring step sets shares and geometry again before emitting openingChanged(). The composer
 * belongs to the chat screen and lies outside this widget, so it is faded and padded from here and
 * handed back plain in the destructor.
 */
#include "Screens/WorkspaceRuntime/BrowserBottomBar.h"

#include "Core/Browser/WebPageSession.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/BrowserComposerSwitch.h"
#include "Screens/Browser/BrowserAddressBar.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/WorkspaceRuntime/EdgeScaleFade.h"
#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>

namespace vosk {

namespace {

// The composer's own leading padding, without a button beside it.
constexpr int plainComposerPadding = 16;

// The composer fades alone.
void setOpacity(QWidget* widget, double opacity)
{
    // A widget holds one graphics effect, and setting another deletes the one before it. The
    // effect found is therefore used again through the fade, and one of another kind is replaced.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    widget->setVisible(opacity > 0);
}

// The bottom's own controls also grow from the edge they stand at.
void setEntrance(QWidget* widget, Qt::Edge anchor, double share)
{
    // The address bar is null while there is no page, and applyOpacities() passes it on without
    // asking.
    if (!widget)
        return;
    auto* effect = qobject_cast<EdgeScaleFade*>(widget->graphicsEffect());
    if (!effect) {
        effect = new EdgeScaleFade(anchor, widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setShare(share);
    // A control faded to nothing would still take clicks, so at a share of 0 it is hidden as well.
    widget->setVisible(share > 0);
}

} // namespace

BrowserBottomBar::BrowserBottomBar(WorkspaceState& state, ChatScreen& chat, WorkspaceCapture capture, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_chat(&chat)
    , m_capture(std::move(capture))
    , m_addressButton(new RuntimeRowCircleButton(tr("Address bar"), QStringLiteral("globe"), this))
    , m_chatButton(new RuntimeRowCircleButton(tr("Chat"), QStringLiteral("bubble.left"), this))
    , m_spring(new SpringAnimation(BrowserComposerSwitch::springResponse, BrowserComposerSwitch::springDamping, this))
    , m_shownRevealed(state.isBrowserComposerRevealed())
{
    // Begins settled on the state's side. m_shownRevealed was read from the same state, so the
    // follow() below starts no spring.
    m_progress = m_shownRevealed ? 1 : 0;
    connect(m_addressButton, &QAbstractButton::clicked, this,
        [this] { setComposerRevealed(false, QStringLiteral("address_button")); });
    connect(m_chatButton, &QAbstractButton::clicked, this,
        [this] { setComposerRevealed(true, QStringLiteral("chat_button")); });
    connect(m_spring, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toDouble()); });
    ChatViewModel& model = chat.viewModel();
    connect(&model, &ChatViewModel::isProcessingChanged, this, &BrowserBottomBar::followChat);
    connect(&model, &ChatViewModel::pendingAttachmentsChanged, this, &BrowserBottomBar::followChat);
    connect(&m_state, &WorkspaceState::changed, this, &BrowserBottomBar::follow);
    followChat();
    follow();
}

BrowserBottomBar::~BrowserBottomBar()
{
    // The chat may go on showing its composer after the bar is gone, so the fade and the widened
    // padding are taken back. The composer is null here when the chat screen went first.
    if (ChatInputBar* bar = composer()) {
        bar->setGraphicsEffect(nullptr);
        bar->setOuterLeadingPadding(plainComposerPadding);
    }
}

ChatInputBar* BrowserBottomBar::composer() const
{
    return m_chat ? m_chat->inputBar() : nullptr;
}

void BrowserBottomBar::setPage(WebPageSession* page)
{
    if (page == m_page)
        return;
    m_page = page;
    // Deleting clears the QPointer, so without a new page the address bar stays null, which the
    // layout and the shares allow for.
    delete m_addressBar.data();
    makeAddressBar();
    follow();
}

void BrowserBottomBar::setComposerRevealed(bool revealsComposer, const QString& reason)
{
    if (!m_chat)
        return;
    ChatViewModel& model = m_chat->viewModel();
    const BrowserComposerSwitch::Composer held{!model.draft().text().isEmpty(), int(model.pendingAttachments().size())};
    const std::optional<QVariantMap> properties
        = BrowserComposerSwitch::switched(m_state.isBrowserComposerRevealed(), revealsComposer, reason, held);
    if (!properties)
        return;
    if (m_capture)
        m_capture(AnalyticsEvent::browserComposerSwitched, *properties);
    m_state.setBrowserComposerRevealed(revealsComposer);
    // The state's changed signal leads to follow() too. A second run finds m_shownRevealed already
    // equal and does not start the spring again.
    follow();
}

RuntimeFront BrowserBottomBar::front() const
{
    RuntimeFront front;
    front.isBrowserOverlayPresented = m_state.isBrowserOverlayPresented();
    front.showSimulator = m_state.showSimulator();
    front.hasBrowserSession = m_page != nullptr;
    front.isSideBySide = m_state.isSideBySide();
    front.isBrowserComposerRevealed = m_state.isBrowserComposerRevealed();
    front.showsRuntimeColumn = m_state.showsRuntimeColumn();
    return front;
}

BrowserComposer::BottomBar BrowserBottomBar::arrangement() const
{
    return BrowserComposer::bottomBar(front(), m_state.isKeyboardVisible(), m_state.isBrowserAnnotationMode());
}

bool BrowserBottomBar::opensComposer() const
{
    // True from the spring's first step, so the composer is seen while it fades in and not just
    // once it has settled.
    return front().isBrowserInFront() && m_progress > 0;
}

QRegion BrowserBottomBar::composerOpening(const QRect& composerInParent) const
{
    if (!opensComposer())
        return {};
    // Both rects must be in the parent's coordinates. With the bar at (0, 700) and the button at
    // (16, 20) inside it, the button is cut out at (16, 720).
    QRegion opening(composerInParent);
    if (m_addressButton->isVisible())
        opening -= QRegion(m_addressButton->geometry().translated(pos()));
    return opening;
}

void BrowserBottomBar::follow()
{
    const bool revealed = m_state.isBrowserComposerRevealed();
    // follow() also runs when the choice is unchanged, as after a new page; without the remembered
    // value each such run would start the spring anew.
    if (revealed != m_shownRevealed) {
        m_shownRevealed = revealed;
        // The address bar comes back with its text and editing cleared.
        if (!revealed) {
            delete m_addressBar.data();
            makeAddressBar();
        }
        animateTo(revealed ? 1 : 0);
    }
    applyOpacities();
    place();
}

void BrowserBottomBar::followChat()
{
    if (!m_chat)
        return;
    ChatViewModel& model = m_chat->viewModel();
    m_chatButton->setBusy(model.isProcessing());
    m_chatButton->setBadge(int(model.pendingAttachments().size()));
}

void BrowserBottomBar::animateTo(double progress)
{
    // Stopping first and starting from m_progress lets a switch turn round midway: at 0.6 it runs
    // from 0.6 back to 0. With reduced motion the stop keeps an older spring from overwriting the
    // value set at once.
    m_spring->stop();
    if (ReducedMotion::shared().isOn()) {
        setProgress(progress);
        return;
    }
    m_spring->setStartValue(m_progress);
    m_spring->setEndValue(progress);
    m_spring->start();
}

void BrowserBottomBar::setProgress(double progress)
{
    m_progress = progress;
    applyOpacities();
    // Emitted last, because composerOpening() asks whether the address button is visible, which
    // applyOpacities() has just decided.
    emit openingChanged();
}

// A child made under a parent already on screen stays hidden until it is shown, so callers let
// applyOpacities() run afterwards.
void BrowserBottomBar::makeAddressBar()
{
    if (!m_page)
        return;
    m_addressBar = new BrowserAddressBar(*m_page, false, this);
    m_addressBar->setChatThreadID(m_state.chatID());
    placeChildren();
}

void BrowserBottomBar::applyOpacities()
{
    const BrowserComposer::BottomBar bar = arrangement();
    // A spring can run past its ends. A progress of 1.05 counts as 1 here, so the two sides'
    // shares stay within 0 and 1 and add up to 1.
    const double composerShare = std::clamp(m_progress, 0.0, 1.0);
    const bool inFront = front().isBrowserInFront();
    setEntrance(m_addressButton, Qt::LeftEdge, inFront && bar.showsAddressBarButton ? composerShare : 0);
    setEntrance(m_addressBar, Qt::LeftEdge, inFront ? 1 - composerShare : 0);
    setEntrance(m_chatButton, Qt::RightEdge, inFront && !m_state.isKeyboardVisible() ? 1 - composerShare : 0);
    if (ChatInputBar* input = composer()) {
        input->setOuterLeadingPadding(inFront && bar.showsAddressBarButton
                ? padding + RuntimeRowCircleButton::side + bar.composerLeadingPadding
                : plainComposerPadding);
        // The composer fades while it trades places; settled it draws plainly.
        const bool trading = inFront && composerShare > 0 && composerShare < 1;
        if (trading)
            setOpacity(input, composerShare);
        else if (input->graphicsEffect())
            input->setGraphicsEffect(nullptr);
    }
    placeChildren();
}

int BrowserBottomBar::barHeight() const
{
    const int address = m_addressBar ? m_addressBar->sizeHint().height() : 0;
    return 2 * padding + std::max(RuntimeRowCircleButton::side, address);
}

void BrowserBottomBar::place()
{
    if (!parentWidget())
        return;
    const int height = barHeight();
    // The bar's own size comes first, since placeChildren() measures from width() and height().
    setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
    placeChildren();
    // A page panel made later in the same parent would otherwise lie over the bar.
    raise();
}

void BrowserBottomBar::placeChildren()
{
    const BrowserComposer::BottomBar bar = arrangement();
    const int side = RuntimeRowCircleButton::side;
    const int buttonTop = height() - padding - side;
    m_addressButton->setGeometry(padding, buttonTop, side, side);
    m_chatButton->setGeometry(width() - padding - side, buttonTop, side, side);
    if (!m_addressBar)
        return;
    // With the keyboard up the Chat button is hidden, and the address bar takes over its room.
    const int chatRoom = m_state.isKeyboardVisible() ? 0 : side + padding;
    const int addressHeight = m_addressBar->sizeHint().height();
    const int left = padding;
    const int right = width() - chatRoom - bar.addressTrailingPadding;
    // Centres the address bar on the buttons' line. If side were 44 and the address bar 36 high,
    // its top would be 56 above the bottom edge and its middle 38, the same middle as a button's.
    m_addressBar->setGeometry(left, height() - padding - std::max(side, addressHeight) / 2 - addressHeight / 2,
        std::max(0, right - left), addressHeight);
}

} // namespace vosk
