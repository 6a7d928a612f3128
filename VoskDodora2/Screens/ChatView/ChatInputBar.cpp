/*
 * Builds the composer card and keeps it in step with the chat. Nearly every change, whether from
 * the view model, the draft, the flight or a measured row height, ends in refresh(), which takes
 * one snapshot of the state, asks ComposerBarRules what to show and writes the answers into the
 * widgets. Input runs the other way: the editor writes the draft, and the buttons and Return call
 * the send, steer and pause methods. A send is opened on the shared transition first, and the turn
 * start is then handed to it so that it can be held back for the flight.
 */
#include "Screens/ChatView/ChatInputBar.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ComposerButton.h"
#include "Screens/ChatView/ComposerCardRow.h"
#include "Screens/ChatView/ComposerSendTransition.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/ChatView/PausedActionButton.h"
#include "Storage/ChatModel.h"
#include "Views/Style/ColorScheme.h"
#include "Screens/ModelPicker/EffortMenu.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/SteerFlight/SteerSendFlight.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Screens/Transcript/PendingAttachmentsBar.h"
#include "Screens/Transcript/ThumbnailRotation.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace vosk {
namespace {

// Copies the shared angles into the list type the attachment strip is constructed with.
QList<double> rotationAngles()
{
    return {thumbnailRotationAngles.begin(), thumbnailRotationAngles.end()};
}

} // namespace

ChatInputBar::ChatInputBar(ChatViewModel& viewModel, ComposerSendTransition& transition, Options options,
                           QWidget* parent, DeferredWork::Schedule schedule)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_transition(transition)
    , m_options(std::move(options))
    , m_schedule(std::move(schedule))
{
    // The height follows the layout's size hint, so the bar grows and shrinks with the rows of the
    // card.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The order matters: wire() connects widgets that buildCard() makes, and refresh() writes to
    // them without testing for null.
    buildCard();
    wire();
    refresh(false);
}

ChatInputBar::~ChatInputBar() = default;

// Measured anew on each call, line gap included. buildCard() takes four of these as the compact
// editor's cap, and snapshot() hands the value to the rules.
double ChatInputBar::lineHeight() const
{
    return QFontMetricsF(TextStyles::font(TextStyle::Body)).lineSpacing();
}

// The count is also the index the next appended entry will get, and sendDraft() uses it so: with 4
// entries the new prompt is expected at index 4.
int ChatInputBar::historyCount() const
{
    return int(m_viewModel.chat()->conversationHistory().size());
}

