#pragma once

#include "Core/Application/DeferredWork.h"
#include "Views/Animation/FrameTicker.h"
#include "Screens/ChatView/ChatTranscriptSnapshot.h"
#include "Screens/ChatView/TranscriptFlightState.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"
#include "Screens/SteerFlight/SteerSendFlight.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace duzudevi {
class ChatModel;
}

namespace vosk {

class AgentActivityView;
class AgentLoadingPlayback;
class AppEntryViews;
class AppState;
class IntegrationServices;
class ChatBubbleView;
class ChatViewModel;
class FrameTicker;
class MorphingIdeas;
class ProjectRoadmapModel;
class ScrollColumnWidth;
class TranscriptEntryViews;
class TranscriptErrorBanner;
class TranscriptLayoutBatch;
class TranscriptScrollController;
struct TranscriptLiveBand;

// The screen of one chat: the transcript of its history with the live
// activity of a running or paused turn, the steering messages typed while
// the agent works, the banner of a failed turn and the example ideas over
// an empty chat, above the composer bar. Rows exist only for the displayed
// range of the history, and only those near the viewport have their widgets
// (the others stand as blanks of their height); an appended entry adds a
// row, a changed entry rebuilds only its row, and only the row of the
// streamed answer listens to the turn's activity. It draws what the chat's
// view model publishes and hands the person's answers back to it. GUI
// thread only.
class ChatView final : public QWidget {
    Q_OBJECT

public:
    // What the chat's send flight does for the transcript. The flight's
    // state comes in through setFlightState().
    struct Flight {
        std::function<void()> reset;
        std::function<void()> promptPositioned;
        std::function<void()> cancelSend;
        // Where the prompt bubble of a row is, in its window, with its text.
        std::function<void(qsizetype entryIndex, const QRectF& frame, const QString& text)> reportDestination;
        // Where waiting steering messages fly to; none: they just appear.
        QPointer<SteerSendFlight> steerFlight;
    };

    // Makes the composer bar for the chat's view model.
    using ComposerBarFactory = std::function<QWidget*(ChatViewModel& viewModel, QWidget* parent)>;
    // Wraps the transcript for a chat, so that the chat's file links open.
    using ContentWrapper = std::function<QWidget*(const QString& chatID, QWidget* content, QWidget* parent)>;

    struct Options {
        bool hideInputBar = false;
        // Bottom padding of the transcript; negative counts as 0.
        double bottomContentInset = 0;
        bool isScrollLocked = false;
        bool showsIdeasWhenEmpty = false;
        ProjectRoadmapModel* roadmap = nullptr;
        std::function<void(const std::optional<QString>& itemID)> onOpenRoadmap;
        // The person tapped the transcript or started scrolling it.
        std::function<void()> onTranscriptInteraction;
        ComposerBarFactory makeComposerBar;
        ContentWrapper wrapContent;
    };

    // Where the screen reads the time and defers its work; missing pieces
    // are the application's own.
    struct Environment {
        TranscriptEntryViews* entryViews = nullptr;
        FrameTicker* ticker = nullptr;
        std::function<duzudevi::Date()> clock;
        DeferredWork::Schedule schedule;
        std::function<double()> uptime;
        AppState* appState = nullptr;
        // The integration services the shell made; none where nothing made them.
        IntegrationServices* integrations = nullptr;
    };

    static constexpr int columnPadding = 16;
    static constexpr int rowSpacing = 16;
    static constexpr int bottomSpacerHeight = 16;
    static constexpr int formCardMaximumWidth = 560;
    static constexpr int formSpacing = 10;
    static constexpr int ideasFadeMilliseconds = 300;
    // While the transcript draws frames, a row near the viewport is made
    // after each; drawing none for this long, it makes the next one anyway.
    static constexpr std::chrono::milliseconds nearbyRowInterval{32};
    static constexpr std::chrono::milliseconds afterFrameDelay{1};

    ChatView(ChatViewModel* viewModel, Options options, Environment environment, QWidget* parent = nullptr);
    ChatView(ChatViewModel* viewModel, Options options, QWidget* parent = nullptr);
    ~ChatView() override;

