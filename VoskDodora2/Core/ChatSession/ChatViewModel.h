#pragma once

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Models/VoskProxy.h"
#include "Providers/ModelChoice.h"
#include "Core/ChatSession/ChatResponseStream.h"
#include "Core/ChatSession/ChatSteer.h"
#include "Core/ChatSession/ChatTurnActivity.h"
#include "Core/ChatSession/ComposerDraft.h"
#include "Core/ChatSession/LoopTime.h"
#include "Core/ChatSession/PromptOrigin.h"
#include "Core/ChatSession/TurnOutcome.h"
#include "Core/ChatSession/ThinkingSubtitleThrottle.h"
#include "Core/ChatSession/ThinkingStatusExcerptReducer.h"
#include "AgentLoop/AgentLoop.h"
#include "Conversation/AgentLoopSegment.h"
#include "Conversation/ChatHandoffReference.h"
#include "Errors/VidivError.h"
#include "Foundation/Date.h"
#include "Logging/VidivLogger.h"
#include "Core/Prompts/HostedPromptSet.h"
#include "Core/Roadmap/Roadmap.h"
#include "Core/Roadmap/RoadmapItem.h"
#include "Core/ChatAttachments/ChatAttachment.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {
class AgentRunHandle;
class ChatModel;
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class ProjectRoadmapModel;

// The observable model of one open chat: the chat screens read it, the turn
// machinery writes it. A published property signals on every assignment,
// except the response slot, which signals only when it moves. Creating one
// reads nothing and starts nothing; tearing one down cancels and saves
// nothing. Main thread only.
class ChatViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(bool isCompacting READ isCompacting NOTIFY isCompactingChanged)
    Q_PROPERTY(int agentRound READ agentRound NOTIFY agentRoundChanged)
    Q_PROPERTY(double completedLoopDuration READ completedLoopDuration NOTIFY completedLoopDurationChanged)