void ChatInputBar::buildCard()
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);

    auto* cardLine = new QHBoxLayout;
    // Kept so that setOuterLeadingPadding() can change the left margin later without rebuilding
    // the row.
    m_cardLine = cardLine;
    cardLine->setContentsMargins(m_options.outerLeadingPadding, int(ComposerBarRules::outerInset),
                                 int(ComposerBarRules::outerInset), int(ComposerBarRules::outerInset));
    m_card = new QWidget(this);
    m_card->setMaximumWidth(maximumCardWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cardLine->addWidget(m_card);
    m_outer->addLayout(cardLine);

    // The attachment strip reaches 8 further out than the other rows.
    auto* rows = new QVBoxLayout(m_card);
    // The sides give up rowInset here and the other rows add it back as their own margin:
    // cardInset - 8 + 8 puts them at cardInset again. A row added here needs the same margin to
    // line up with them.
    const int inset = int(ComposerBarRules::cardInset) - rowInset;
    rows->setContentsMargins(inset, int(ComposerBarRules::cardInset), inset, int(ComposerBarRules::cardInset));
    rows->setSpacing(int(ComposerBarRules::rowSpacing));

    auto* paused = new QWidget;
    auto* pausedLayout = new QHBoxLayout(paused);
    pausedLayout->setContentsMargins(rowInset, 0, rowInset, 0);
    pausedLayout->setSpacing(10);
    m_resume = new PausedActionButton(QStringLiteral("Resume"), QStringLiteral("play.fill"),
                                      QStringLiteral("Continues the paused request"));
    m_cancel = new PausedActionButton(QStringLiteral("Cancel"), QStringLiteral("stop.fill"),
                                      QStringLiteral("Stops the paused request"));
    // Equal stretch factors give Resume and Cancel the same share of the width.
    pausedLayout->addWidget(m_resume, 1);
    pausedLayout->addWidget(m_cancel, 1);
    m_pausedRow = new ComposerCardRow(paused, m_card);
    rows->addWidget(m_pausedRow);

    m_attachmentsBar = new PendingAttachmentsBar(rotationAngles());
    m_attachmentRow = new ComposerCardRow(m_attachmentsBar, m_card);
    rows->addWidget(m_attachmentRow);

    auto* textRow = new QWidget(m_card);
    auto* textLayout = new QHBoxLayout(textRow);
    textLayout->setContentsMargins(rowInset, 0, rowInset, 0);
    textLayout->setSpacing(8);
    m_textView = new ImagePasteTextView(&m_transition, textRow, m_schedule);
    m_textView->setExpanded(false);
    m_textView->setGrowsVertically(true);
    m_textView->setCentersSingleLine(false);
    // With a line spacing of 20 the compact editor would stop growing at 80.
    m_textView->setCompactMaximumHeight(4 * lineHeight());
    textLayout->addWidget(m_textView, 1, Qt::AlignTop);
    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(4);
    // Send, Pause and Steer are all made once and share this place; refresh() decides which of
    // them show.
    m_send = new ComposerButton(QStringLiteral("arrow.up"), QStringLiteral("Send"), textRow);
    m_send->setProminent(true);
    m_pause = new ComposerButton(QStringLiteral("pause.fill"), QStringLiteral("Pause request"), textRow);
    m_steer = new ComposerButton(QStringLiteral("arrow.up"), QStringLiteral("Steer"), textRow);
    m_steer->setProminent(true);
    m_steer->setAccessibleDescription(QStringLiteral("Sends this to the agent while it works"));
    trailing->addWidget(m_send);
    trailing->addWidget(m_pause);
    trailing->addWidget(m_steer);
    textLayout->addLayout(trailing);
    // Keeps the buttons level with the first line when the editor grows to several lines.
    textLayout->setAlignment(trailing, Qt::AlignTop);
    rows->addWidget(textRow);

    m_controlsRow = new QWidget(m_card);
    m_controlsLayout = new QHBoxLayout(m_controlsRow);
    m_controlsLayout->setContentsMargins(rowInset, 0, rowInset, 0);
    m_controlsLayout->setSpacing(4);
    // The leading control goes in front, the model menu keeps its width
    // ahead of the space between, and the effort menu and the usage ring
    // close the row.
    const QString chatID = m_viewModel.threadID();
    // Both menus below get the same services, so the model and the effort shown come from one
    // source.
    const ModelMenuServices services = m_options.modelServices.value_or(ModelMenuServices::application());
    m_modelMenu = new ModelPickerMenu(chatID, m_options.modelPicker, services, m_controlsRow);
    m_controlsLayout->addWidget(m_modelMenu);
    // The stretch can shrink to nothing in a narrow card; the fixed 8 after it still keeps the two
    // sides apart.
    m_controlsLayout->addStretch(1);
    m_controlsLayout->addSpacing(8);
    m_effortMenu = new EffortMenu(chatID, services, m_controlsRow);
    m_controlsLayout->addWidget(m_effortMenu);
    // The ring stays null both without a factory and when the factory returns null, and the row
    // then ends with the effort menu.
    if (m_options.usageRing)
        m_usageRing = m_options.usageRing(m_viewModel, m_controlsRow);
    if (m_usageRing)
        m_controlsLayout->addWidget(m_usageRing);
    // The row's height is not known until the layout has run, so eventFilter() picks it up from
    // the resize events.
    m_controlsRow->installEventFilter(this);
    rows->addWidget(m_controlsRow);
    // Comes last because it needs the row and its layout, and inserts at index 0, in front of the
    // model menu.
    rebuildLeadingControl();
}

