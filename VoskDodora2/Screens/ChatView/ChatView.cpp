/*
 * Shows one chat as a scrolling column of row widgets above an optional composer, and keeps those
 * widgets in step with the chat. Most signals end in refresh(), which takes one snapshot and lets
 * placeRows() and the sync methods change what differs. Entry rows hold either real content or a
 * blank of fixed height, and updateLiveRows() swaps the two by their distance from the viewport.
 * Streamed text goes past refresh() straight into its bubble, at most once a frame while it grows.
 * For history and processing changes the rows are updated before the scroll controller is told.
 */
#include "Screens/ChatView/ChatView.h"

#include "Core/Ads/ChatAds.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Animation/FrameTicker.h"
#include "Core/Application/AppState.h"
#include "Core/ChatSession/ChatSteers.h"
#include "Core/ChatSession/ChatTurnActivity.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/EndedTurnNote.h"
#include "Screens/ChatView/TranscriptLiveBand.h"
#include "Screens/ChatView/TranscriptErrorBanner.h"
#include "Screens/ChatView/TranscriptLayoutBatch.h"
#include "Screens/ChatView/TranscriptRowLayout.h"
#include "Screens/ChatView/TranscriptScrollBar.h"
#include "Screens/ChatView/TranscriptScrollController.h"
#include "Storage/ChatModel.h"
#include "Views/Decorations/MorphingIdeas.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Roadmap/RoadmapTranscript.h"
#include "Screens/SteerFlight/FlightTargetSteerBubble.h"
#include "Views/Style/TextStyles.h"
#include "Screens/Transcript/AgentActivityView.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/ChatView/AppEntryViews.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/ColumnWidth.h"
#include "Screens/Transcript/FormCardView.h"
#include "Screens/Transcript/FormContinueButton.h"
#include "Screens/Transcript/StackedHintWidget.h"
#include "Screens/Transcript/SteerBubble.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace vosk {

using duzudevi::ConversationEntry;
using Kind = TranscriptRow::Kind;

namespace {

// Set on built entry rows so that eventFilter() can tell them from the other widgets it watches
// and learn which entry was resized.
const char* const entryIndexProperty = "transcriptEntryIndex";

bool isFormCard(const ConversationEntry& entry)
{
    return entry.type() == ConversationEntry::EntryType::formCard;
}

} // namespace

// Shared by all views in the process and keyed by chat id. A chat opened again can size the stage
// under a pending prompt from the height its last prompt had, before any row has been measured.
QHash<QString, double>& ChatView::userTurnHeights()
{
    static QHash<QString, double> heights;
    return heights;
}

ChatView::ChatView(ChatViewModel* viewModel, Options options, QWidget* parent)
    : ChatView(viewModel, std::move(options), Environment{}, parent)
{
}

ChatView::ChatView(ChatViewModel* viewModel, Options options, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_environment(std::move(environment))
    , m_loadingPlayback(new AgentLoadingPlayback(this))
    , m_layout(new QVBoxLayout(this))
    , m_area(new QScrollArea(this))
    , m_content(new StackedHintWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_rowsLayout(new QVBoxLayout)
{
    // The environment holds a plain pointer, so a default made here is owned by m_ownEntryViews,
    // which has to live as long as rows are built.
    if (!m_environment.entryViews) {
        m_ownEntryViews = std::make_unique<AppEntryViews>(m_environment.integrations);
        m_environment.entryViews = m_ownEntryViews.get();
    }
    if (!m_environment.ticker)
        m_environment.ticker = &FrameTicker::shared();
    // The texts read the time where the frames do: one clock for the screen.
    if (!m_environment.clock)
        m_environment.clock = [ticker = m_environment.ticker] { return ticker->now(); };

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_area->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so a narrower view wraps the rows instead of
    // scrolling sideways.
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBar(new TranscriptScrollBar(Qt::Vertical));
    m_content->setAutoFillBackground(false);
    // The rows stack from the top: a taller column keeps its pixels, so that
    // a growing answer draws only what it adds.
    m_content->setAttribute(Qt::WA_StaticContents);
    m_column->setSpacing(0);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(rowSpacing);
    m_column->addLayout(m_rowsLayout);
    auto* bottom = new QWidget(m_content);
    bottom->setObjectName(TranscriptMarkers::bottom);
    bottom->setFixedHeight(bottomSpacerHeight);
    m_column->addWidget(bottom);
    // Registered here so that rowWidget() finds it by its marker. It sits in the outer column, not
    // in the rows' layout, which is why placeRows() skips it when ordering and keeps it when
    // removing.
    m_fixedRows[Kind::bottom] = bottom;
    // The rows sit at the top of a short transcript.
    m_column->addStretch(1);
    m_area->setWidget(m_content);
    m_area->viewport()->setAutoFillBackground(false);
    // The ideas of an empty chat cover the transcript's viewport as it
    // grows, shrinks or gives room to its scroll bar.
    m_area->viewport()->installEventFilter(this);
    // Each frame that draws the transcript draws its column: a scrolled
    // viewport only moves what it showed and draws what comes in.
    m_content->installEventFilter(this);
    m_columnWidth = new ScrollColumnWidth(m_area);
    // This sets all four margins of the column, so it is needed for an inset of zero too.
    setBottomContentInset(m_options.bottomContentInset);

    // The controller reaches this view through these callbacks. Those that use m_flight test it
    // when they are called, because setFlight() can supply or replace the handlers later.
    TranscriptScrollController::Screen screen;
    screen.snapshot = [this] { return snapshot(); };
    screen.onTranscriptInteraction = [this] {
        if (m_options.onTranscriptInteraction)
            m_options.onTranscriptInteraction();
    };
    screen.setLatestUserTurnHeight = [this](double height) {
        m_latestUserTurnHeight = height;
        // The height of the latest prompt enters pendingStageHeight(), so the stage and the
        // streamed row have to be sized again.
        refresh();
    };
    screen.forgetLatestReply = [this] {
        if (m_chat)
            ChatAds::shared().forgetLatestReply(m_chat->id());
    };
    screen.promptPositioned = [this] {
        if (m_flight.promptPositioned)
            m_flight.promptPositioned();
    };
    screen.cancelSend = [this] {
        if (m_flight.cancelSend)
            m_flight.cancelSend();
    };
    // The composer counts as resizing while its real height differs from the height it asks for.
    screen.isComposerResizing
        = [this] { return m_composerBar && m_composerBar->height() != m_composerBar->sizeHint().height(); };
    // Must exist before attach() and refresh(): the signal handlers and refresh() use m_scroll
    // without a null check.
    m_scroll = std::make_unique<TranscriptScrollController>(
        m_area, std::move(screen),
        TranscriptScrollController::Environment{m_environment.schedule, m_environment.uptime, m_environment.appState});
    connect(m_scroll.get(), &TranscriptScrollController::transcriptVisibleHeightChanged, this, [this] { refresh(); });
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scheduleLiveRows(); });

    attach(viewModel);
    wrapTranscript();
    if (!m_options.hideInputBar && m_options.makeComposerBar && m_viewModel) {
        m_composerBar = m_options.makeComposerBar(*m_viewModel, this);
        m_layout->addWidget(m_composerBar);
    }
    // Gives processingChanged() its first "was" value, so a view made in mid-turn reports the
    // right transition when that turn ends.
    m_wasProcessing = m_viewModel && m_viewModel->isProcessing();
    refresh();
}

ChatView::~ChatView()
{
    // Stops the playback settling that startTurnTask() may have left running.
    if (m_turnToken)
        m_turnToken->cancel();
    detach();
    // The rows go before the controller that watches their scroll area.
    m_scroll.reset();
}

ChatViewModel* ChatView::viewModel() const
{
    return m_viewModel;
}

duzudevi::Date ChatView::now() const
{
    return m_environment.clock();
}

