/*
 * Joins one chat's view, its composer and its send flight, and passes what each needs to the
 * others. The view asks the screen for a composer bar and a content wrapper through callbacks, and
 * reports scrolling, bubble frames and resets to the flight; the flight's signals come back as
 * whole state snapshots. Menu, runtime and send settings are stored first and then applied to the
 * composer on view, so one built later starts from the same values. Teardown runs view,
 * transition, flight, because the earlier ones hold plain references to the later.
 */
#include "Screens/ChatView/ChatScreen.h"

#include "Screens/AccessRequests/AccessRequestBarSlot.h"
#include "Screens/AllowanceBars/LimitUsedUpBarSlot.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/ChatView/FlightSendTransition.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"

#include <QVBoxLayout>

#include <chrono>

namespace vosk {

namespace {

// Builds the snapshot from a fresh state on each call, so a prompt or index that the flight has
// dropped is not carried over from the push before.
TranscriptFlightState flightStateOf(const ChatPromptSendTransitionCoordinator& flight)
{
    TranscriptFlightState state;
    if (const auto& pending = flight.pendingPrompt()) {
        state.pendingPrompt = TranscriptPendingPrompt{
            pending->entryIndex, pending->text, QList<ChatAttachment>(pending->attachments.begin(), pending->attachments.end())};
    }
    if (const auto hidden = flight.hiddenEntryIndex())
        state.hiddenEntryIndex = *hidden;
    if (const auto taken = flight.takenEntryIndex())
        state.takenEntryIndex = *taken;
    state.isSending = flight.isSending();
    state.isTaken = flight.isTaken();
    state.sendRevision = quint64(flight.sendRevision());
    state.pendingBubbleHeight = flight.pendingBubbleHeight();
    return state;
}

// Adapts a clock in seconds to the flight's milliseconds. An empty clock has to stay empty:
// wrapped in the lambda it would count as set, the flight would not fall back to its steady clock,
// and the first reading would throw.
ChatPromptSendTransitionCoordinator::Uptime flightUptime(const std::function<double()>& uptime)
{
    if (!uptime)
        return {};
    return [uptime] {
        // The cast cuts towards zero: an uptime of 12.3456 s becomes 12345 ms.
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(uptime()));
    };
}

} // namespace

