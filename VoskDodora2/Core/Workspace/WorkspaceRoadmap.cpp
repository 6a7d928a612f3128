/*
 * Connects one chat's workspace with its project's roadmap. Actions from the bar, canvas or sheet
 * report an analytics event, then change the workspace state, the columns or the chat. Signals
 * from the roadmap model, the chat and the state come back through the follow methods, which
 * compare with remembered values to react to a change and not to a standing condition. Those
 * values are stored before the state is set, since a setter may lead back into the same methods.
 */
#include "Core/Workspace/WorkspaceRoadmap.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Workspace/RoadmapEvents.h"
#include "Core/Workspace/RoadmapViewings.h"
#include "Core/Workspace/WorkspaceColumns.h"
#include "Core/Workspace/WorkspaceRoadmapRules.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"

namespace vosk {

// The remembered values start from the present, so what already holds at construction is not taken
// for a change. They are declared after the references, which canResumePausedRequest() needs to be
// bound.
WorkspaceRoadmap::WorkspaceRoadmap(WorkspaceState& state, ChatViewModel& chat, ProjectRoadmapModel& model,
                                   WorkspaceColumns& columns, RoadmapViewings& viewings, WorkspaceCapture capture, Hooks hooks,
                                   QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_chat(chat)
    , m_model(model)
    , m_columns(columns)
    , m_viewings(viewings)
    , m_capture(std::move(capture))
    , m_hooks(std::move(hooks))
    , m_hadProbe(model.probe().has_value())
    , m_couldResume(canResumePausedRequest())
    , m_showedSimulator(state.showSimulator())
{
    connect(&m_model, &ProjectRoadmapModel::probeChanged, this, &WorkspaceRoadmap::followProbe);
    connect(&m_model, &ProjectRoadmapModel::landingsChanged, this, &WorkspaceRoadmap::followLanding);
    connect(m_chat.chat().get(), &duzudevi::ChatModel::hasResumableChatRequestChanged, this,
            &WorkspaceRoadmap::followResumableRequest);
    connect(&m_chat, &ChatViewModel::isProcessingChanged, this, &WorkspaceRoadmap::revealComposerForResume);
    connect(&m_state, &WorkspaceState::changed, this, &WorkspaceRoadmap::followState);
}

bool WorkspaceRoadmap::hasRoadmapToShow() const
{
    return WorkspaceRoadmapRules::hasRoadmapToShow(m_model.probe().has_value(), m_model.roadmap());
}

bool WorkspaceRoadmap::isWorkingOnRoadmapItem() const
{
    // A running turn either has a roadmap item or is other work; when nothing runs, both this and
    // isBusyWithOtherWork() are false.
    return m_chat.isProcessing() && m_chat.workingRoadmapItemID();
}

bool WorkspaceRoadmap::isBusyWithOtherWork() const
{
    return m_chat.isProcessing() && !m_chat.workingRoadmapItemID();
}

bool WorkspaceRoadmap::canResumePausedRequest() const
{
    return WorkspaceRoadmapRules::canResumePausedRequest(m_state.hasResumableRequest(), m_chat.isProcessing());
}

std::optional<QImage> WorkspaceRoadmap::workingItemGlyph() const
{
    return WorkspaceRoadmapRules::workingItemGlyph(
        m_model.roadmap(), m_model.glyphs(),
        {m_chat.isProcessing(), m_chat.workingRoadmapItemID(), m_chat.finishedRoadmapItem().has_value()});
}

bool WorkspaceRoadmap::isRoadmapItemTakenElsewhere(const QString& itemID) const
{
    const std::shared_ptr<duzudevi::ProjectModel>& project = m_state.inputs().project;
    return project && ChatSessionStore::shared().chatWorkingOn(itemID, project->id()).has_value();
}

bool WorkspaceRoadmap::isRoadmapStartDisabled() const
{
    return WorkspaceRoadmapRules::isRoadmapStartDisabled(
        m_chat.canStartRoadmapItem(), m_model.roadmap(),
        [this](const QString& itemID) { return isRoadmapItemTakenElsewhere(itemID); });
}

void WorkspaceRoadmap::setComposerRevealed(bool isRevealed, const std::optional<QString>& reason)
{
    if (isRevealed == m_state.isComposerRevealed())
        return;
    // Sent before the switch, so it describes the draft and the turn as they were when the person
    // switched.
    if (reason)
        m_capture(AnalyticsEvent::roadmapComposerSwitched,
                  RoadmapEvents::composerSwitched(isRevealed, *reason, !m_chat.draft().text().isEmpty(), m_chat.isProcessing()));
    m_state.setComposerRevealed(isRevealed);
}

void WorkspaceRoadmap::openRoadmap(const std::optional<QString>& itemID, const QString& source)
{
    if (!m_model.probe())
        return;
    m_capture(AnalyticsEvent::roadmapOpened, RoadmapEvents::opened(source, m_model.roadmap(), itemID));
    // Set before either presentation, so the column or the sheet opens with its item known; none
    // clears an earlier highlight.
    m_state.setHighlightedRoadmapItemID(itemID);
    if (m_state.isSideBySide()) {
        // Asked before the column is presented: opening an item while the column already shows
        // continues the current viewing and does not start a second one.
        if (!m_state.isRoadmapColumnPresented())
            m_viewings.start(source);
        m_columns.presentRoadmapColumn();
        return;
    }
    // The sheet's source is the item's card, so item "a1" gives "roadmap-item-card-a1"; without an
    // item it is the whole surface.
    m_state.setRoadmapSheetSourceID(itemID ? QStringLiteral("roadmap-item-card-") + *itemID
                                           : QStringLiteral("workspace-roadmap-surface"));
    if (m_hooks.resignFirstResponder)
        m_hooks.resignFirstResponder();
    m_viewings.start(source);
    m_state.setRoadmapSheetPresented(true);
}

void WorkspaceRoadmap::startRoadmapItem(const RoadmapItem& item, const QString& source)
{
    m_capture(AnalyticsEvent::roadmapItemStarted, RoadmapEvents::itemStarted(item, source, m_model.roadmap()));
    // Recorded before the sheet closes, because its dismissal ends the viewing.
    m_viewings.recordStartedItem(item.id);
    m_state.setRoadmapSheetPresented(false);
    m_chat.startRoadmapItem(item);
}

void WorkspaceRoadmap::runFromRoadmapBar()
{
    const std::optional<RoadmapItem>& finished = m_chat.finishedRoadmapItem();
    m_capture(AnalyticsEvent::roadmapRunTapped,
              RoadmapEvents::runTapped(m_state.showSimulator(), finished ? std::optional(finished->id) : std::nullopt));
    // The tap is counted either way, but with the simulator already showing no further run starts.
    if (m_state.showSimulator())
        return;
    const std::shared_ptr<duzudevi::ProjectModel>& project = m_state.inputs().project;
    const std::optional<QString> projectFolder = project ? std::optional(project->path()) : std::nullopt;
    const std::optional<ScopedRepository> repository =
        RoadmapRunChoice::choose(m_state.runnableRepositories(), projectFolder, m_hooks.typeOf);
    if (repository && m_hooks.runRepository)
        m_hooks.runRepository(*repository);
}

void WorkspaceRoadmap::roadmapSheetDismissed()
{
    // Repeated here for a dismissal that did not come through the state, which would otherwise
    // still say the sheet is up.
    m_state.setRoadmapSheetPresented(false);
    m_viewings.end();
}

void WorkspaceRoadmap::followProbe()
{
    const bool hasProbe = m_model.probe().has_value();
    // Only the loss of a known probe closes the roadmap; one that arrives, or is replaced by
    // another, closes nothing.
    const bool isGone = m_hadProbe && !hasProbe;
    m_hadProbe = hasProbe;
    if (!isGone)
        return;
    m_state.setRoadmapSheetPresented(false);
    m_columns.closeRoadmapColumn();
}

void WorkspaceRoadmap::followLanding()
{
    const bool composerInFront = WorkspaceRoadmapRules::isComposerInFront({m_state.isKeyboardVisible(),
                                                                            !m_chat.draft().text().isEmpty(),
                                                                            !m_chat.pendingAttachments().empty(),
                                                                            canResumePausedRequest()});
    // Set directly and not through setComposerRevealed(), so no switch is counted. It works both
    // ways: with none of the four conditions the composer gives way to the roadmap.
    m_state.setComposerRevealed(composerInFront);
}

void WorkspaceRoadmap::followResumableRequest()
{
    // The state comes first, since canResumePausedRequest() reads the flag from there.
    m_state.setHasResumableRequest(m_chat.chat()->hasResumableChatRequest());
    revealComposerForResume();
}

void WorkspaceRoadmap::followState()
{
    revealComposerForResume();
    if (m_state.showSimulator() != m_showedSimulator)
        followSimulator(m_state.showSimulator());
}

void WorkspaceRoadmap::revealComposerForResume()
{
    const bool canResume = canResumePausedRequest();
    // Only the step from false to true reveals the composer. If a turn ends with a request
    // waiting, it comes forward once; when the person then hides it, later state changes find true
    // after true and leave it hidden.
    const bool becameResumable = canResume && !m_couldResume;
    m_couldResume = canResume;
    if (becameResumable && !m_state.isComposerRevealed())
        m_state.setComposerRevealed(true);
}

void WorkspaceRoadmap::followSimulator(bool isShown)
{
    // Stored before the setters below, whose change signal may re-enter followState() and would
    // otherwise be handled as another switch.
    m_showedSimulator = isShown;
    if (isShown) {
        // Remembers whether an item had already finished when the simulator opened. One that
        // finishes while it is open leaves this false, so closing keeps that item.
        m_state.setRuntimeOpenedSinceFinish(m_chat.finishedRoadmapItem().has_value());
        return;
    }
    if (!m_state.runtimeOpenedSinceFinish())
        return;
    // The simulator was opened over the finished item and is now closed, so the item has been seen
    // and is cleared from the chat.
    m_state.setRuntimeOpenedSinceFinish(false);
    m_chat.setFinishedRoadmapItem(std::nullopt);
}

} // namespace vosk