// Expects detach() to have run if another view model was attached: m_connections is overwritten
// here, and handlers still connected would go on firing for the old chat. Without a view model or
// a chat nothing is connected.
void ChatView::attach(ChatViewModel* viewModel)
{
    m_viewModel = viewModel;
    m_chat = viewModel ? viewModel->chat() : nullptr;
    m_awaitsHistory = m_chat && m_chat->isReadingHistory();
    if (!viewModel || !m_chat)
        return;
    // These values are the baselines the handlers compare with, so a later signal reports a change
    // from the state at attach time. A history still being read counts as empty.
    m_count = m_awaitsHistory ? 0 : m_chat->entryCount();
    const auto& request = m_chat->resumableChatRequest();
    m_pausedAt = request ? request->pausedAt : std::nullopt;
    m_resumableLineCount = request && request->progressLog ? request->progressLog->size() : 0;
    m_progressLineCount = viewModel->activity().progressLog().size();

    const auto refreshing = [this] { refresh(); };
    m_connections = {
        connect(viewModel, &ChatViewModel::isProcessingChanged, this, [this] { processingChanged(); }),
        connect(viewModel, &ChatViewModel::isCompactingChanged, this, refreshing),
        connect(viewModel, &ChatViewModel::responseSlotChanged, this, refreshing),
        connect(viewModel, &ChatViewModel::turnErrorChanged, this, refreshing),
        connect(viewModel, &ChatViewModel::pendingSteersChanged, this, refreshing),
        connect(viewModel, &ChatViewModel::currentLoopSegmentStartChanged, this, refreshing),
        connect(viewModel, &ChatViewModel::completedLoopDurationChanged, this, refreshing),
        connect(&viewModel->activity(), &ChatTurnActivity::progressLogChanged, this,
                [this] {
                    const std::size_t lines = m_viewModel->activity().progressLog().size();
                    // The activity row gets its lines before the controller hears of them. A
                    // signal that leaves the number of lines unchanged updates the row but does
                    // not notify the controller.
                    syncActivity(snapshot());
                    if (lines != m_progressLineCount) {
                        m_progressLineCount = lines;
                        m_scroll->progressLineCountChanged();
                    }
                }),
        connect(m_chat.get(), &duzudevi::ChatModel::conversationHistoryChanged, this, [this] { historyChanged(); }),
        connect(m_chat.get(), &duzudevi::ChatModel::historyRead, this,
                [this] {
                    // A history change can also end the wait, through historyChanged(). The first
                    // of the two clears the flag, so historyArrived() runs once per wait.
                    if (m_awaitsHistory)
                        historyArrived();
                }),
        connect(m_chat.get(), &duzudevi::ChatModel::resumableRequestStateChanged, this,
                [this] {
                    const auto& stored = m_chat->resumableChatRequest();
                    const std::size_t lines = stored && stored->progressLog ? stored->progressLog->size() : 0;
                    const std::optional<duzudevi::Date> pausedAt = stored ? stored->pausedAt : std::nullopt;
                    // The rows are brought up to date first; the controller then hears of the line
                    // count and the pause time, each one if it differs from the value last seen.
                    refresh();
                    if (lines != m_resumableLineCount) {
                        m_resumableLineCount = lines;
                        m_scroll->progressLineCountChanged();
                    }
                    if (pausedAt != m_pausedAt) {
                        m_pausedAt = pausedAt;
                        m_scroll->pausedAtChanged();
                    }
                }),
        connect(m_chat.get(), &duzudevi::ChatModel::hasResumableChatRequestChanged, this, refreshing),
        connect(m_loadingPlayback, &AgentLoadingPlayback::changed, this, refreshing),
    };
}

void ChatView::detach()
{
    // The connections that follow the stream belong to the single rows and are not in this list,
    // so the loop below cuts them one by one.
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    // A frame still awaited belongs to the old chat's stream.
    m_streamFrame = {};
    m_streamFrameIndex.reset();
    for (auto& [index, row] : m_entryRows) {
        disconnect(row.stream);
        delete row.widget;
    }
    // The fixed rows are kept: the next refresh() reuses them or removes those the new chat does
    // not show.
    m_entryRows.clear();
}

void ChatView::setViewModel(ChatViewModel* viewModel)
{
    if (viewModel == m_viewModel)
        return;
    // The flight is reset while the old chat's rows still exist, before detach() deletes them.
    if (m_flight.reset)
        m_flight.reset();
    detach();
    attach(viewModel);
    // Zero means not measured, so the new chat falls back to its own remembered height and not to
    // the prompt height of the previous chat.
    m_latestUserTurnHeight = 0;
    m_paging.chatChanged(m_count);
    wrapTranscript();
    if (m_composerBar) {
        // The composer was made for the previous view model, so it is replaced instead of being
        // handed the new one.
        delete m_composerBar;
        m_composerBar = nullptr;
    }
    if (!m_options.hideInputBar && m_options.makeComposerBar && m_viewModel) {
        m_composerBar = m_options.makeComposerBar(*m_viewModel, this);
        m_layout->addWidget(m_composerBar);
        // A child added to a parent already on screen stays hidden until it is shown explicitly.
        if (isVisible())
            m_composerBar->show();
    }
    m_wasProcessing = m_viewModel && m_viewModel->isProcessing();
    // Before the first show this is left to showEvent(), which does the same for the chat attached
    // by then.
    if (m_appeared) {
        startTurnTask();
        if (m_chat)
            m_scroll->setChatID(m_chat->id());
    }
    refresh();
}

void ChatView::wrapTranscript()
{
    if (!m_options.wrapContent) {
        // Without a wrapper the scroll area goes into the layout once, at position 0 above the
        // composer and with all the stretch; later calls find it in place.
        if (!m_transcript) {
            m_transcript = m_area;
            m_layout->insertWidget(0, m_area, 1);
        }
        return;
    }
    QWidget* old = m_transcript;
    if (old) {
        m_layout->removeWidget(old);
        // Taking the area back as a child saves it from being deleted with the old wrapper at the
        // end of this method.
        m_area->setParent(this);
    }
    m_transcript = m_options.wrapContent(m_chat ? m_chat->id() : QString(), m_area, this);
    m_layout->insertWidget(0, m_transcript, 1);
    // Taken out of the old wrapper the transcript was hidden, and a wrapper
    // made for a screen on view starts hidden.
    m_area->show();
    if (isVisible())
        m_transcript->show();
    // The first call has no old widget, and a wrapper that was handed back again must survive.
    // Another old wrapper is left to the event loop to delete.
    if (old && old != m_area && old != m_transcript)
        old->deleteLater();
}

void ChatView::setFlight(Flight flight)
{
    m_flight = std::move(flight);
}

void ChatView::setFlightState(TranscriptFlightState state)
{
    // Kept before the state is replaced, so the two revisions can be compared afterwards. The
    // refresh comes in between, so the row of a prompt just sent exists when the controller
    // reacts.
    const quint64 revision = m_flightState.sendRevision;
    m_flightState = std::move(state);
    refresh();
    if (m_flightState.sendRevision != revision)
        m_scroll->sendRevisionChanged();
}

void ChatView::setScrollLocked(bool locked)
{
    m_options.isScrollLocked = locked;
    refresh();
}

void ChatView::setBottomContentInset(double inset)
{
    // Whole pixels and no negative margin: 33.6 becomes 34 and -5 becomes 0.
    m_options.bottomContentInset = inset;
    // Room under the column's end, which scrolls with it: the scroll area's
    // own margins are its frame's, which the frame sets again.
    m_column->setContentsMargins(columnPadding, columnPadding, columnPadding, int(std::lround(std::max(0.0, inset))));
}