// Connects both directions. What changes the state leads to refresh(), and what the person does
// goes to the view model or the transition, whose own signals then bring the bar up to date.
void ChatInputBar::wire()
{
    const auto refreshAnimated = [this] { refresh(true); };
    connect(&m_viewModel, &ChatViewModel::isProcessingChanged, this, refreshAnimated);
    connect(&m_viewModel, &ChatViewModel::isCompactingChanged, this, refreshAnimated);
    connect(&m_viewModel, &ChatViewModel::pendingAttachmentsChanged, this, [this] {
        const auto& pending = m_viewModel.pendingAttachments();
        // An emptied list keeps its last items in the strip while it slides out.
        if (!pending.empty())
            m_attachmentsBar->setAttachments(QList<ChatAttachment>(pending.begin(), pending.end()));
        refresh(true);
    });
    connect(&m_viewModel.draft(), &ComposerDraft::textChanged, this, refreshAnimated);
    // The raw pointer is needed only while connecting: Qt drops a connection when either end is
    // destroyed.
    const duzudevi::ChatModel* chat = m_viewModel.chat().get();
    connect(chat, &duzudevi::ChatModel::conversationHistoryChanged, this, refreshAnimated);
    connect(chat, &duzudevi::ChatModel::historyRead, this, refreshAnimated);
    connect(chat, &duzudevi::ChatModel::hasResumableChatRequestChanged, this, refreshAnimated);
    connect(chat, &duzudevi::ChatModel::resumableRequestStateChanged, this, refreshAnimated);
    m_transition.watchSending(this, refreshAnimated);

    // A change made in the strip is written to the view model, whose list is the one snapshot()
    // counts.
    connect(m_attachmentsBar, &PendingAttachmentsBar::attachmentsChanged, this,
            [this](const QList<ChatAttachment>& attachments) {
                m_viewModel.setPendingAttachments({attachments.begin(), attachments.end()});
            });
    // The row reports the height its content wants; it is stored before the refresh because the
    // snapshot reads it from the field.
    connect(m_pausedRow, &ComposerCardRow::naturalHeightChanged, this, [this](int height) {
        m_measuredPausedControlsHeight = height;
        refresh(true);
    });
    connect(m_attachmentRow, &ComposerCardRow::naturalHeightChanged, this, [this](int height) {
        m_measuredAttachmentsHeight = height;
        refresh(true);
    });

    // Only the draft is written here. Its textChanged signal brings the refresh, so typed text and
    // text set by other code take the same path.
    connect(m_textView, &ImagePasteTextView::textEdited, this, [this](const QString& text) {
        m_viewModel.draft().setText(text);
    });
    connect(m_textView, &ImagePasteTextView::focusedChanged, this, [this](bool focused) { setInputFocused(focused); });
    // Focus is asked for on both sides of adding the images. The second call does nothing unless
    // the focus was given up in between.
    m_textView->setOnImagePaste([this](const std::vector<QImage>& images) {
        setInputFocused(true);
        m_viewModel.addImages(images);
        setInputFocused(true);
    });
    m_textView->setOnHeightChange([this](double height) {
        // refresh() sets the editor's fixed height, which can bring another height report.
        // Ignoring differences within the tolerance lets that exchange come to rest.
        if (std::abs(height - m_compactTextFieldHeight) <= ImagePasteTextView::heightTolerance)
            return;
        m_compactTextFieldHeight = height;
        refresh(true);
    });
    // A desktop always has a hardware keyboard.
    m_textView->setOnHardwareReturn([this] { handleHardwareReturn(); });

    connect(m_send, &QAbstractButton::clicked, this, [this] { sendDraft(); });
    connect(m_steer, &QAbstractButton::clicked, this, [this] { steerDraft(); });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { pauseTurn(); });
    connect(m_resume, &QAbstractButton::clicked, this, [this] { m_viewModel.resumePausedRequest(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_viewModel.discardPausedRequest(); });
}