public:
    // A message that went to a sub-agent run during the turn.
    struct ForwardedSteer {
        QString text;
        QString agentName;
    };

    // The clock paces the saves of streamed text.
    using Clock = std::function<duzudevi::Date()>;
    explicit ChatViewModel(std::shared_ptr<duzudevi::ChatModel> chat, Clock clock = duzudevi::Date::now,
                           QObject* parent = nullptr);

    const std::shared_ptr<duzudevi::ChatModel>& chat() const { return m_chat; }
    // Whether the chat has a transcript, answered from the chat list while
    // the transcript is still being read, so that asking does not wait.
    bool chatHasHistory() const;
    const QString& threadID() const { return m_threadID; }
    ComposerDraft& draft() { return m_draft; }
    ChatTurnActivity& activity() { return m_activity; }

    bool isProcessing() const { return m_isProcessing; }
    void setIsProcessing(bool value);
    bool isCompacting() const { return m_isCompacting; }
    void setIsCompacting(bool value);
    int agentRound() const { return m_agentRound; }
    void setAgentRound(int value);
    const std::optional<ChatResponseStream::Slot>& responseSlot() const { return m_responseSlot; }
    const std::optional<duzudevi::VidivError>& turnError() const { return m_turnError; }
    void setTurnError(std::optional<duzudevi::VidivError> error);
    const std::vector<ChatAttachment>& pendingAttachments() const { return m_pendingAttachments; }
    void setPendingAttachments(std::vector<ChatAttachment> attachments);
    const std::optional<QString>& workingRoadmapItemID() const { return m_workingRoadmapItemID; }
    void setWorkingRoadmapItemID(std::optional<QString> id);
    const std::optional<RoadmapItem>& finishedRoadmapItem() const { return m_finishedRoadmapItem; }
    void setFinishedRoadmapItem(std::optional<RoadmapItem> item);
    const std::vector<ChatSteer>& pendingSteers() const { return m_pendingSteers; }
    void setPendingSteers(std::vector<ChatSteer> steers);
    // The working time of the turn's request; both its open span's start
    // and its closed spans' seconds are published.
    const LoopTime& loopTime() const { return m_loopTime; }
    const std::optional<duzudevi::Date>& currentLoopSegmentStart() const { return m_loopTime.currentLoopSegmentStart; }
    double completedLoopDuration() const { return m_loopTime.completedLoopDuration; }

    // The run that the chat's running turn belongs to; other parts of the
    // app address the turn by it.
    const std::optional<QUuid>& activeRunID() const { return m_activeRunID; }
    const std::shared_ptr<duzudevi::AgentRunHandle>& activeRequestHandle() const { return m_activeRequestHandle; }
    const std::vector<duzudevi::ChatHandoffReference>& pendingHandoffs() const { return m_pendingHandoffs; }
    const std::vector<ForwardedSteer>& steersForwardedToRuns() const { return m_steersForwardedToRuns; }
    // Pinned when the turn's request starts; kept after the turn ends.
    const std::optional<duzudevi::ModelChoice>& turnModelChoice() const { return m_turnModelChoice; }
    const std::optional<PromptSource>& turnPrompt() const { return m_turnPrompt; }

    // The chat's project; none outside projects or when no manager knows it.
    std::shared_ptr<duzudevi::ProjectModel> project() const;
    // The one way the chat session sends analytics: adds the prompt-source
    // properties to the events that carry them, and the project's through
    // the project capture when the chat has one.
    void trackEvent(AnalyticsEvent event, QVariantMap properties = {});
    // The prompt-block texts in use now: the current hosted set's stamp, or the shipped texts.
    static PromptSource promptSourceInUse();
    // Publishes the streamed answer of the running turn.
    void setResponseStream(ChatResponseStream stream);

    // The one door through which every turn of the chat begins: refuses a
    // second turn while one runs, else gives the turn a new run id, marks the
    // chat processing, registers the turn as a background run and lets the
    // run start later on the GUI thread. A null prompt adds no user message.
    using TurnCallback = std::function<void()>;
    void processTurn(std::optional<QString> prompt, std::vector<duzudevi::MessageAttachment> attachments,
                     std::vector<duzudevi::ConversationEntry> history, duzudevi::ResumableChatRequest request,
                     bool startsNewTurn, TurnCallback onStart = {}, TurnCallback onFailure = {});
    // Starts a new turn with the text, or, when none is given, with the
    // draft and the pending attachments, which go once the turn began.
    // Refused while a turn runs or a paused request waits. The completion
    // hears once whether the turn started with its prompt in the transcript.
    using PromptCompletion = std::function<void(bool started)>;
    void sendPrompt(std::optional<QString> text = std::nullopt, std::vector<ChatAttachment> attachments = {},
                    PromptOrigin origin = PromptOrigin::composer, PromptCompletion completion = {});
    // Whether the composer's send button is enabled.
    bool canSend() const;
    // Composer attachments, up to 5 pending; the rest are dropped.
    static constexpr std::size_t mostPendingAttachments = 5;
    void addImages(const std::vector<QImage>& images);
    void addDocuments(const std::vector<ChatAttachment::Document>& documents);
    // The notification permission is asked on the first accepted prompt of
    // the app's run; tests start that run over.
    static void forgetNotificationPermissionAskForTesting();

    // Resumes the chat's paused request as the same request, from its
    // checkpoint: no new prompt entry, nothing forgotten. A second tap while
    // the first waits for the hosted endpoints does nothing.
    void resumePausedRequest();
    // Drops the paused request and what its turn left on screen.
    void discardPausedRequest();
    // The analytics properties of a paused request: its reason, the chat's
    // provider and, when it has a pause time, the whole seconds since.
    QVariantMap pausedRequestProperties(const duzudevi::ResumableChatRequest& request) const;

    // The person's answers to the agent's question cards, by card id, sent
    // as the next turn: recorded on their cards, the other open cards closed,
    // and no prompt of its own. Nothing happens while a turn runs or when no
    // answer is usable.
    using FormAnswers = QHash<QString, QString>;
    void answerForm(const FormAnswers& answers);
    // Records every usable answer on its open card; gives how many.
    int recordFormAnswers(const FormAnswers& answers);
    // The text recorded for an answer to an open card: trimmed, or for a
    // several-choice card the chosen options by number; none when unusable.
    std::optional<QString> answerText(const QString& cardID, const QString& rawAnswer) const;

    // Waits until the hosted models' endpoints are ready, then calls
    // onReady; otherwise shows the failure and calls onNotReady (when given),
    // as also when another turn started meanwhile. Never both. Only for
    // chats on the hosted providers.
    void awaitHostedEndpoint(TurnCallback onNotReady, TurnCallback onReady);
    // Shows why the hosted models cannot take a turn and reports it.
    void showProviderNotReady(const duzudevi::VidivError& error, const VoskProxy::Readiness& readiness);
    // Folds the run log, the working time and, when given, a new checkpoint
    // into the chat's stored request, which is queued for "resumable.json".
    void persistResumableState(std::optional<duzudevi::AgentLoopCheckpoint> checkpoint = std::nullopt);
    // A checkpoint of the run, kept unless another run owns the chat.
    void saveCheckpoint(duzudevi::AgentLoopCheckpoint checkpoint, const QUuid& runID);
    // The end of a request; results of runs that are no longer current are dropped.
    void handleAgentResult(duzudevi::AgentRequestOutcome outcome, const QUuid& runID);
    // Stops the turn so that it can be resumed later: the request is stored
    // paused with the reason, the chat goes idle and the request is stopped.
    void pause(duzudevi::ResumableChatPauseReason reason, const QString& message);
    // The person's Pause, from the composer or the menu: pauses the running
    // turn; nothing while the chat is idle.
    void pauseByPerson();
    // Posts a "paused" or "failed" notification of the chat unless the
    // person looks at the chat.
    void sendNotification(const QString& title, const QString& body, const QString& kind);
    // The events of the running request, applied once the closures made sure
    // they belong to the chat's current run.
    void applyStreamUpdate(const duzudevi::AgentStreamUpdate& update);
    void applyStatusText(const QString& text);
    void applyThinkingUpdate(const QString& text, int round);
    void applyToolsStarted(const std::vector<duzudevi::AgentToolStatusLine>& lines, int round);
    void applyToolsCompleted(const std::vector<duzudevi::AgentToolStatusLine>& lines);
    // Rewrites the line of a running call; nothing is saved.
    void updateToolLine(const QString& toolID, const QString& text);
    // Appends one line to the run log and saves the request.
    void appendProgressLine(ToolActionLine line);
    // The turn's answer and its question cards become history entries. Gives
    // the answer's time, or none when the answer had no text.
    std::optional<duzudevi::Date> appendAgentResponse(const duzudevi::AgentFinalResponse& response,
                                                      std::optional<std::vector<duzudevi::AgentLoopSegment>> segments);
    // Work handed to another chat: reported at once, entered in the history
    // after the running turn's answer, or at once when no turn runs.
    void recordHandoff(duzudevi::ChatHandoffReference reference);
    void flushPendingHandoffs();
    // The tool calls the run log shows as done; compaction notes are no calls.
    int completedToolLineCount() const;

    // What the turn did to its project's roadmap, compared with the roadmap
    // as the turn started: the snapshot, the ticket the agent works on, the
    // ticket it finished, and the change card beside the answer of that time.
    void recordRoadmapTurnStart();
    void followWorkingRoadmapItem();
    void announceFinishedRoadmapItem();
    void recordRoadmapChange(duzudevi::Date date);

    // The roadmap in the app's own requests. The model text with the
    // project's roadmap block appended when a roadmap applies.
    QString roadmapContext(const QString& modelText, const QString& personText);
    // No history here, and no other chat of the project with any.
    bool isFirstRequestInProject() const;
    // Idle, nothing paused, and a project folder: the roadmap buttons work.
    bool canStartRoadmapItem() const;
    // A turn that implements the ticket, or one that asks for new tickets.
    void startRoadmapItem(const RoadmapItem& item);
    void requestMoreRoadmapIdeas();
    // The start and the failed start of a ticket's turn.
    void recordRoadmapItemStart(const RoadmapItem& ticket, const QString& displayPrompt, const QStringList& fileNames);
    void revertRoadmapItemStart(const QString& itemID, bool wasPending, ProjectRoadmapModel& roadmapModel);
    void appendAppPrompt(const QString& text);
    // The turn's roadmap snapshot is no longer needed.
    void discardRoadmapTurnStart();

    // The background time of a run was withdrawn; from any thread.
    static void expireBackgroundRun(const QUuid& runID);

    // Steering: a message sent while a turn runs waits as pending until the
    // running request, or a sub-agent run it started, takes it between
    // rounds; what nobody took goes back into the draft when the turn ends.
    bool canSteer() const;
    // Sends the draft as a steering message under the id (the composer's
    // flight hides the bubble of that id); false when it was not taken.
    bool sendSteer(QUuid id = QUuid::createUuid());
    // For the chat's own request of that run: notes of what sub-agents took, then the pending messages.
    QStringList takeSteersForTurn(const QUuid& runID);
    // For a sub-agent run that the chat's turn of that run started.
    QStringList steersForAgentRun(const QUuid& runID, const QString& agentName);
    // Hands every pending message over, recorded after the history's last entry.
    QStringList deliverPendingSteers(const QString& target);
    // Puts undelivered messages back before the draft; reason "finished", "failed" or "paused".
    void returnPendingSteers(const QString& reason);

    // Compaction on request: the runner condenses the history into a summary
    // entry from which later turns continue. Offered only to an idle chat
    // with no stored request whose history does not end in a compaction.
    bool canCompact() const;
    // Starts a compaction on request as a background run and returns at once.
    void compactContext();
    // A finished compaction: the summary entry, the context size and, during
    // a turn, its note in the run log, which is saved.
    void recordCompaction(const duzudevi::CompactionResult& result, duzudevi::CompactionReason reason);