ChatTranscriptSnapshot ChatView::snapshot() const
{
    // Static, so that the history pointer is valid without a chat and outlives the snapshot. With
    // a chat, the history and request pointers lead into the chat itself: take a new snapshot
    // after the chat changes instead of keeping one.
    static const std::vector<ConversationEntry> noHistory;
    ChatTranscriptSnapshot snapshot;
    // A transcript still being read shows as empty, without the ideas of an empty chat.
    snapshot.history = m_chat && !m_awaitsHistory ? &m_chat->conversationHistory() : &noHistory;
    snapshot.now = now();
    snapshot.flight = m_flightState;
    snapshot.paging = m_paging;
    snapshot.showsIdeasWhenEmpty = m_options.showsIdeasWhenEmpty && !m_awaitsHistory;
    snapshot.isLoadingPlaybackRunning = m_loadingPlayback->startedAt() && !m_loadingPlayback->isFinished();
    snapshot.loadingTurnStartIndex = m_loadingTurnStartIndex;
    // Without a chat the other fields keep their defaults, which describe an idle, empty
    // transcript.
    if (!m_viewModel || !m_chat)
        return snapshot;
    const auto& request = m_chat->resumableChatRequest();
    snapshot.resumableRequest = request ? &*request : nullptr;
    snapshot.isProcessing = m_viewModel->isProcessing();
    snapshot.isCompacting = m_viewModel->isCompacting();
    snapshot.responseSlot = m_viewModel->responseSlot();
    snapshot.currentLoopSegmentStart = m_viewModel->currentLoopSegmentStart();
    snapshot.completedLoopDuration = m_viewModel->completedLoopDuration();
    snapshot.pendingSteers = m_viewModel->pendingSteers();
    snapshot.hasTurnError = m_viewModel->turnError().has_value();
    return snapshot;
}

// Supplies the snapshot's formula with what the widgets know: the line spacing of the current
// fonts, the visible height, the measured height of the waiting steers, and the remembered prompt
// height for this chat if there is one.
double ChatView::pendingStageHeight(const ChatTranscriptSnapshot& snapshot) const
{
    const QString chatID = m_chat ? m_chat->id() : QString();
    const auto remembered = userTurnHeights().constFind(chatID);
    const double bodyLine = QFontMetricsF(TextStyles::font(TextStyle::Body, font())).lineSpacing();
    const double headlineLine = QFontMetricsF(TextStyles::font(TextStyle::Headline, font())).lineSpacing();
    const double userTurn = ChatTranscriptSnapshot::userTurnHeight(
        m_latestUserTurnHeight,
        remembered == userTurnHeights().constEnd() ? std::nullopt : std::optional<double>(*remembered), bodyLine);
    return snapshot.pendingStageHeight(m_scroll->transcriptVisibleHeight(), userTurn, m_waitingSteersHeight,
                                       headlineLine);
}

void ChatView::historyChanged()
{
    if (m_awaitsHistory) {
        historyArrived();
        return;
    }
    // A change that leaves the count alone, such as an edited entry, just refreshes. Going from 12
    // to 13 also widens the paging window by one and is reported to the controller once the new
    // row is there.
    const qsizetype from = m_count;
    const qsizetype to = m_chat->entryCount();
    if (from != to) {
        m_count = to;
        m_paging.countChanged(from, to);
    }
    refresh();
    if (from != to)
        m_scroll->historyCountChanged(from, to);
}

// The transcript read after the screen came: shown as a chat opened with it,
// from its last page, settled at its end.
void ChatView::historyArrived()
{
    // Cleared first, because snapshot() gives an empty history while it is set and the refresh
    // would place no entries.
    m_awaitsHistory = false;
    m_count = m_chat->entryCount();
    // Treated as a new chat and not as growth: countChanged() from 0 to 200 would raise the limit
    // from 10 to 210 and build the whole history at once.
    m_paging.chatChanged(m_count);
    refresh();
    m_scroll->requestSettle();
}

void ChatView::processingChanged()
{
    const bool was = m_wasProcessing;
    const bool is = m_viewModel->isProcessing();
    m_wasProcessing = is;
    // Runs before the refresh, so that the snapshot already carries the playback state and start
    // index of the new turn.
    startTurnTask();
    refresh();
    m_scroll->processingChanged(was, is);
}

void ChatView::startTurnTask()
{
    // A settling still running from the last turn must not finish the playback that a new turn is
    // about to start.
    if (m_turnToken)
        m_turnToken->cancel();
    m_turnToken.reset();
    if (!m_viewModel)
        return;
    if (m_viewModel->isProcessing()) {
        // Answers from this index on belong to the turn: with 12 entries now, an answer at 12 or
        // later can take over the playback, and one at 11 cannot.
        m_loadingTurnStartIndex = m_count;
        // Starting from the segment's own start lets a view opened in mid-turn join at the elapsed
        // time; without an open segment the playback starts now.
        m_loadingPlayback->start(m_viewModel->currentLoopSegmentStart().value_or(now()));
        return;
    }
    duzudevi::CancellationToken token;
    // A copy stays in the view so that the next turn or the destructor can cancel the settling.
    m_turnToken = token;
    duzudevi::launchTask(this, QStringLiteral("settle_loading_playback"),
                         [playback = QPointer<AgentLoadingPlayback>(m_loadingPlayback), token]() -> QCoro::Task<> {
                             if (playback)
                                 co_await playback->finishAndSettle(token);
                         });
}

void ChatView::refresh()
{
    if (!m_viewModel || !m_chat)
        return;
    // Every step below works from this one snapshot, so they agree on time, counts and turn state.
    // Repeating a refresh without a change leaves matching rows in place, which lets the signal
    // handlers call it freely.
    const ChatTranscriptSnapshot snapshot = this->snapshot();
    // Comes first, because it creates and removes the activity row, the stage and the error banner
    // that the following steps fill.
    placeRows(snapshot);
    syncActivity(snapshot);
    if (m_pendingStage)
        m_pendingStage->setFixedHeight(int(std::lround(pendingStageHeight(snapshot))));
    if (m_errorBanner && m_viewModel->turnError())
        m_errorBanner->setMessage(m_viewModel->turnError()->errorDescription());
    syncIdeas(snapshot);
    syncWorkedTimeTick(snapshot);
    // Scrolling is blocked by the owner's lock or by an entry hidden for a flight; ending one does
    // not lift the other.
    m_scroll->setUserScrollLocked(m_options.isScrollLocked || m_flightState.hiddenEntryIndex.has_value());
    // New rows or new heights can bring blanks into view, so the choice of built rows is made
    // again.
    scheduleLiveRows();
}

// Creates a row on first demand and then returns the same widget until placeRows() drops it. The
// members set along the way are extra pointers to widgets the content owns, and placeRows() has to
// clear them when it deletes one.
QWidget* ChatView::fixedRow(Kind kind)
{
    if (auto found = m_fixedRows.find(kind); found != m_fixedRows.end())
        return found->second;
    QWidget* widget = nullptr;
    switch (kind) {
    case Kind::loadOlder: {
        widget = new QWidget(m_content);
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 4, 0, 4);
        auto* button = new QPushButton(QStringLiteral("Load older messages"), widget);
        QFont caption = TextStyles::font(TextStyle::Caption, font());
        caption.setWeight(QFont::Medium);
        button->setFont(caption);
        connect(button, &QPushButton::clicked, this, &ChatView::loadOlderMessages);
        layout->addStretch(1);
        layout->addWidget(button);
        layout->addStretch(1);
        break;
    }
    case Kind::agentActivity:
        m_activity = new AgentActivityView(
            AgentActivityView::Environment{m_environment.ticker, m_environment.clock, m_environment.schedule},
            m_content);
        widget = m_activity;
        break;
    case Kind::pendingResponseStage:
        m_pendingStage = new QWidget(m_content);
        widget = m_pendingStage;
        break;
    case Kind::endedTurnNote:
        widget = new EndedTurnNote(m_content);
        break;
    case Kind::waitingSteers: {
        m_waitingSteers = new QWidget(m_content);
        auto* layout = new QVBoxLayout(m_waitingSteers);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(rowSpacing);
        // The height of this row is part of the stage formula, so eventFilter() has to see it
        // change.
        m_waitingSteers->installEventFilter(this);
        widget = m_waitingSteers;
        break;
    }
    case Kind::closingLoading:
        widget = new AgentLoadingView(m_loadingPlayback, std::nullopt, 16, *m_environment.ticker, m_content);
        break;
    case Kind::error:
        m_errorBanner = new TranscriptErrorBanner(m_content);
        widget = m_errorBanner;
        break;
    case Kind::entry:
    case Kind::bottom:
        // Neither kind is made here: entry rows live in m_entryRows, and the constructor made the
        // bottom spacer.
        return nullptr;
    }
    // The object name is what rowWidget() searches by. The closing animation has an empty marker
    // and so cannot be found by name.
    widget->setObjectName(TranscriptRow{kind}.marker());
    m_fixedRows[kind] = widget;
    return widget;
}