// Gathers everything the rules look at into one plain value, so drawing and the checks before an
// action judge by the same fields. A new input to the rules has to be filled in here, and its
// change has to lead to refresh().
ComposerBarRules::Snapshot ChatInputBar::snapshot() const
{
    ComposerBarRules::Snapshot s;
    s.isProcessing = m_viewModel.isProcessing();
    s.isCompacting = m_viewModel.isCompacting();
    s.hasResumableRequest = m_viewModel.chat()->resumableChatRequest().has_value();
    s.canSend = m_viewModel.canSend();
    s.canSteer = m_viewModel.canSteer();
    s.isHistoryEmpty = !m_viewModel.chatHasHistory();
    s.draftText = m_viewModel.draft().text();
    s.pendingAttachmentCount = int(m_viewModel.pendingAttachments().size());
    // Comes from the flight, not the view model: it stays true until the copy has landed and the
    // prompt was taken, or the send was given up.
    s.isSending = m_transition.isSending();
    s.showSimulator = m_options.showSimulator;
    s.hasPageMenu = m_options.hasPageMenu;
    s.isAttachmentMenuExpanded = m_options.isAttachmentMenuExpanded;
    s.isAnnotationMode = m_options.isAnnotationMode;
    s.autoFocusForEmptyChat = m_options.autoFocusForEmptyChat;
    s.maximumComposerHeight = m_options.maximumComposerHeight;
    s.hasTakenInitialFocus = m_hasTakenInitialFocus;
    s.compactTextFieldHeight = m_compactTextFieldHeight;
    s.measuredControlsHeight = m_measuredControlsHeight;
    s.measuredAttachmentsHeight = m_measuredAttachmentsHeight;
    s.measuredPausedControlsHeight = m_measuredPausedControlsHeight;
    s.lineHeight = lineHeight();
    return s;
}

// Brings every widget in line with one snapshot. Calls that arrive while it runs are dropped, not
// queued, so the whole pass works on the state read at its start.
void ChatInputBar::refresh(bool animated)
{
    // Setting the editor's text or focus reports back into the bar.
    if (m_isRefreshing)
        return;
    m_isRefreshing = true;
    const ComposerBarRules::Snapshot s = snapshot();
    const ComposerBarRules::Buttons buttons = ComposerBarRules::buttons(s);
    // A hidden bar jumps straight to its state, so nothing is seen catching up when it appears.
    animated = animated && isVisible();

    m_send->setVisible(buttons.showsSend);
    m_send->setEnabled(buttons.isSendEnabled);
    m_send->setDrawnOpacity(buttons.sendOpacity);
    m_pause->setVisible(buttons.showsPause);
    m_pause->setProminent(buttons.isPauseProminent);
    m_steer->setShown(buttons.showsSteer, animated);

    m_pausedRow->setRevealed(buttons.showsPausedRow, animated);
    m_attachmentRow->setRevealed(ComposerBarRules::showsAttachmentStrip(s), animated);

    // The draft is the source of the text; the editor is set from it on every pass, also after the
    // editor itself was typed in.
    m_textView->setBoundText(s.draftText);
    m_textView->setPlaceholder(ComposerBarRules::placeholder(s));
    // Rounded up so that no part of a line is cut off: 40.2 becomes 41.
    m_textView->setFixedHeight(int(std::ceil(ComposerBarRules::textHeight(s))));
    // The editor wants the focus if it was given to the bar, or if the rules ask for it in an
    // empty chat before the person has done anything.
    m_textView->setWantsFocus(m_isInputFocused || ComposerBarRules::wantsInitialFocus(s));

    const ComposerLayout layout = ComposerBarRules::layout(s);
    // Released before the signal, so that a listener which calls back into the bar gets a working
    // refresh.
    m_isRefreshing = false;
    if (layout != m_layout) {
        // Stored before the signal as well, so composerLayout() already returns the new value
        // inside a listener.
        m_layout = layout;
        emit composerLayoutChanged(layout);
    }
}

