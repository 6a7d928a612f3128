/*
 * Decides which bars stand above the composer and what each one holds. A change of the inputs or
 * of a followed store leads to scheduleRefresh(), which gathers changes into one deferred
 * refresh(). That takes a snapshot, derives the models from it, and passes both to the slots: the
 * model is a bar's content, the snapshot decides whether it shows. The constructor runs the same
 * steps at once to build the slots. Button callbacks come back through this object and read its
 * inputs and actions at the moment of the press.
 */
#include "Screens/Workspace/WorkspaceBarStack.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Accounts/ModelLimitSwitch.h"
#include "Core/Workspace/RunBarStopTarget.h"
#include "Core/Workspace/WorkspaceBarConditions.h"
#include "Screens/AccessRequests/AccessRequestBarSlot.h"
#include "Screens/Accounts/VoskSignInCard.h"
#include "Screens/AllowanceBars/OutOfAllowanceBar.h"
#include "Screens/ApiKeys/APIKeysBar.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Repositories/GitHubReauthenticationCard.h"
#include "Screens/SignIn/WebSignInSheet.h"
#include "Screens/Transcript/ComposerAccessoryStack.h"
#include "Screens/Workspace/WorkspaceZoomSources.h"
#include "Views/Animation/ZoomSource.h"

#include <QEvent>