void ChatView::placeRows(const ChatTranscriptSnapshot& snapshot)
{
    std::vector<TranscriptRow> rows = snapshot.rows();
    const qsizetype first = snapshot.firstDisplayedIndex();
    const qsizetype end = snapshot.displayedEnd();
    // Rows shown anew are laid out together, once.
    TranscriptLayoutBatch batch(m_column);
    // Entries that left the window go first, with their stream connections, so the rest of the
    // method deals with rows inside the window.
    for (auto it = m_entryRows.begin(); it != m_entryRows.end();) {
        if (it->first < first || it->first >= end) {
            disconnect(it->second.stream);
            delete it->second.widget;
            it = m_entryRows.erase(it);
        } else {
            ++it;
        }
    }
    // Fills m_entryRows for the whole window; the placing loop below reads it with at(), which
    // throws for a missing index.
    for (qsizetype index = first; index < end; ++index)
        syncEntryRow(snapshot, index, batch);

    // The rows that are not shown now go; the others keep their widgets.
    for (auto it = m_fixedRows.begin(); it != m_fixedRows.end();) {
        const Kind kind = it->first;
        const bool shown
            = kind == Kind::bottom
              || std::any_of(rows.begin(), rows.end(), [kind](const TranscriptRow& row) { return row.kind == kind; });
        if (shown) {
            ++it;
            continue;
        }
        // These pointers are cleared together with the widget, since refresh() and the sync
        // methods take a non-null pointer to mean a live row.
        if (kind == Kind::agentActivity)
            m_activity = nullptr;
        if (kind == Kind::pendingResponseStage)
            m_pendingStage = nullptr;
        if (kind == Kind::waitingSteers) {
            m_waitingSteers = nullptr;
            // The height belongs to the deleted widget; steers shown later are measured afresh.
            m_waitingSteersHeight = 0;
        }
        if (kind == Kind::error)
            m_errorBanner = nullptr;
        delete it->second;
        it = m_fixedRows.erase(it);
    }

    // Walks the wanted order beside the layout and moves a widget where the two differ. If the
    // layout holds A, B, C and X, A, B, C is wanted, X goes in at 0 and the other three then match
    // without being touched.
    int position = 0;
    for (const TranscriptRow& row : rows) {
        if (row.kind == Kind::bottom)
            continue;
        QWidget* widget = row.kind == Kind::entry ? m_entryRows.at(row.entryIndex).widget : fixedRow(row.kind);
        QLayoutItem* item = m_rowsLayout->itemAt(position);
        if (!item || item->widget() != widget) {
            // Held when something really moves, so a refresh that changes no row does not disturb
            // the layout.
            batch.hold();
            m_rowsLayout->removeWidget(widget);
            m_rowsLayout->insertWidget(position, widget);
            widget->show();
        }
        ++position;
    }
    // Drops layout items past the last wanted row. Deleting an item does not delete its widget.
    while (m_rowsLayout->count() > position)
        delete m_rowsLayout->takeAt(position);
    m_rows = std::move(rows);
    syncWaitingSteers(snapshot);
}

// Ends in one of four ways: a parked row just notes the new entry, a matching row is updated in
// place, a row that no longer matches is rebuilt at its position, and a missing row is made, as a
// blank while older messages are loading.
void ChatView::syncEntryRow(const ChatTranscriptSnapshot& snapshot, qsizetype index, TranscriptLayoutBatch& batch)
{
    const ConversationEntry entry = snapshot.entryAt(index);
    const bool isProvisional = index >= snapshot.count();
    // Building a row can come back here (the transcript refreshes while the
    // row's widgets are made): the row built meanwhile gives way to the one
    // being kept, else it would stay on screen untracked.
    const auto keep = [this, index](EntryRow row) {
        if (const auto meanwhile = m_entryRows.find(index); meanwhile != m_entryRows.end()) {
            disconnect(meanwhile->second.stream);
            delete meanwhile->second.widget;
            m_entryRows.erase(meanwhile);
        }
        m_entryRows.emplace(index, std::move(row));
        // Done once the row is in the map, because showStreamed() looks it up there.
        followStream(m_entryRows.at(index), index);
    };
    auto found = m_entryRows.find(index);
    // A provisional row, the streamed answer and the prompt a flight lands on cannot stay blank,
    // so they go on to the checks below, where being parked forces a rebuild.
    if (found != m_entryRows.end() && found->second.isParked && !isProvisional && !snapshot.isStreamedRow(index)
        && m_flightState.hiddenEntryIndex != index) {
        // Its widgets are made from the entry as it is when the row comes near.
        found->second.entry = entry;
        return;
    }
    if (found != m_entryRows.end()) {
        EntryRow& row = found->second;
        // A provisional row is the same row while it stands for the same kind.
        const bool same = isProvisional
                              ? row.entry.type() == entry.type() && row.entry.displayText() == entry.displayText()
                              : row.entry == entry;
        // When an answer stops being the streamed row this flips, and the row is rebuilt with the
        // layout for settled text.
        const bool streamed = snapshot.isStreamedRow(index) && !isFormCard(entry);
        bool current = same && row.isStreamed == streamed && !row.isParked;
        if (current && row.bubble) {
            const auto& inputs = row.bubble->inputs();
            const bool streaming = streamed && snapshot.isProcessing;
            const bool showsStage = streamed && snapshot.isResponseSlotCurrent();
            const int stageMinimum = showsStage ? int(std::lround(pendingStageHeight(snapshot))) : 0;
            // Both values are part of what the bubble was built with, so a difference means a new
            // bubble: a stage that goes from 568 to 540 pixels rebuilds the row.
            current = inputs.isStreamingResponse == streaming && inputs.responseStageMinimumHeight == stageMinimum;
        }
        if (current && !isProvisional && index == snapshot.count() - 1 && m_chat) {
            // Steering messages are recorded after the history's last entry.
            const auto delivered = ChatSteers::shared().deliveredSteers(m_chat->id(), entry.timestamp());
            // The property holds the number of steers drawn when the row was built. Checking the
            // last entry alone is enough for steers recorded after it.
            current = int(delivered.size()) == row.widget->property("deliveredSteers").toInt();
        }
        if (current && isFormCard(entry)) {
            const bool wantsContinue
                = !entry.as<ConversationEntry::FormCard>()->isCompleted && snapshot.isLatestOpenFormCard(index);
            // A newer open card takes the Continue button, so the row that had it is rebuilt
            // without one.
            current = wantsContinue == row.widget->property("hasContinue").toBool();
        }
        if (current) {
            // What can change without a rebuild: whether the prompt bubble is hidden, its playback
            // and its worked time.
            if (row.bubble) {
                row.bubble->setPromptBubbleHidden(m_flightState.hiddenEntryIndex == index);
                syncBubbleLoading(snapshot, index, *row.bubble);
            }
            return;
        }
        disconnect(row.stream);
        // Asked before the widget is deleted, which takes it out of the layout. A result of -1
        // means it was not placed, and placeRows() will then insert the new one.
        const int position = m_rowsLayout->indexOf(row.widget);
        delete row.widget;
        // The references into the map end here, so the replacement is put together in a separate
        // EntryRow and stored by keep().
        m_entryRows.erase(found);
        EntryRow rebuilt;
        buildEntryRow(snapshot, index, rebuilt);
        if (position >= 0) {
            batch.hold();
            m_rowsLayout->insertWidget(position, rebuilt.widget);
            rebuilt.widget->show();
        }
        keep(std::move(rebuilt));
        return;
    }
    EntryRow row;
    // The height is set during the refresh that loadOlderMessages() makes. Entries new to the
    // window then start as blanks, and updateLiveRows() builds those that come near the viewport.
    if (m_olderRowsBlankHeight && !isProvisional && !snapshot.isStreamedRow(index)) {
        row.entry = entry;
        row.widget = makeBlank(TranscriptMarkers::entry(index), *m_olderRowsBlankHeight);
        row.isParked = true;
    } else {
        buildEntryRow(snapshot, index, row);
    }
    keep(std::move(row));
}