void ChatInputBar::rebuildLeadingControl()
{
    // The old control is destroyed at once, so this must not run from one of that control's own
    // handlers. The guarded pointer turns null with it and stays null if no new control is made.
    delete m_leadingControl.data();
    if (!m_options.leadingControl)
        return;
    m_leadingControl = m_options.leadingControl(m_options.showSimulator, m_controlsRow);
    if (m_leadingControl)
        m_controlsLayout->insertWidget(0, m_leadingControl);
}

// Records the focus the bar should have and lets refresh() pass it to the editor. Gaining focus in
// any way uses up the initial focus, even when the value does not change.
void ChatInputBar::setInputFocused(bool focused)
{
    if (focused)
        m_hasTakenInitialFocus = true;
    if (focused == m_isInputFocused)
        return;
    m_isInputFocused = focused;
    refresh(false);
}

void ChatInputBar::releaseInputFocus()
{
    setInputFocused(false);
}

// Gives the editor the focus without the person asking, if the rules allow it for the current
// snapshot. Both fields are set directly so that one refresh covers them.
void ChatInputBar::takeInitialFocusIfWanted()
{
    if (!ComposerBarRules::canTakeInitialFocus(snapshot()))
        return;
    m_hasTakenInitialFocus = true;
    m_isInputFocused = true;
    refresh(false);
}

// Only a change of variant drops the focus and replaces the leading control. A change of
// hasPageMenu alone just redraws, so the person can go on typing.
void ChatInputBar::setShowSimulator(bool show, bool hasPageMenu)
{
    const bool changed = show != m_options.showSimulator;
    m_options.showSimulator = show;
    m_options.hasPageMenu = hasPageMenu;
    if (changed) {
        // Set directly instead of through setInputFocused(), because the refresh at the end
        // applies it together with the new variant.
        m_isInputFocused = false;
        rebuildLeadingControl();
    }
    refresh(true);
}

void ChatInputBar::setAnnotationMode(bool annotating)
{
    m_options.isAnnotationMode = annotating;
    refresh(true);
}

void ChatInputBar::setAttachmentMenuExpanded(bool expanded)
{
    m_options.isAttachmentMenuExpanded = expanded;
    refresh(true);
}

void ChatInputBar::setAutoFocusForEmptyChat(bool autoFocus)
{
    if (autoFocus == m_options.autoFocusForEmptyChat)
        return;
    m_options.autoFocusForEmptyChat = autoFocus;
    // Taken before the animated refresh, which then already sees the initial focus as used.
    takeInitialFocusIfWanted();
    refresh(true);
}

// Needs no refresh: the padding is not part of the snapshot and only moves the card.
void ChatInputBar::setOuterLeadingPadding(int padding)
{
    if (padding == m_options.outerLeadingPadding)
        return;
    m_options.outerLeadingPadding = padding;
    const QMargins margins = m_cardLine->contentsMargins();
    m_cardLine->setContentsMargins(padding, margins.top(), margins.right(), margins.bottom());
}

void ChatInputBar::setMaximumComposerHeight(std::optional<double> height)
{
    m_options.maximumComposerHeight = height;
    refresh(true);
}

void ChatInputBar::setSendAction(SendAction onSend)
{
    // sendDraft() copies the action when it runs, so a replacement applies from the next send on.
    m_options.onSend = std::move(onSend);
}

// The stack held so far is deleted first, so the argument must be a new stack or null, not the one
// in place. Null just removes it.
void ChatInputBar::setAccessoryStack(ComposerAccessoryStack* stack)
{
    delete m_accessoryStack.data();
    m_accessoryStack = stack;
    if (stack)
        m_outer->insertWidget(0, stack);
}

// In the bar's own coordinates, since the card is its child; paintEvent() draws from the same
// rectangle.
QRect ChatInputBar::cardGeometry() const
{
    return m_card->geometry();
}