signals:
    void isProcessingChanged();
    void isCompactingChanged();
    void agentRoundChanged();
    void responseSlotChanged();
    void turnErrorChanged();
    void pendingAttachmentsChanged();
    void workingRoadmapItemIDChanged();
    void finishedRoadmapItemChanged();
    void pendingSteersChanged();
    void currentLoopSegmentStartChanged();
    void completedLoopDurationChanged();

private:
    // What processTurn hands to the run start.
    struct TurnStart {
        QUuid runID;
        std::optional<QString> prompt;
        std::vector<duzudevi::MessageAttachment> attachments;
        std::vector<duzudevi::ConversationEntry> history;
        duzudevi::ResumableChatRequest request;
        std::vector<ToolActionLine> restoredLines;
        QString subtitle;
        bool startsNewTurn = false;
        TurnCallback onStart;
        TurnCallback onFailure;
    };

    // What the start of a sent prompt's turn needs.
    struct SentPrompt {
        QString text;
        QStringList fileNames;
        bool fromDraft = false;
        qint64 ordinal = 0;
        PromptCompletion completion;
        // The sent documents' files; private copies among them go once the
        // chat holds its own.
        QStringList documentPaths;
    };
    void promptAccepted(const SentPrompt& prompt);
    void addAttachments(std::vector<ChatAttachment> attachments);
    QVariantMap submissionProperties(const QString& text, std::size_t attachmentCount, PromptOrigin origin,
                                     qint64 ordinal) const;
    // The person wrote in the chat: what they declined may be asked or offered again.
    void forgetDeclines();
    void continuePausedRequest();
    void endResumeStart();
    // Starts the turn at once for OpenAI, after the hosted endpoints are ready otherwise.
    void startWhenProviderReady(TurnCallback start, TurnCallback onNotReady);
    static QCoro::Task<> waitForHostedEndpoint(QPointer<ChatViewModel> model, TurnCallback onNotReady,
                                               TurnCallback onReady);
    void hostedEndpointPrepared(const VoskProxy::Readiness& readiness, const TurnCallback& onNotReady,
                                const TurnCallback& onReady);
    void registerBackgroundRun(const QUuid& runID, const QString& subtitle, std::function<void()> onExpiration);
    void startRun(bool started, TurnStart start);
    void beginTurnState(std::vector<ToolActionLine> restoredLines, const QString& subtitle);
    void runAgent(const TurnStart& start);
    duzudevi::AgentRequest makeAgentRequest(const TurnStart& start);
    bool isCurrentRun(const QUuid& runID) const { return m_activeRunID == runID; }
    // A compaction the loop made in the middle of the turn.
    void recordTurnCompaction(const duzudevi::CompactionResult& result, duzudevi::CompactionReason reason);
    void setLoopTime(LoopTime loopTime);
    void applyThinkingStream(const QString& text);
    void applyResponseStream(const QString& text);
    void applyToolStream(const duzudevi::AgentStreamUpdate& update);
    void endStreamedToolLines();
    void settleLiveLines();
    // The log line with the id, to change in place; none when it is not in the log.
    ToolActionLine* logLine(std::vector<ToolActionLine>& log, const std::optional<QUuid>& id) const;
    bool lastLineReads(const QString& text) const;
    void onToolsStarted(int round, const std::vector<duzudevi::AgentToolStatusLine>& lines);
    void onToolsCompleted(int round, const std::vector<duzudevi::AgentToolStatusLine>& lines);
    void resetStreamedLines();
    void finishTurn(const duzudevi::AgentFinalResponse& response, const QUuid& runID);
    void failTurn(const duzudevi::VidivError& error, const QUuid& runID);
    void endTurn(TurnOutcome outcome);
    // A refusal for the free allowance: a spent tier of the turn's free model
    // moves the chat to a model without that limit.
    void switchAwayFromSpentTier(const QString& model);
    // The model of the running or last turn, else the chat's pick.
    duzudevi::ModelChoice turnChoice() const;
    // The folder of the chat's project; none outside projects or without a folder.
    std::optional<QString> projectFolder() const;
    // The same, only when a roadmap applies to the project.
    std::optional<QString> roadmapProjectFolder() const;
    // The roadmap as the turn started and as it is now; none without a
    // snapshot or without a project that has a roadmap.
    struct RoadmapSinceTurnStart {
        Roadmap snapshot;
        Roadmap current;
    };
    std::optional<RoadmapSinceTurnStart> roadmapSinceTurnStart() const;
    static bool projectHasRoadmap(const QString& folder);
    // The separator and header before the roadmap in a request.
    static QString roadmapHeader();
    void logRoadmapRequestRejected(const QString& action, duzudevi::LogFields fields) const;
    // Reports a roadmap request as a submission, answers the open question
    // cards and forgets what the person declined in the chat.
    void submitRoadmapRequest(const QString& source, QVariantMap properties);
    // The name a notification of the chat carries: its project's, else the chat's title.
    QString notificationName() const;
    // The error as a failed turn or compaction shows it for the provider and model.
    duzudevi::VidivError displayedError(const duzudevi::VidivError& error, const duzudevi::ModelChoice& choice) const;
    // The raw name of the chat's provider now.
    QString chatProviderName() const;
    // What a compaction on request works with.
    struct Compaction {
        QUuid runID;
        QString threadID;
        std::vector<duzudevi::ConversationEntry> history;
        duzudevi::ModelChoice pick;
        duzudevi::CancellationToken cancellation;
    };
    static QCoro::Task<> runCompaction(QPointer<ChatViewModel> model, Compaction compaction, duzudevi::AgentScope scope);
    void finishCompaction(const Compaction& compaction, const duzudevi::CompactionResult& result);
    void failCompaction(const Compaction& compaction, const duzudevi::VidivError& error, bool cancelled);
    void endCompaction();

    static constexpr duzudevi::Date distantPast = duzudevi::Date::fromSecondsSinceReference(-63'114'076'800.0);

    const std::shared_ptr<duzudevi::ChatModel> m_chat;
    const Clock m_clock;
    const QString m_threadID;
    ComposerDraft m_draft;
    bool m_isProcessing = false;
    bool m_isCompacting = false;
    int m_agentRound = 0;
    ChatTurnActivity m_activity;
    std::optional<ChatResponseStream::Slot> m_responseSlot;
    std::optional<duzudevi::VidivError> m_turnError;
    std::vector<ChatAttachment> m_pendingAttachments;
    std::optional<QString> m_workingRoadmapItemID;
    std::optional<RoadmapItem> m_finishedRoadmapItem;
    std::optional<QUuid> m_activeRunID;
    bool m_isResumeStarting = false;
    std::vector<duzudevi::ChatHandoffReference> m_pendingHandoffs;
    std::vector<ChatSteer> m_pendingSteers;
    std::vector<ForwardedSteer> m_steersForwardedToRuns;
    std::shared_ptr<duzudevi::AgentRunHandle> m_activeRequestHandle;
    std::optional<QUuid> m_streamedThinkingLineID;
    std::map<qint64, QUuid> m_streamedToolLineIDs;
    std::optional<int> m_streamedToolRound;
    std::optional<int> m_toolsStartedRound;
    QHash<QString, QUuid> m_toolLineIDs;
    std::optional<QUuid> m_streamedResponseLineID;
    ThinkingStatusExcerptReducer m_thinkingStatusExcerptReducer;
    ThinkingSubtitleThrottle m_thinkingSubtitle;
    duzudevi::Date m_lastStreamPersistenceDate = distantPast;
    LoopTime m_loopTime;
    std::optional<duzudevi::ModelChoice> m_turnModelChoice;
    std::optional<PromptSource> m_turnPrompt;
};

} // namespace vosk