// Builds the widgets and fills the row, but adds it neither to the layout nor to the map; the
// caller does both, since only it knows whether the row is still wanted by then. Needs a chat.
QWidget* ChatView::buildEntryRow(const ChatTranscriptSnapshot& snapshot, qsizetype index, EntryRow& row)
{
    const ConversationEntry entry = snapshot.entryAt(index);
    const bool inHistory = index < snapshot.count();
    row.entry = entry;
    row.isStreamed = snapshot.isStreamedRow(index) && !isFormCard(entry);

    auto* widget = new StackedHintWidget(m_content);
    widget->setObjectName(TranscriptMarkers::entry(index));
    // Growing text adds at the bottom, so what is already drawn can stay; other rows are redrawn
    // in full when resized.
    widget->setAttribute(Qt::WA_StaticContents, row.isStreamed);
    widget->setProperty(entryIndexProperty, QVariant::fromValue(index));
    // At the width it will get: its text is laid out at the width its
    // layout is first given, when the row is shown.
    if (const int width = rowWidth(); width > 0)
        widget->resize(width, widget->height());
    // The streamed answer changes at every step and tells its layout only
    // of a new height at its own width: its row is measured afresh.
    QVBoxLayout* layout = row.isStreamed ? new QVBoxLayout(widget) : new TranscriptRowLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    row.widget = widget;

    if (isFormCard(entry)) {
        QWidget* stack = buildFormCardRow(snapshot, entry, index);
        // Copied up to the row's own widget, where syncEntryRow() reads it.
        widget->setProperty("hasContinue", stack->property("hasContinue"));
        layout->addWidget(stack);
    } else {
        const QString chatID = m_chat->id();
        ChatBubbleView::Inputs inputs;
        inputs.entry = entry;
        inputs.chat = m_chat.get();
        inputs.entryIndex = int(index);
        inputs.isPromptBubbleHidden = m_flightState.hiddenEntryIndex == index;
        // The handler is looked up when the frame is reported, so one set after the bubble was
        // built is used too.
        inputs.onUserPromptBubbleFrameChange = [this, index](const QRectF& frame, const QString& text) {
            if (m_flight.reportDestination)
                m_flight.reportDestination(index, frame, text);
        };
        const TranscriptBubbleLoading loading = snapshot.bubbleLoading(entry, index);
        inputs.workedDuration = loading.workedDuration;
        inputs.loadingPlayback = loading.usesScreenPlayback ? m_loadingPlayback : nullptr;
        inputs.isStreamingResponse = row.isStreamed && snapshot.isProcessing;
        inputs.responseStageMinimumHeight
            = row.isStreamed && snapshot.isResponseSlotCurrent() ? int(std::lround(pendingStageHeight(snapshot))) : 0;
        const TranscriptPendingPrompt* pending = snapshot.pendingPromptAtEnd();
        // entryAt() carries just the text of a pending prompt, so its attachments are passed
        // separately.
        if (pending && pending->entryIndex == index)
            inputs.pendingAttachments = pending->attachments;
        if (inHistory && entry.type() == ConversationEntry::EntryType::userPrompt)
            inputs.roadmapStart = RoadmapTranscript::shared().start(chatID, entry.timestamp());
        if (inHistory && entry.type() == ConversationEntry::EntryType::agentResponse) {
            if (auto change = RoadmapTranscript::shared().change(chatID, entry.timestamp()))
                inputs.roadmapChange = change->summary;
        }
        inputs.roadmap = m_options.roadmap;
        inputs.onOpenRoadmap = m_options.onOpenRoadmap;
        row.bubble = new ChatBubbleView(std::move(inputs), *m_environment.entryViews, widget);
        layout->addWidget(row.bubble);
    }

    int delivered = 0;
    if (inHistory) {
        for (const ChatSteer& steer : ChatSteers::shared().deliveredSteers(m_chat->id(), entry.timestamp())) {
            auto* padded = new QWidget(widget);
            auto* paddedLayout = new QVBoxLayout(padded);
            // The row's layout has no spacing of its own, so each delivered steer brings the usual
            // gap as its top margin.
            paddedLayout->setContentsMargins(0, rowSpacing, 0, 0);
            paddedLayout->addWidget(new SteerBubble(SteerBubble::Item{steer, true}, {}, padded));
            layout->addWidget(padded);
            ++delivered;
        }
    }
    // Compared with the current number in syncEntryRow(), so that a steer delivered later rebuilds
    // the row.
    widget->setProperty("deliveredSteers", delivered);
    // Resizes of the row reach rowHeightChanged() this way.
    widget->installEventFilter(this);
    return widget;
}

QWidget* ChatView::buildFormCardRow(const ChatTranscriptSnapshot& snapshot, const ConversationEntry& entry,
                                    qsizetype index)
{
    const auto& form = *entry.as<ConversationEntry::FormCard>();
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(formSpacing);
    const QString cardID = form.card.id;
    // The typed text is kept in m_formResponses and not in the card, so it survives when the row
    // is rebuilt or parked and built again.
    auto* card = new FormCardView(form.card, form.isCompleted, form.response, m_formResponses.value(cardID), stack);
    card->setMaximumWidth(formCardMaximumWidth);
    // The card takes the width offered up to its maximum, at the leading
    // edge; its row measures its height at the width it really gets, so
    // that wrapped text is never cut off.
    auto* cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(0);
    cardRow->addWidget(card, 1);
    cardRow->addStretch(0);
    layout->addLayout(cardRow);
    const bool hasContinue = !form.isCompleted && snapshot.isLatestOpenFormCard(index);
    QPointer<FormContinueButton> button;
    if (hasContinue) {
        button = new FormContinueButton(
            snapshot.hasOpenFormResponses(m_formResponses), [this] { continueForms(); }, stack);
        layout->addWidget(button);
    }
    connect(card, &FormCardView::pendingResponseChanged, this, [this, cardID](const QString& response) {
        m_formResponses.insert(cardID, response);
        const ChatTranscriptSnapshot now = this->snapshot();
        // Typing in one card can matter to a button on another: the button sits on the newest open
        // card but answers all open ones. So every row is searched, not just the one typed in.
        for (auto& [rowIndex, row] : m_entryRows) {
            if (auto* continueButton = row.widget->findChild<FormContinueButton*>())
                continueButton->setHasResponses(now.hasOpenFormResponses(m_formResponses));
        }
    });
    stack->setProperty("hasContinue", hasContinue);
    return stack;
}

void ChatView::continueForms()
{
    const ChatTranscriptSnapshot now = snapshot();
    // One press answers all open cards. With cards A and B open and text typed in A alone, the map
    // holds A and no key for B.
    const QHash<QString, QString> answers = now.openFormAnswers(m_formResponses);
    m_viewModel->answerForm(answers);
    m_formResponses.clear();
    for (auto& [index, row] : m_entryRows) {
        // Cards still on screen are emptied as well, to match the cleared map. Parked rows have no
        // card and are skipped.
        if (auto* card = row.widget->findChild<FormCardView*>())
            card->setPendingResponse(QString());
    }
}