// Opens the send on the transition, then hands over the turn start, which may run now or later.
// The callbacks hold guarded pointers and copies, because the bar may be gone by the time they are
// called.
void ChatInputBar::sendDraft()
{
    const ComposerBarRules::Snapshot s = snapshot();
    // The composer keeps the focus: the next message is typed at once.
    if (!s.canSend || s.isSending)
        return;
    QPointer<ChatInputBar> self(this);
    const auto landed = [self](bool wentWell) {
        if (self && wentWell && self->m_options.onSendLanded)
            self->m_options.onSendLanded();
    };
    // Must come before deferTurnStart(), which decides by the state of the open send whether to
    // hold the start.
    const qint64 generation = m_transition.beginSend(m_viewModel.draft().text(), m_viewModel.pendingAttachments(),
                                                     historyCount(), landed);
    // The turn start may run after the bar is gone (the person left the
    // chat): the prompt still goes to the view model.
    QPointer<ChatViewModel> viewModel(&m_viewModel);
    ComposerSendTransition* transition = &m_transition;
    const auto completion = [self, viewModel, transition, generation](bool accepted) {
        if (!self || !viewModel)
            return;
        // After one entry was appended to a history of 4, the size is 5 and the prompt's index 4,
        // the one announced at the start. The generation lets the transition ignore an answer that
        // belongs to an earlier send.
        transition->promptTaken(accepted, int(viewModel->chat()->conversationHistory().size()) - 1, generation);
    };
    // Copied out of the options so that the deferred start does not reach into the bar.
    SendAction onSend = m_options.onSend;
    m_transition.deferTurnStart([viewModel, onSend, completion] {
        if (onSend) {
            onSend(completion);
            return;
        }
        if (viewModel)
            viewModel->sendPrompt(std::nullopt, {}, PromptOrigin::projectChat, completion);
    });
}

// The message goes to the view model first; only a message it took flies,
// so that a turn that ended meanwhile leaves no flight without a bubble.
void ChatInputBar::steerDraft()
{
    if (!ComposerBarRules::maySteer(snapshot()))
        return;
    // The same id goes to the view model and to the flight, which ties the flying copy to its
    // message.
    const QUuid id = QUuid::createUuid();
    // Text and editor are read before the view model is asked, so the flight carries what was in
    // the composer then, whatever sendSteer() does to the draft.
    const QString text = m_viewModel.draft().text();
    QTextEdit* source = m_transition.sourceTextView();
    if (!m_viewModel.sendSteer(id))
        return;
    m_transition.steerFlight().send(text, id, source);
}

void ChatInputBar::pauseTurn()
{
    m_viewModel.pauseByPerson();
}

// The rules choose the action for the present state. sendDraft() and steerDraft() check a snapshot
// of their own again, so they are equally fit to be called from the buttons.
void ChatInputBar::handleHardwareReturn()
{
    switch (ComposerBarRules::returnAction(snapshot())) {
    case ComposerBarRules::ReturnAction::send:
        sendDraft();
        break;
    case ComposerBarRules::ReturnAction::steer:
        steerDraft();
        break;
    case ComposerBarRules::ReturnAction::none:
        break;
    }
}

void ChatInputBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the outline on pixel centres: a card from 16 to 696 is
    // drawn from 16.5 to 695.5.
    const QRectF card = QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    GlassPanel::paint(painter, ContinuousRoundedRect::path(card, cornerRadius), colorSchemeOf(palette()));
}

void ChatInputBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Asked on every show, not just the first; the snapshot tells the rules whether the initial
    // focus was already taken.
    takeInitialFocusIfWanted();
}

bool ChatInputBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controlsRow && event->type() == QEvent::Resize) {
        const double height = std::ceil(m_controlsRow->height());
        // Only a new height leads to a refresh, so resizes that change just the width cost nothing
        // here.
        if (height != m_measuredControlsHeight) {
            m_measuredControlsHeight = height;
            refresh(true);
        }
    }
    // The resize is only observed, never consumed, so the row still handles it.
    return QWidget::eventFilter(watched, event);
}

} // namespace vosk