// The flight reads m_environment and the transition binds to *m_flight, so the members must stay
// declared in that order. The options are moved out one by one; options.view is still whole when
// the body takes it.
ChatScreen::ChatScreen(std::shared_ptr<ChatViewModel> viewModel, Options options, ChatView::Environment environment,
                       QWidget* parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_environment(std::move(environment))
    , m_fileLinkServices(options.fileLinks ? std::move(*options.fileLinks) : ChatFileLinkNavigation::Services::application())
    , m_flight(std::make_unique<ChatPromptSendTransitionCoordinator>(nullptr, m_environment.schedule,
                                                                      flightUptime(m_environment.uptime)))
    , m_transition(std::make_unique<FlightSendTransition>(*m_flight))
    , m_modelPickerViews(std::move(options.modelPicker))
    , m_usageRing(std::move(options.usageRing))
    , m_accessoryStack(std::move(options.accessoryStack))
    , m_fileLinkHost(std::move(options.fileLinkHost))
{
    ChatView::Options viewOptions = std::move(options.view);
    // Both callbacks capture this and use members set in the initializer list, such as
    // m_transition and m_fileLinkServices, so they are ready whenever the view calls them.
    viewOptions.makeComposerBar = [this](ChatViewModel& model, QWidget* barParent) {
        return makeComposerBar(model, barParent);
    };
    viewOptions.wrapContent = [this](const QString& chatID, QWidget* content, QWidget* wrapperParent) {
        return wrapContent(chatID, content, wrapperParent);
    };
    m_view = new ChatView(m_viewModel.get(), std::move(viewOptions), m_environment, this);

    // The view's callbacks hold this bare pointer, which is sound only because the destructor
    // deletes the view before the flight.
    ChatPromptSendTransitionCoordinator* flight = m_flight.get();
    m_view->setFlight(ChatView::Flight{
        [flight] { flight->reset(); },
        [flight] { flight->promptPositioned(); },
        [flight] { flight->cancelSend(); },
        [flight](qsizetype entryIndex, const QRectF& frame, const QString& text) {
            // The view gives index, frame, text; the flight takes text, index, frame, with the
            // index narrowed to int.
            flight->reportDestination(text, int(entryIndex), frame);
        },
        flight->steerFlight(),
    });
    // The transcript draws from a copy of the flight's state, so every
    // change of the flight is pushed at once.
    connect(flight, &ChatPromptSendTransitionCoordinator::pendingPromptChanged, m_view,
            [this] { forwardFlightState(); });
    // With m_view as context, the connection ends with the view, so signals sent while the flight
    // is being destroyed no longer arrive here. The animation length the signal carries is
    // dropped.
    connect(flight, &ChatPromptSendTransitionCoordinator::hiddenEntryIndexChanged, m_view,
            [this] { forwardFlightState(); });
    connect(flight, &ChatPromptSendTransitionCoordinator::isSendingChanged, m_view, [this] { forwardFlightState(); });
    // The taken index, isTaken and the bubble height have no signal of their own; they travel with
    // whichever of these four fires next.
    connect(flight, &ChatPromptSendTransitionCoordinator::sendRevisionChanged, m_view,
            [this] { forwardFlightState(); });
    forwardFlightState();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

ChatScreen::~ChatScreen()
{
    // The composer and the transcript let go of the flight before it ends;
    // ending it still hands a held prompt to the view model, kept alive here.
    delete m_view;
    m_view = nullptr;
    // The transition refers to *m_flight, so it has to go first.
    m_transition.reset();
    m_flight.reset();
}

ChatInputBar* ChatScreen::inputBar() const
{
    // Null also when the composer on view is some other kind of widget, so callers must check.
    return m_view ? qobject_cast<ChatInputBar*>(m_view->composerBar()) : nullptr;
}

QWidget* ChatScreen::makeComposerBar(ChatViewModel& viewModel, QWidget* parent)
{
    // The bar makes its leading control while it is built, so the control
    // reaches the bar through a pointer set right after.
    auto bar = std::make_shared<QPointer<ChatInputBar>>();
    ChatInputBar::Options options;
    options.modelPicker = m_modelPickerViews;
    options.usageRing = m_usageRing;
    options.onSend = m_sendAction;
    options.showSimulator = m_runtime.showSimulator;
    options.hasPageMenu = bool(m_runtime.pageMenu);
    options.isAnnotationMode = m_runtime.isAnnotationMode;
    QPointer<ChatViewModel> model(&viewModel);
    const DeferredWork::Schedule schedule = m_environment.schedule;
    // The screen outlives its composer, which makes its leading control.
    options.leadingControl = [this, bar, model, schedule](bool showSimulator, QWidget* controlParent) -> QWidget* {
        // Read when the control is made, not when the bar was: a control rebuilt after
        // setRuntimeComposer() picks up the new m_runtime.
        ComposerLeadingControl::Inputs inputs;
        inputs.actions = leadingActions(bar);
        inputs.projectMenu = m_projectMenu;
        inputs.pageMenu = m_runtime.pageMenu;
        inputs.isAnnotationMode = m_runtime.isAnnotationMode;
        inputs.isSimulatorControlDisabled = m_runtime.isSimulatorControlDisabled;
        inputs.showSimulator = showSimulator;
        auto* control = new ComposerLeadingControl(std::move(inputs), controlParent, schedule);
        control->followViewModel(model);
        return control;
    };
    *bar = new ChatInputBar(viewModel, *m_transition, std::move(options), parent, m_environment.schedule);
    (*bar)->setAccessoryStack(m_accessoryStack ? m_accessoryStack(viewModel) : makeChatAccessoryStack(viewModel));
    return *bar;
}

// Starts from a copy of the host's actions, then replaces camera, annotation and focus handling,
// so values the host set for those three have no effect.
ComposerLeadingControl::Actions ChatScreen::leadingActions(const std::shared_ptr<QPointer<ChatInputBar>>& bar) const
{
    ComposerLeadingControl::Actions actions = m_attachmentActions;
    actions.onCameraTap = m_runtime.onCameraTap;
    actions.onAnnotationTap = m_runtime.onAnnotationTap;
    // The pointer is looked up at call time: it is null until the bar's constructor has returned,
    // and again once the bar is deleted.
    actions.onInputFocusLost = [bar] {
        if (*bar)
            (*bar)->releaseInputFocus();
    };
    return actions;
}

void ChatScreen::setAttachmentMenu(ComposerLeadingControl::Actions actions, ComposerLeadingControl::MenuContent projectMenu)
{
    m_attachmentActions = std::move(actions);
    m_projectMenu = std::move(projectMenu);
    ComposerLeadingControl* control = leadingControl();
    if (!control)
        return;
    // The bar exists by now, so a new holder can be filled at once, unlike in makeComposerBar().
    control->setActions(leadingActions(std::make_shared<QPointer<ChatInputBar>>(inputBar())));
    control->setProjectMenu(m_projectMenu);
}

ComposerLeadingControl* ChatScreen::leadingControl() const
{
    ChatInputBar* bar = inputBar();
    return bar ? qobject_cast<ComposerLeadingControl*>(bar->leadingControl()) : nullptr;
}

// Stores the values before touching the bar, since the bar may call back for a new leading control
// that reads them.
void ChatScreen::setRuntimeComposer(RuntimeComposer runtime)
{
    m_runtime = std::move(runtime);
    ChatInputBar* bar = inputBar();
    if (!bar)
        return;
    // A switch of the buttons makes the leading control anew from the values above.
    bar->setShowSimulator(m_runtime.showSimulator, bool(m_runtime.pageMenu));
    bar->setAnnotationMode(m_runtime.isAnnotationMode);
    // Fetched only after setShowSimulator(), which may have replaced the control; a pointer taken
    // earlier could dangle. If the buttons did not switch, the old control stays and needs the
    // updates below.
    ComposerLeadingControl* control = leadingControl();
    if (!control)
        return;
    control->setActions(leadingActions(std::make_shared<QPointer<ChatInputBar>>(bar)));
    control->setPageMenu(m_runtime.pageMenu);
    control->setAnnotationMode(m_runtime.isAnnotationMode);
    control->setSimulatorControlDisabled(m_runtime.isSimulatorControlDisabled);
    control->setShowSimulator(m_runtime.showSimulator);
}

void ChatScreen::setSendAction(ChatInputBarOptions::SendAction onSend)
{
    m_sendAction = std::move(onSend);
    if (ChatInputBar* bar = inputBar())
        bar->setSendAction(m_sendAction);
}

ComposerAccessoryStack* ChatScreen::makeChatAccessoryStack(ChatViewModel& viewModel) const
{
    // The chat's allowance bar. It would step aside beside a simulator or
    // under an on-screen keyboard; this screen shows neither.
    auto* allowance = new LimitUsedUpBarSlot(viewModel.threadID(), false, nullptr, LimitUsedUpBarSlot::Stores::shared(),
                                             m_environment.schedule);
    // The agent's questions wait on the person: their bar comes last,
    // nearest the composer.
    auto* accessRequest = new AccessRequestBarSlot(viewModel.threadID(), nullptr, AccessRequestBarSlot::Stores::shared(),
                                                   m_environment.schedule);
    return new ComposerAccessoryStack({allowance, accessRequest});
}

QWidget* ChatScreen::wrapContent(const QString& chatID, QWidget* content, QWidget* parent)
{
    // Copied, not moved from the member, so that wrapping content again still finds the host.
    // m_fileLinks then follows the newest wrapper.
    ChatFileLinkNavigation::Host host = m_fileLinkHost;
    m_fileLinks = new ChatFileLinkNavigation(chatID, content, m_fileLinkServices, std::move(host), std::nullopt, parent);
    return m_fileLinks;
}

void ChatScreen::forwardFlightState()
{
    // Sends the whole state each time, whichever part changed.
    if (m_view && m_flight)
        m_view->setFlightState(flightStateOf(*m_flight));
}

} // namespace vosk