void ChatView::syncBubbleLoading(const ChatTranscriptSnapshot& snapshot, qsizetype index, ChatBubbleView& bubble)
{
    const TranscriptBubbleLoading loading = snapshot.bubbleLoading(snapshot.entryAt(index), index);
    AgentLoadingPlayback* playback = loading.usesScreenPlayback ? m_loadingPlayback : nullptr;
    if (bubble.inputs().loadingPlayback != playback || bubble.inputs().workedDuration != loading.workedDuration)
        bubble.setLoading(playback, loading.workedDuration);
}

// Gives null when a pending prompt covers the slot, when its index lies outside the window, and
// when the row holds no bubble, as with a form card.
ChatBubbleView* ChatView::streamedBubble(const ChatTranscriptSnapshot& snapshot) const
{
    if (!snapshot.responseSlot || !snapshot.isStreamedRow(snapshot.responseSlot->entryIndex))
        return nullptr;
    const auto row = m_entryRows.find(snapshot.responseSlot->entryIndex);
    return row != m_entryRows.end() ? row->second.bubble : nullptr;
}

void ChatView::syncWorkedTimeTick(const ChatTranscriptSnapshot& snapshot)
{
    ChatBubbleView* bubble = streamedBubble(snapshot);
    if (!bubble || !snapshot.isProcessing || !snapshot.currentLoopSegmentStart) {
        // Without a streamed bubble, a running turn and an open segment the time stands still, so
        // the subscription is given up.
        m_workedTimeTick = {};
        m_workedTimeBubble = nullptr;
        return;
    }
    // Refreshes come often, but the subscription is renewed for another bubble only; a rebuilt row
    // brings one.
    if (m_workedTimeBubble != bubble) {
        m_workedTimeBubble = bubble;
        // A ticker that starts hands out its current frame while we
        // subscribe: that time is shown already.
        m_subscribingToWorkedTime = true;
        m_workedTimeTick = m_environment.ticker->subscribe(bubble, [this](duzudevi::Date) {
            if (!m_subscribingToWorkedTime)
                tickWorkedTime();
        });
        m_subscribingToWorkedTime = false;
    }
    // The text shows whole seconds: nothing changes before the next one.
    const qsizetype index = snapshot.responseSlot->entryIndex;
    const double worked = snapshot.bubbleLoading(snapshot.entryAt(index), index).workedDuration.value_or(0);
    // At 12.3 seconds worked this rests 13 - 12.3 = 0.7 seconds; at exactly 12 it rests a full
    // second.
    m_workedTimeTick.restUntil(snapshot.now.addingSeconds(std::floor(worked) + 1 - worked));
}

void ChatView::tickWorkedTime()
{
    const ChatTranscriptSnapshot snapshot = this->snapshot();
    if (ChatBubbleView* bubble = streamedBubble(snapshot))
        syncBubbleLoading(snapshot, snapshot.responseSlot->entryIndex, *bubble);
    // Sets the rest until the following second, or ends the ticking if the turn has stopped
    // meanwhile.
    syncWorkedTimeTick(snapshot);
}

void ChatView::followStream(EntryRow& row, qsizetype index)
{
    if (!row.isStreamed || !m_viewModel)
        return;
    row.stream = connect(&m_viewModel->activity(), &ChatTurnActivity::responseStreamChanged, this,
                         [this, index] { streamChanged(index); });
    // A row built in the middle of an answer shows the text received so far without waiting for
    // the next change.
    showStreamed(index);
}

void ChatView::streamChanged(qsizetype index)
{
    const ChatResponseStream& stream = m_viewModel->activity().responseStream();
    const bool grows = stream.response && !stream.response->isComplete && stream.response->entryIndex == m_chat->entryCount();
    // A model sends its answer faster than the screen draws: the row takes
    // the newest text once a frame, so updates within one frame cost one
    // layout and one paint. Anything else (the answer settled, the stream
    // gone, the screen not shown) is shown at once.
    if (!grows || !isVisible()) {
        // A frame still awaited is given up, so the update is shown once, now.
        m_streamFrame = {};
        m_streamFrameIndex.reset();
        showStreamed(index);
        return;
    }
    // A frame is already awaited for this row. Nothing is lost by returning, because
    // showStreamed() reads the stream when the frame comes and finds the newest text.
    if (m_streamFrameIndex == index)
        return;
    m_streamFrameIndex = index;
    // A ticker that starts hands out the current frame at once, while it
    // subscribes us: that frame was drawn already.
    m_subscribingToStreamFrame = true;
    m_streamFrame = m_environment.ticker->subscribe(this, [this, index](duzudevi::Date) {
        if (m_subscribingToStreamFrame)
            return;
        m_streamFrame = {};
        m_streamFrameIndex.reset();
        showStreamed(index);
    });
    m_subscribingToStreamFrame = false;
}

void ChatView::showStreamed(qsizetype index)
{
    const auto found = m_entryRows.find(index);
    if (found == m_entryRows.end() || !found->second.bubble || !m_viewModel)
        return;
    const ChatResponseStream& stream = m_viewModel->activity().responseStream();
    // The stream's text is used while its entry lies one past the history; otherwise the bubble
    // goes back to the entry the row was built from.
    if (stream.response && stream.response->entryIndex == m_chat->entryCount())
        found->second.bubble->setEntry(ConversationEntry::agentResponse(stream.response->text, stream.response->date));
    else
        found->second.bubble->setEntry(found->second.entry);
}

void ChatView::syncActivity(const ChatTranscriptSnapshot& snapshot)
{
    if (!m_activity || !m_viewModel)
        return;
    // Running work shows the live log. A paused turn shows the lines of its stored request, and
    // with neither the list is empty.
    m_activity->setProgressLog(snapshot.hasLiveWork() ? m_viewModel->activity().progressLog() : snapshot.stillLog());
    m_activity->setViewportHeight(pendingStageHeight(snapshot));
    m_activity->setTimer(snapshot.timerState());
    m_activity->setLoadingPlayback(m_loadingPlayback);
}

void ChatView::syncWaitingSteers(const ChatTranscriptSnapshot& snapshot)
{
    if (!m_waitingSteers)
        return;
    const std::vector<SteerBubble::Item> items = snapshot.waitingSteerItems();
    QStringList ids;
    for (const auto& item : items)
        ids.append(item.steer.id.toString());
    // Rebuilding the bubbles on every refresh would disturb a flight that targets one, so the same
    // ids in the same order leave them alone.
    if (m_waitingSteers->property("steerIDs").toStringList() == ids)
        return;
    m_waitingSteers->setProperty("steerIDs", ids);
    auto* layout = static_cast<QVBoxLayout*>(m_waitingSteers->layout());
    // The layout owns its items but not their widgets, so each is deleted on its own.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& item : items)
        layout->addWidget(new FlightTargetSteerBubble(item, m_flight.steerFlight, m_waitingSteers));
}