namespace vosk {

namespace {

namespace Conditions = WorkspaceBarConditions;

// The view of a bar whose subsystem draws nothing yet: the slot keeps its
// place, condition and callbacks.
QWidget* emptyBar()
{
    return new QWidget;
}

// Turns a condition into the presence of a model: when it is false the slot receives no value.
template <class Model>
std::optional<Model> modelWhen(bool holds, Model model)
{
    return holds ? std::optional<Model>(std::move(model)) : std::nullopt;
}

} // namespace

WorkspaceBarStack::Stores WorkspaceBarStack::Stores::shared()
{
    return {&FreeSips::shared(), &LocalRuns::shared(), &AccessRequestStore::shared(), LimitUsedUpBarSlot::Stores::shared()};
}

WorkspaceBarStack::WorkspaceBarStack(ChatViewModel& viewModel, Inputs inputs, Actions actions, Views views,
                                     Stores stores, DeferredWork::Schedule schedule)
    : m_viewModel(&viewModel)
    , m_chatID(viewModel.threadID())
    , m_inputs(std::move(inputs))
    , m_actions(std::move(actions))
    , m_views(std::move(views))
    , m_stores(std::move(stores))
    , m_schedule(std::move(schedule))
{
    // The snapshot has to come first, because currentModels() and makeSlot() both read it.
    m_snapshot = takeSnapshot();
    const Models models = currentModels();
    m_allowance = makeSlot<AllowanceUsedUpBarModel>(WorkspaceBar::allowanceUsedUp, models.allowance,
                                                    [this](const AllowanceUsedUpBarModel& model) { return makeAllowanceBar(model); });
    // This slot finds its own model through its own stores, so it is not built by makeSlot(), and
    // refresh() only tells it whether to hide.
    m_modelLimit = new LimitUsedUpBarSlot(m_chatID, Conditions::isModelLimitSwitchHidden(m_snapshot), nullptr,
                                          m_stores.modelLimit, m_schedule);
    m_appAccount = makeSlot<bool>(WorkspaceBar::appAccountSignIn, models.appAccount, [this](bool) { return makeAppAccountCard(); });
    m_gitHub = makeSlot<bool>(WorkspaceBar::gitHubSignIn, models.gitHub, [this](bool) { return makeGitHubCard(); });
    m_integrationSignIn = makeSlot<WorkspaceIntegration>(
        WorkspaceBar::integrationSignIn, models.integrationSignIn,
        [this](const WorkspaceIntegration& integration) { return makeIntegrationSignInBar(integration); });
    m_keys = makeSlot<qint64>(WorkspaceBar::missingAPIKeys, models.keys, [this](qint64 count) { return makeKeysBar(count); });
    m_run = makeSlot<RunBar>(WorkspaceBar::localRun, models.run, [this](const RunBar&) { return makeRunBar(); });
    m_changes = makeSlot<bool>(WorkspaceBar::uncommittedChanges, models.changes, [this](bool) { return makeChangesBar(); });
    m_roadmap = makeSlot<bool>(WorkspaceBar::roadmapStatus, models.roadmap, [this](bool) {
        return m_views.roadmapStatusBar ? m_views.roadmapStatusBar() : emptyBar();
    });
    m_installLink = makeSlot<QString>(WorkspaceBar::installLink, models.installLink, [this](const QString& chatID) {
        return m_views.installLinkBar ? m_views.installLinkBar(chatID) : emptyBar();
    });
    // The person who asked for less motion sees the link go at once.
    m_installLink->setStillUnderReducedMotion(true);
    m_question = makeSlot<QString>(WorkspaceBar::integrationQuestion, models.question,
                                   [this](const QString& id) { return makeQuestionBar(id); });
    m_offer = makeSlot<QString>(WorkspaceBar::integrationOffer, models.offer, [this](const QString& id) {
        return m_views.integrationOfferBar ? m_views.integrationOfferBar(id) : emptyBar();
    });
    m_accessRequest = new AccessRequestBarSlot(m_chatID, nullptr, {m_stores.accessRequests}, m_schedule);
    // This slot takes the hidden state, not the shown one, hence the negation here and in
    // refresh().
    m_accessRequest->setBarHidden(!Conditions::isShown(WorkspaceBar::accessRequest, m_snapshot));

    // The order of this list, not the order of creation above, is what the stack receives. A new
    // slot has to be added here and in refresh(), or it is never handed to the stack or never
    // updated.
    m_stack = new ComposerAccessoryStack({m_allowance, m_modelLimit, m_appAccount, m_gitHub, m_integrationSignIn, m_keys,
                                          m_run, m_changes, m_roadmap, m_installLink, m_question, m_offer,
                                          m_accessRequest});
    // The stack can only become the parent now, since it is built from slots that this constructor
    // had to make first.
    setParent(m_stack);
    // The stack's resize events are how eventFilter() learns of a new height.
    m_stack->installEventFilter(this);

    connect(m_stores.freeSips, &FreeSips::balanceChanged, this, &WorkspaceBarStack::scheduleRefresh);
    // What the model-limit slot decides itself counts for the composer's height.
    const auto rerun = [this] { scheduleRefresh(); };
    // The lambda takes no arguments, so Qt drops whatever these signals carry and every emission
    // asks for a refresh. The two stores below are filtered by chat id instead.
    connect(m_stores.modelLimit.picks, &ChatModelPicks::picksChanged, this, rerun);
    connect(m_stores.modelLimit.hostedModels, &HostedModels::listingsChanged, this, rerun);
    connect(m_stores.modelLimit.switcher, &ModelLimitSwitch::noticesChanged, this, rerun);
    connect(m_stores.localRuns, &LocalRuns::barsChanged, this, [this](const QString& chatID) {
        if (chatID == m_chatID)
            scheduleRefresh();
    });
    connect(m_stores.accessRequests, &AccessRequestStore::requestsChanged, this, [this](const QString& chatID) {
        if (chatID == m_chatID)
            scheduleRefresh();
    });
}

void WorkspaceBarStack::setInputs(Inputs inputs)
{
    // Equal inputs stop here, so callers may push their values often without causing reruns. New
    // inputs are stored at once, which means a button pressed before the refresh already acts on
    // them.
    if (inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    scheduleRefresh();
}

bool WorkspaceBarStack::hasComposerAccessories() const
{
    return Conditions::hasComposerAccessories(m_snapshot);
}

void WorkspaceBarStack::scheduleRefresh()
{
    // Three changes before the deferred work runs give one refresh, which reads the values as they
    // are by then. The flag is raised before the work is handed over, because a schedule that ran
    // it immediately would otherwise leave the flag up afterwards and block every later refresh.
    if (m_isRefreshPending)
        return;
    m_isRefreshPending = true;
    DeferredWork::runAfter(this, m_schedule, std::chrono::milliseconds(0), [this] { refresh(); });
}

WorkspaceBarSnapshot WorkspaceBarStack::takeSnapshot() const
{
    WorkspaceBarSnapshot s;
    s.isSideBySide = m_inputs.isSideBySide;
    s.showSimulator = m_inputs.showSimulator;
    s.isBrowserOverlayPresented = m_inputs.isBrowserOverlayPresented;
    s.isKeyboardVisible = m_inputs.isKeyboardVisible;
    s.isAllowanceUsedUp = AllowanceUsedUpBarModel::of(*m_stores.freeSips).has_value();
    // The slot is still null during the constructor's first snapshot, which therefore records no
    // model-limit bar. Later snapshots ask the slot what it shows.
    s.hasModelLimitBar = m_modelLimit && m_modelLimit->shown().has_value();
    s.requiresVoskSignIn = m_inputs.requiresVoskSignIn;
    s.requiresGitHubSignIn = m_inputs.requiresGitHubSignIn;
    s.hasIntegrationNeedingSignIn = m_inputs.integrationNeedingSignIn.has_value();
    s.missingKeyCount = m_inputs.missingKeyCount;
    s.hasRunBar = m_stores.localRuns->bar(m_chatID).has_value();
    s.changedFileCount = m_inputs.changes.summary.filesChanged;
    s.hasRoadmapToShow = m_inputs.hasRoadmapToShow;
    s.hasInstallLink = m_inputs.installLinkChat.has_value();
    s.hasIntegrationQuestion = m_inputs.integrationQuestionID.has_value();
    s.hasIntegrationOffer = m_inputs.integrationOfferID.has_value();
    s.hasAccessRequest = m_stores.accessRequests->request(m_chatID).has_value();
    return s;
}

void WorkspaceBarStack::refresh()
{
    // Lowered first, so a change that happens during this refresh schedules another one and is not
    // swallowed.
    m_isRefreshPending = false;
    ++m_refreshCount;
    m_snapshot = takeSnapshot();
    Models models = currentModels();
    update(m_allowance, WorkspaceBar::allowanceUsedUp, std::move(models.allowance));
    m_modelLimit->setBarHidden(Conditions::isModelLimitSwitchHidden(m_snapshot));
    update(m_appAccount, WorkspaceBar::appAccountSignIn, models.appAccount);
    // The card and the changes bar keep what they show in progress (a
    // sign-in, rolling counts): they take new values in place.
    if (auto* card = qobject_cast<GitHubReauthenticationCard*>(m_gitHub->bar()))
        card->setExpired(m_inputs.isGitHubSignInExpired);
    // The model is just true for as long as sign-in is required, so it cannot carry the expiry;
    // that is why the card is told directly above.
    update(m_gitHub, WorkspaceBar::gitHubSignIn, models.gitHub);
    update(m_integrationSignIn, WorkspaceBar::integrationSignIn, std::move(models.integrationSignIn));
    update(m_keys, WorkspaceBar::missingAPIKeys, models.keys);
    update(m_run, WorkspaceBar::localRun, std::move(models.run));
    // Read after the update, so a bar replaced by it is the one that takes the offer. Without a
    // Run bar the cast gives null and nothing is set.
    if (auto* run = qobject_cast<LocalRunBar*>(m_run->bar()))
        run->setRemoteRunOffer(m_inputs.remoteRun);
    // With no changed files left, the values are not passed on: going from 3 files to 0, the bar
    // keeps its 3 while its slot loses the model, and never counts down to an empty state.
    if (auto* changes = qobject_cast<UncommittedChangesBar*>(m_changes->bar()); changes && models.changes)
        changes->setValues(m_inputs.changes);
    update(m_changes, WorkspaceBar::uncommittedChanges, models.changes);
    update(m_roadmap, WorkspaceBar::roadmapStatus, models.roadmap);
    update(m_installLink, WorkspaceBar::installLink, std::move(models.installLink));
    update(m_question, WorkspaceBar::integrationQuestion, std::move(models.question));
    update(m_offer, WorkspaceBar::integrationOffer, std::move(models.offer));
    m_accessRequest->setBarHidden(!Conditions::isShown(WorkspaceBar::accessRequest, m_snapshot));
    emit refreshed();
}

WorkspaceBarStack::Models WorkspaceBarStack::currentModels() const
{
    const WorkspaceBarSnapshot& s = m_snapshot;
    Models models;
    models.allowance = AllowanceUsedUpBarModel::of(*m_stores.freeSips);
    // For the bool models only presence matters; the value is true whenever there is one.
    models.appAccount = modelWhen(s.requiresVoskSignIn, true);
    models.gitHub = modelWhen(s.requiresGitHubSignIn, true);
    models.integrationSignIn = m_inputs.integrationNeedingSignIn;
    // A count of 3 gives a model of 3, and a count of 0 gives none.
    models.keys = modelWhen(s.missingKeyCount >= 1, s.missingKeyCount);
    // The run is asked from the store again here, while the snapshot only keeps whether there was
    // one.
    models.run = m_stores.localRuns->bar(m_chatID);
    models.changes = modelWhen(s.changedFileCount >= 1, true);
    // The roadmap's bar has no value of its own: it is there while it shows.
    models.roadmap = modelWhen(Conditions::isShown(WorkspaceBar::roadmapStatus, s), true);
    models.installLink = m_inputs.installLinkChat;
    models.question = m_inputs.integrationQuestionID;
    models.offer = m_inputs.integrationOfferID;
    return models;
}

template <class Model>
AccessoryBarSlot<Model>* WorkspaceBarStack::makeSlot(WorkspaceBar bar, std::optional<Model> model,
                                                     typename AccessoryBarSlot<Model>::Content content) const
{
    return new AccessoryBarSlot<Model>(Conditions::isShown(bar, m_snapshot), std::move(model), std::move(content), nullptr,
                                       m_schedule);
}

template <class Model>
void WorkspaceBarStack::update(AccessoryBarSlot<Model>* slot, WorkspaceBar bar, std::optional<Model> model) const
{
    // The model goes in before the visibility, so a slot that is turned on already holds the value
    // it is to show.
    slot->setModel(std::move(model));
    slot->setShown(Conditions::isShown(bar, m_snapshot));
}

bool WorkspaceBarStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stack && event->type() == QEvent::Resize) {
        const double height = m_stack->height();
        // A resize that changes only the width reports nothing. The stored height starts at -1, so
        // the first resize is reported even when the height is 0.
        if (height != m_reportedHeight) {
            // Stored before the callback, so a resize that the callback itself causes is compared
            // with the new height.
            m_reportedHeight = height;
            if (m_actions.heightChanged)
                m_actions.heightChanged(height);
        }
    }
    // The event is only observed; the base class returns false, so the stack still handles its own
    // resize.
    return QObject::eventFilter(watched, event);
}