    ChatViewModel* viewModel() const;
    // Another chat: the paging window and the flight start over and the
    // transcript settles at its end.
    void setViewModel(ChatViewModel* viewModel);
    void setFlight(Flight flight);
    void setFlightState(TranscriptFlightState state);
    const TranscriptFlightState& flightState() const { return m_flightState; }
    bool isScrollLocked() const { return m_options.isScrollLocked; }
    void setScrollLocked(bool locked);
    void setBottomContentInset(double inset);

    // The screen's state now, for its rules.
    ChatTranscriptSnapshot snapshot() const;
    // The rows on screen, in order.
    const std::vector<TranscriptRow>& rows() const { return m_rows; }
    // The widget of a row on screen; null when the row is not shown.
    QWidget* rowWidget(const QString& marker) const;
    ChatBubbleView* bubbleAt(qsizetype entryIndex) const;
    AgentActivityView* activityView() const { return m_activity; }
    TranscriptErrorBanner* errorBanner() const { return m_errorBanner; }
    MorphingIdeas* ideas() const { return m_ideas; }
    QWidget* composerBar() const { return m_composerBar; }
    QScrollArea* scrollArea() const { return m_area; }
    TranscriptScrollController* scrollController() const { return m_scroll.get(); }
    AgentLoadingPlayback* loadingPlayback() const { return m_loadingPlayback; }
    const TranscriptPaging& paging() const { return m_paging; }
    double latestUserTurnHeight() const { return m_latestUserTurnHeight; }
    const QHash<QString, QString>& formResponses() const { return m_formResponses; }
    // Shows ten older entries, keeping the earliest shown one at the top.
    void loadOlderMessages();

    // The latest prompt row height of every chat shown since launch.
    static QHash<QString, double>& userTurnHeights();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct EntryRow {
        duzudevi::ConversationEntry entry;
        QWidget* widget = nullptr;
        ChatBubbleView* bubble = nullptr;
        // The row listens to the activity's stream.
        bool isStreamed = false;
        // Far from the viewport: `widget` is a blank of the row's last
        // height, standing in for its widgets and documents.
        bool isParked = false;
        QMetaObject::Connection stream;
    };

    void attach(ChatViewModel* viewModel);
    void detach();
    void refresh();
    void historyChanged();
    void historyArrived();
    void processingChanged();
    void startTurnTask();
    void placeRows(const ChatTranscriptSnapshot& snapshot);
    void syncEntryRow(const ChatTranscriptSnapshot& snapshot, qsizetype index, TranscriptLayoutBatch& batch);
    QWidget* buildEntryRow(const ChatTranscriptSnapshot& snapshot, qsizetype index, EntryRow& row);
    QWidget* buildFormCardRow(const ChatTranscriptSnapshot& snapshot, const duzudevi::ConversationEntry& entry,
                              qsizetype index);
    void followStream(EntryRow& row, qsizetype index);
    // The bubble's worked time and playback as the snapshot hands them.
    void syncBubbleLoading(const ChatTranscriptSnapshot& snapshot, qsizetype index, ChatBubbleView& bubble);
    // While the turn runs, the streaming answer's worked time moves on at
    // each whole second, on the ticker's clock, as long as the answer is on
    // screen; otherwise nothing waits for it.
    void syncWorkedTimeTick(const ChatTranscriptSnapshot& snapshot);
    // The streamed answer's bubble; none while no answer streams into a row.
    ChatBubbleView* streamedBubble(const ChatTranscriptSnapshot& snapshot) const;
    void tickWorkedTime();
    // Rows near the viewport get their widgets, rows far from it give them
    // up: those on screen at once, the others one after each drawn frame,
    // in the time before the next, so that no frame waits for them.
    void scheduleLiveRows();
    void scheduleNearbyRows();
    void frameDrawn();
    void updateLiveRows(bool makesNearbyRow);
    void wakeKeepingShownRow(const std::vector<qsizetype>& waking);
    // Of the rows, the one nearest to the viewport.
    qsizetype nearestTo(const std::vector<qsizetype>& indexes, const TranscriptLiveBand& band) const;
    bool canPark(const EntryRow& row, qsizetype index) const;
    void park(EntryRow& row);
    QWidget* makeBlank(const QString& marker, int height);
    // The width the rows are laid out at; 0 while the column is not shown.
    int rowWidth() const;
    // The mean height of the rows that have their widgets.
    int meanRowHeight() const;
    // The row's widgets in place of its blank.
    void wake(const ChatTranscriptSnapshot& snapshot, qsizetype index);
    void streamChanged(qsizetype index);
    void showStreamed(qsizetype index);
    void syncActivity(const ChatTranscriptSnapshot& snapshot);
    void syncWaitingSteers(const ChatTranscriptSnapshot& snapshot);
    void syncIdeas(const ChatTranscriptSnapshot& snapshot);
    void rowHeightChanged(qsizetype index, int height);
    void continueForms();
    void wrapTranscript();
    void placeIdeas();
    double pendingStageHeight(const ChatTranscriptSnapshot& snapshot) const;
    duzudevi::Date now() const;
    QWidget* fixedRow(TranscriptRow::Kind kind);