void ChatView::syncIdeas(const ChatTranscriptSnapshot& snapshot)
{
    const bool shows = snapshot.showsIdeas();
    // The member is empty before the first call, which differs from both true and false, so that
    // call gets through and sets the state without a fade.
    if (m_showedIdeas == shows)
        return;
    const bool initially = !m_showedIdeas.has_value();
    m_showedIdeas = shows;
    if (shows && !m_ideas) {
        // A child of the scroll area, so that they go wherever a wrapper
        // or the layout puts the transcript.
        m_ideas = new MorphingIdeas(*m_environment.ticker, now(), m_area);
        m_ideas->setGraphicsEffect(new QGraphicsOpacityEffect(m_ideas));
        m_ideas->hide();
    }
    if (!m_ideas)
        return;
    auto* opacity = static_cast<QGraphicsOpacityEffect*>(m_ideas->graphicsEffect());
    auto* fade = new QVariantAnimation(m_ideas);
    fade->setDuration(initially ? 0 : ideasFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    // Starts from the opacity the ideas have at this moment: at 0.4 on the way in, they fade from
    // 0.4 to 0 when hidden.
    fade->setStartValue(opacity->opacity());
    fade->setEndValue(shows ? 1.0 : 0.0);
    // The effect draws the ideas offscreen on every frame: only while they fade.
    const auto setOpacity = [opacity](double value) {
        opacity->setOpacity(value);
        opacity->setEnabled(value < 1);
    };
    connect(fade, &QVariantAnimation::valueChanged, opacity, [setOpacity](const QVariant& value) { setOpacity(value.toDouble()); });
    QPointer<MorphingIdeas> ideas = m_ideas;
    connect(fade, &QVariantAnimation::finished, m_ideas, [ideas, shows, setOpacity] {
        setOpacity(shows ? 1.0 : 0.0);
        if (ideas && !shows)
            ideas->hide();
    });
    if (shows) {
        // Placed before they are shown, so they do not appear first at a default position.
        placeIdeas();
        m_ideas->show();
        m_ideas->raise();
        ProductAnalyticsManager::capture(
            AnalyticsEvent::firstPromptScreenViewed,
            {{QStringLiteral("prior_prompt_count"), ProductAnalyticsManager::promptCount()}});
    }
    // Each change of state makes its own animation, which deletes itself once it has run.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChatView::placeIdeas()
{
    if (!m_ideas)
        return;
    // The ideas fill the space the transcript offers and centre their
    // column in it themselves.
    m_ideas->setGeometry(m_area->viewport()->geometry());
}

void ChatView::scheduleLiveRows()
{
    if (m_liveRowsScheduled)
        return;
    // Scroll steps, resizes and refreshes that come close together share one pass. The flag falls
    // before the pass starts, so a change made during the pass can ask for another.
    m_liveRowsScheduled = true;
    DeferredWork::runAfter(this, m_environment.schedule, std::chrono::milliseconds(0), [this] {
        m_liveRowsScheduled = false;
        updateLiveRows(false);
    });
}

void ChatView::scheduleNearbyRows()
{
    if (m_nearbyRowsScheduled)
        return;
    m_nearbyRowsScheduled = true;
    // Only for a transcript that stands still: one that draws frames makes
    // its rows after them.
    const quint64 frames = m_framesDrawn;
    DeferredWork::runAfter(this, m_environment.schedule, nearbyRowInterval, [this, frames] {
        m_nearbyRowsScheduled = false;
        // An unchanged frame count means the transcript stood still for the whole interval: 40
        // then and 40 now makes a row, while 43 waits for another interval if rows are still
        // wanted.
        if (m_framesDrawn == frames)
            updateLiveRows(true);
        else if (m_nearbyRowsWaiting)
            scheduleNearbyRows();
    });
}

void ChatView::frameDrawn()
{
    ++m_framesDrawn;
    // The exchange stands first so that each frame clears the flag. The first frame after a nearby
    // row was made therefore starts no other, which leaves frames free between the costly builds.
    if (std::exchange(m_madeNearbyRowSinceFrame, false) || !m_nearbyRowsWaiting || m_nearbyRowAfterFrame)
        return;
    m_nearbyRowAfterFrame = true;
    // A moment after the frame, before the next input: scrolled or paged,
    // the next frame does not wait for it. Work posted at once could still
    // run among the events of the frame being drawn.
    DeferredWork::runAfter(this, m_environment.schedule, afterFrameDelay, [this] {
        m_nearbyRowAfterFrame = false;
        updateLiveRows(true);
    });
}

// Turns built rows far from the viewport into blanks and builds blanks that show. With
// makesNearbyRow it also builds one that is close but not yet on screen; the others wait for
// scheduleNearbyRows() or the next frame.
void ChatView::updateLiveRows(bool makesNearbyRow)
{
    // The layout requests sent below can run handlers that lead back here. While older messages
    // wait for their anchor the scroll position is provisional, and judging by it would build the
    // wrong rows.
    if (m_updatingLiveRows || m_olderAnchorPending || !m_chat || !isVisible())
        return;
    m_updatingLiveRows = true;
    // The rows' places as the pending layouts leave them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = m_area->verticalScrollBar();
    const TranscriptLiveBand band{double(bar->value()), double(m_area->viewport()->height())};
    std::vector<qsizetype> waking;
    std::vector<qsizetype> nearby;
    std::vector<qsizetype> parking;
    // The rows are sorted into lists first, because parking and waking change the rows and their
    // geometry, which must not happen during the walk.
    for (const auto& [index, row] : m_entryRows) {
        const QRect place = row.widget->geometry();
        if (row.isParked && band.shows(place.y(), place.height()))
            waking.push_back(index);
        else if (row.isParked && band.wakes(place.y(), place.height()))
            nearby.push_back(index);
        else if (!row.isParked && band.parks(place.y(), place.height()) && canPark(row, index))
            parking.push_back(index);
    }
    {
        TranscriptLayoutBatch batch(m_column);
        batch.hold();
        // Parking goes before waking. Each blank has the height of the row it replaces, so the
        // places just read stay true.
        for (const qsizetype index : parking)
            park(m_entryRows.at(index));
    }
    // Rows off screen are made one at a time, between frames.
    if (makesNearbyRow && !nearby.empty()) {
        const qsizetype nearest = nearestTo(nearby, band);
        waking.push_back(nearest);
        nearby.erase(std::find(nearby.begin(), nearby.end(), nearest));
        m_madeNearbyRowSinceFrame = true;
    }
    // All rows that show are built in this pass, however many, since blanks would be visible
    // otherwise.
    if (!waking.empty())
        wakeKeepingShownRow(waking);
    m_updatingLiveRows = false;
    m_nearbyRowsWaiting = !nearby.empty();
    if (m_nearbyRowsWaiting)
        scheduleNearbyRows();
}

// The list must not be empty, as the result of the search is dereferenced.
qsizetype ChatView::nearestTo(const std::vector<qsizetype>& indexes, const TranscriptLiveBand& band) const
{
    const auto distance = [this, &band](qsizetype index) {
        const QRect place = m_entryRows.at(index).widget->geometry();
        // The gap between row and viewport, 0 if they overlap. For a viewport from 1000 to 1600, a
        // row starting at 1700 is 100 away and one ending at 950 is 50 away.
        return std::max({0.0, place.y() - (band.offset + band.visibleHeight), band.offset - place.bottom()});
    };
    return *std::min_element(indexes.begin(), indexes.end(),
                             [&](qsizetype first, qsizetype second) { return distance(first) < distance(second); });
}

void ChatView::wakeKeepingShownRow(const std::vector<qsizetype>& waking)
{
    // Rows made take their own heights, not their blanks' (guessed, or of
    // another column width): the first row that starts on screen keeps its
    // place there, and what is above it grows or shrinks upwards.
    QScrollBar* bar = m_area->verticalScrollBar();
    std::optional<qsizetype> kept;
    int keptAt = 0;
    for (const auto& [index, row] : m_entryRows) {
        // Rows entirely above the viewport cannot be the kept one.
        if (row.widget->geometry().bottom() < bar->value())
            continue;
        kept = index;
        // The place relative to the viewport's top. A negative value means the row starts above
        // it, so the search goes on; if no later row follows, that one is kept after all.
        keptAt = row.widget->y() - bar->value();
        if (keptAt >= 0)
            break;
    }
    {
        TranscriptLayoutBatch batch(m_column);
        batch.hold();
        const ChatTranscriptSnapshot snapshot = this->snapshot();
        for (const qsizetype index : waking) {
            // Looked up again each time: building one row can refresh the transcript and remove or
            // rebuild the next.
            const auto found = m_entryRows.find(index);
            if (found != m_entryRows.end() && found->second.isParked)
                wake(snapshot, index);
        }
    }
    const auto keptRow = kept ? m_entryRows.find(*kept) : m_entryRows.end();
    if (keptRow == m_entryRows.end())
        return;
    // The new heights reach the rows' positions through the layout, so it has to run before they
    // are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // If the kept row stood 100 below the top and a row above it grew by 30, it now stands at 130,
    // and scrolling 30 further puts it back at 100.
    if (const int moved = keptRow->second.widget->y() - bar->value() - keptAt; moved != 0)
        bar->setValue(bar->value() + moved);
}

bool ChatView::canPark(const EntryRow& row, qsizetype index) const
{
    // The streamed answer, the prompt a flight lands on and a row the person
    // types in keep their widgets; a row not laid out yet has no height to keep.
    QWidget* focused = QApplication::focusWidget();
    // The test against m_count keeps provisional rows built, since they have no history entry to
    // be made from later.
    return !row.isStreamed && m_flightState.hiddenEntryIndex != index && row.widget->height() > 0
           && index < m_count && !(focused && row.widget->isAncestorOf(focused));
}

// Carries the row's marker, so rowWidget() finds a parked row as well. It gets neither the index
// property nor the event filter, so a blank's height is not taken for a prompt's.
QWidget* ChatView::makeBlank(const QString& marker, int height)
{
    auto* blank = new QWidget(m_content);
    blank->setObjectName(marker);
    blank->setFixedHeight(height);
    return blank;
}

int ChatView::rowWidth() const
{
    // Read from the column, not from the rows' layout: a layout waiting for
    // its next pass has forgotten its geometry.
    if (!m_content->isVisible())
        return 0;
    const QMargins margins = m_column->contentsMargins();
    // A content width of 600 with margins of 16 on both sides gives 568. A result of 0 tells the
    // caller that no width is known yet.
    return std::max(0, m_content->contentsRect().width() - margins.left() - margins.right());
}

// Guesses a height for rows not built yet. Built rows of 80, 120 and 101 give 100; blanks are left
// out, because they may be guesses themselves. wakeKeepingShownRow() later makes up for the error.
int ChatView::meanRowHeight() const
{
    int total = 0;
    int rows = 0;
    for (const auto& [index, row] : m_entryRows) {
        if (!row.isParked && row.widget->height() > 0) {
            total += row.widget->height();
            ++rows;
        }
    }
    constexpr int unmeasured = 100;
    return rows == 0 ? unmeasured : total / rows;
}

void ChatView::park(EntryRow& row)
{
    QWidget* blank = makeBlank(row.widget->objectName(), row.widget->height());
    // replaceWidget() hands back the item of the replaced widget, and the caller has to delete it.
    delete m_rowsLayout->replaceWidget(row.widget, blank);
    blank->show();
    disconnect(row.stream);
    delete row.widget;
    row.widget = blank;
    // The bubble went with its widget. bubbleAt() and showStreamed() rely on null here.
    row.bubble = nullptr;
    row.isParked = true;
}

void ChatView::wake(const ChatTranscriptSnapshot& snapshot, qsizetype index)
{
    QWidget* blank = m_entryRows.at(index).widget;
    EntryRow row;
    // Built while the blank still holds its place, so the layout has no gap if building leads to a
    // refresh.
    buildEntryRow(snapshot, index, row);
    // Making the row's widgets may have refreshed the transcript meanwhile.
    const auto found = m_entryRows.find(index);
    // The blank serves as the mark of the row this call set out to replace. If it is gone, the row
    // was dealt with meanwhile, and the new widget is thrown away.
    if (found == m_entryRows.end() || found->second.widget != blank) {
        delete row.widget;
        return;
    }
    delete m_rowsLayout->replaceWidget(blank, row.widget);
    row.widget->show();
    delete blank;
    found->second = std::move(row);
    // Comes after the move into the map, where the row's stream connection is stored.
    followStream(found->second, index);
}

void ChatView::rowHeightChanged(qsizetype index, int height)
{
    if (!snapshot().measuresPromptHeight(index))
        return;
    // The tolerance and the early store below end the circle of refresh and resize: a second
    // report of the same height, or 80 against 80.4, does nothing.
    if (height > 0 && std::abs(height - m_latestUserTurnHeight) > 0.5) {
        m_latestUserTurnHeight = height;
        if (m_chat)
            userTurnHeights().insert(m_chat->id(), height);
        refresh();
    }
}

void ChatView::loadOlderMessages()
{
    // Uses the old first index, taken before the window grows; it names the entry to put back at
    // the top.
    const qsizetype anchor = m_paging.loadOlder(m_count);
    // The earliest entry shown stays in view: a chat that has just opened
    // no longer settles at its end.
    m_scroll->endSettleRun();
    // Which rows are near is asked again once the entry is back at the top,
    // not at the place the new rows pushed it to.
    m_olderAnchorPending = true;
    DeferredWork::runAfter(this, m_environment.schedule, std::chrono::milliseconds(0), [this, anchor] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The row's position within the content equals the scroll value that brings it to the
        // viewport's top. The layout requests sent just before have already moved it below the new
        // rows.
        if (QWidget* row = rowWidget(TranscriptMarkers::entry(anchor)))
            m_area->verticalScrollBar()->setValue(row->y());
        // Lifted before the call below, which would return at once otherwise.
        m_olderAnchorPending = false;
        updateLiveRows(false);
    });
    // The new rows are above the entry kept at the top: only those that come
    // near the viewport are made, and each then takes its own height.
    m_olderRowsBlankHeight = meanRowHeight();
    refresh();
    // Applies to this refresh alone: entries that arrive later are built with their content
    // straight away.
    m_olderRowsBlankHeight.reset();
}

QWidget* ChatView::rowWidget(const QString& marker) const
{
    for (const auto& [index, row] : m_entryRows) {
        if (row.widget->objectName() == marker)
            return row.widget;
    }
    for (const auto& [kind, widget] : m_fixedRows) {
        if (widget->objectName() == marker)
            return widget;
    }
    return nullptr;
}

// Null for an index outside the window, for a parked row and for a form card.
ChatBubbleView* ChatView::bubbleAt(qsizetype entryIndex) const
{
    const auto found = m_entryRows.find(entryIndex);
    return found == m_entryRows.end() ? nullptr : found->second.bubble;
}

bool ChatView::eventFilter(QObject* watched, QEvent* event)
{
    // Counts a frame whenever the column is painted. The event goes on to its normal handling.
    if (watched == m_content && event->type() == QEvent::Paint)
        frameDrawn();
    if (watched == m_area->viewport()) {
        // The ideas are not in a layout, so they have to follow the viewport by hand.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            placeIdeas();
        if (event->type() == QEvent::Resize)
            scheduleLiveRows();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Resize) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == m_waitingSteers) {
            const double height = std::ceil(widget->height());
            // The refresh resizes the stage and may lay the steers out again, so an unchanged
            // height must not start another.
            if (height != m_waitingSteersHeight) {
                m_waitingSteersHeight = height;
                refresh();
            }
        } else if (const QVariant index = widget->property(entryIndexProperty); index.isValid()) {
            rowHeightChanged(index.value<qsizetype>(), widget->height());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The setup below is for the first show. A view shown again keeps its paging and scroll state.
    if (m_appeared)
        return;
    m_appeared = true;
    // Fixes the window to the entries present when the screen appears.
    m_paging.appeared(m_count);
    startTurnTask();
    refresh();
    // Follows the refresh, so that the controller meets the rows of the chat it is told about.
    if (m_chat)
        m_scroll->setChatID(m_chat->id());
}

void ChatView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The screen left; a minimized window keeps its flight.
    if (!event->spontaneous() && m_flight.reset)
        m_flight.reset();
}

void ChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The size class depends on the width of the whole window, not on the part this view takes up.
    if (QWidget* top = window())
        m_columnWidth->setSizeClass(horizontalSizeClassFor(top->width()));
}

} // namespace vosk