QWidget* WorkspaceBarStack::makeAllowanceBar(const AllowanceUsedUpBarModel& model) const
{
    return new OutOfAllowanceBar(AllowanceUsedUpBarModel::title, model.refillTime, model.message);
}

QWidget* WorkspaceBarStack::makeAppAccountCard()
{
    return new VoskSignInCard([this] {
        if (m_actions.openAccountsSheet)
            m_actions.openAccountsSheet(signInEntryPoint);
    });
}

QWidget* WorkspaceBarStack::makeGitHubCard() const
{
    // The guarded pointer yields null if the sheet's owner has already destroyed it.
    return new GitHubReauthenticationCard(m_inputs.isGitHubSignInExpired, m_views.gitHubSignInSheet.data());
}

QWidget* WorkspaceBarStack::makeIntegrationSignInBar(const WorkspaceIntegration& integration)
{
    if (!m_views.integrationSignInBar)
        return emptyBar();
    // The integration is captured by value, so the button reports the one this bar was made for
    // even after the inputs name another.
    return m_views.integrationSignInBar(integration, [this, integration] {
        if (m_actions.enterIntegrationKey)
            m_actions.enterIntegrationKey(integration);
    });
}

QWidget* WorkspaceBarStack::makeKeysBar(qint64 count)
{
    return new APIKeysBar(count, [this] {
        if (m_actions.openKeysSheet)
            m_actions.openKeysSheet();
    });
}