    QPointer<ChatViewModel> m_viewModel;
    std::shared_ptr<duzudevi::ChatModel> m_chat;
    Options m_options;
    Environment m_environment;
    // The app's own entry views, over this chat's integrations, when none were given.
    std::unique_ptr<AppEntryViews> m_ownEntryViews;
    Flight m_flight;
    TranscriptFlightState m_flightState;

    AgentLoadingPlayback* m_loadingPlayback;
    qsizetype m_loadingTurnStartIndex = ChatTranscriptSnapshot::noTurnStart;
    TranscriptPaging m_paging;
    QHash<QString, QString> m_formResponses;
    double m_latestUserTurnHeight = 0;
    double m_waitingSteersHeight = 0;
    qsizetype m_count = 0;
    // The chat's transcript is still being read: the screen shows none until it is.
    bool m_awaitsHistory = false;
    bool m_wasProcessing = false;
    std::optional<duzudevi::Date> m_pausedAt;
    std::size_t m_progressLineCount = 0;
    std::size_t m_resumableLineCount = 0;
    bool m_appeared = false;
    std::optional<bool> m_showedIdeas;
    std::optional<duzudevi::CancellationToken> m_turnToken;
    std::vector<QMetaObject::Connection> m_connections;

    QVBoxLayout* m_layout;
    QWidget* m_transcript = nullptr;
    QScrollArea* m_area;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QVBoxLayout* m_rowsLayout;
    ScrollColumnWidth* m_columnWidth;
    std::unique_ptr<TranscriptScrollController> m_scroll;
    QWidget* m_composerBar = nullptr;
    MorphingIdeas* m_ideas = nullptr;

    std::vector<TranscriptRow> m_rows;
    std::map<qsizetype, EntryRow> m_entryRows;
    bool m_liveRowsScheduled = false;
    bool m_nearbyRowsScheduled = false;
    // Rows near the viewport are still blanks.
    bool m_nearbyRowsWaiting = false;
    bool m_nearbyRowAfterFrame = false;
    // A frame drawn after a row near the viewport was made is that row's
    // own: the next row waits for the frame after it.
    bool m_madeNearbyRowSinceFrame = false;
    quint64 m_framesDrawn = 0;
    // While older entries are added: their rows start as blanks of this
    // height and get their widgets when they come near the viewport.
    std::optional<int> m_olderRowsBlankHeight;
    // Older rows were added and the entry kept at the top is not back there yet.
    bool m_olderAnchorPending = false;
    bool m_updatingLiveRows = false;
    // Held while a grown answer waits for the next frame to be shown.
    FrameTicker::Subscription m_streamFrame;
    std::optional<qsizetype> m_streamFrameIndex;
    bool m_subscribingToStreamFrame = false;
    // Held while the streaming answer's worked time counts on, by its bubble.
    FrameTicker::Subscription m_workedTimeTick;
    QPointer<ChatBubbleView> m_workedTimeBubble;
    bool m_subscribingToWorkedTime = false;
    std::map<TranscriptRow::Kind, QWidget*> m_fixedRows;
    AgentActivityView* m_activity = nullptr;
    TranscriptErrorBanner* m_errorBanner = nullptr;
    QWidget* m_waitingSteers = nullptr;
    QWidget* m_pendingStage = nullptr;
};

} // namespace vosk