QWidget* WorkspaceBarStack::makeQuestionBar(const QString& questionID)
{
    if (!m_views.integrationQuestionBar)
        return emptyBar();
    // The id is copied into the callback for the same reason: the answer belongs to the question
    // this bar was built with.
    return m_views.integrationQuestionBar(questionID, [this, questionID] {
        if (m_actions.answerQuestion)
            m_actions.answerQuestion(questionID);
    });
}

QWidget* WorkspaceBarStack::makeRunBar()
{
    LocalRunBar::Actions actions;
    actions.askAgent = [this](const QString& text) { askAgent(text); };
    actions.stop = [this](const QString& key) { stopRun(key); };
    actions.fixSetup = [this](const XcodeProblem& problem) {
        if (m_actions.fixSetup)
            m_actions.fixSetup(problem);
    };
    // The bar is given the store and the chat id, not the RunBar value, which is why the slot's
    // content function ignores its argument.
    auto* bar = new LocalRunBar(*m_stores.localRuns, m_chatID, std::move(actions));
    // Sets the offer for a new bar; refresh() passes later values to the bar that stands.
    bar->setRemoteRunOffer(m_inputs.remoteRun);
    connect(bar, &LocalRunBar::runRemotelyRequested, this, [this] {
        if (m_actions.runRemotely)
            m_actions.runRemotely();
    });
    return bar;
}

// The commit sheet zooms out of it.
QWidget* WorkspaceBarStack::makeChangesBar()
{
    // These are only the starting values. While the bar stands, refresh() replaces them through
    // setValues().
    auto* bar = new UncommittedChangesBar(m_inputs.changes, [this] { commitChanges(); });
    ZoomSource::mark(bar, WorkspaceZoomSources::changesBar);
    return bar;
}

void WorkspaceBarStack::stopRun(const QString& key)
{
    // A key that matches none of the reached repositories stops no run, but the iOS download is
    // still asked to end below.
    if (const std::optional<ScopedRepository> repository =
            RunBarStopTarget::repository(m_inputs.reachedRepositories, key))
        m_stores.localRuns->stop(*repository);
    if (m_actions.terminateIOSDownload)
        m_actions.terminateIOSDownload();
}

void WorkspaceBarStack::askAgent(const QString& text)
{
    // The Run bar has cleared itself already.
    if (!m_viewModel)
        return;
    QPointer<WorkspaceBarStack> self(this);
    // The send may finish after this object is gone, so the reply goes through a guarded pointer
    // and is dropped in that case.
    m_viewModel->sendPrompt(text, {}, PromptOrigin::askAgentToFix, [self, text](bool sent) {
        if (self && self->m_actions.afterSend)
            self->m_actions.afterSend(sent, text);
    });
}

void WorkspaceBarStack::commitChanges()
{
    // The layout is read at the press, not when the bar was made. Side by side, a missing column
    // action does nothing; it does not fall back to the commit sheet.
    if (m_inputs.isSideBySide) {
        if (m_actions.showChangesColumn)
            m_actions.showChangesColumn();
    } else if (m_actions.presentCommitSheet) {
        m_actions.presentCommitSheet();
    }
}

} // namespace vosk
