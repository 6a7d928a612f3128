#include "Screens/Workspace/WorkspaceBarStack.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/LocalRuns/LocalRuns.h"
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
    m_snapshot = takeSnapshot();
    const WorkspaceBarSnapshot& s = m_snapshot;
    const auto shown = [&s](WorkspaceBar bar) { return Conditions::isShown(bar, s); };

    m_allowance = new AccessoryBarSlot<AllowanceUsedUpBarModel>(
        shown(WorkspaceBar::allowanceUsedUp), AllowanceUsedUpBarModel::of(*m_stores.freeSips),
        [this](const AllowanceUsedUpBarModel& model) { return makeAllowanceBar(model); }, nullptr, m_schedule);
    m_modelLimit = new LimitUsedUpBarSlot(m_chatID, Conditions::isModelLimitSwitchHidden(s), nullptr, m_stores.modelLimit,
                                          m_schedule);
    m_appAccount = new AccessoryBarSlot<bool>(
        shown(WorkspaceBar::appAccountSignIn), modelWhen(s.requiresVoskSignIn, true),
        [this](bool) -> QWidget* {
            return new VoskSignInCard([this] {
                if (m_actions.openAccountsSheet)
                    m_actions.openAccountsSheet(signInEntryPoint);
            });
        },
        nullptr, m_schedule);
    m_gitHub = new AccessoryBarSlot<bool>(
        shown(WorkspaceBar::gitHubSignIn), modelWhen(s.requiresGitHubSignIn, true),
        [this](bool) -> QWidget* {
            return new GitHubReauthenticationCard(m_inputs.isGitHubSignInExpired, m_views.gitHubSignInSheet.data());
        },
        nullptr, m_schedule);
    m_integrationSignIn = new AccessoryBarSlot<WorkspaceIntegration>(
        shown(WorkspaceBar::integrationSignIn), m_inputs.integrationNeedingSignIn,
        [this](const WorkspaceIntegration& integration) -> QWidget* {
            if (!m_views.integrationSignInBar)
                return emptyBar();
            return m_views.integrationSignInBar(integration, [this, integration] {
                if (m_actions.enterIntegrationKey)
                    m_actions.enterIntegrationKey(integration);
            });
        },
        nullptr, m_schedule);
    m_keys = new AccessoryBarSlot<qint64>(
        shown(WorkspaceBar::missingAPIKeys), modelWhen(s.missingKeyCount >= 1, s.missingKeyCount),
        [this](qint64 count) -> QWidget* {
            return new APIKeysBar(count, [this] {
                if (m_actions.openKeysSheet)
                    m_actions.openKeysSheet();
            });
        },
        nullptr, m_schedule);
    m_run = new AccessoryBarSlot<RunBar>(
        shown(WorkspaceBar::localRun), m_stores.localRuns->bar(m_chatID), [this](const RunBar&) { return makeRunBar(); },
        nullptr, m_schedule);
    m_changes = new AccessoryBarSlot<bool>(
        shown(WorkspaceBar::uncommittedChanges), modelWhen(s.changedFileCount >= 1, true),
        [this](bool) { return makeChangesBar(); }, nullptr, m_schedule);
    m_roadmap = new AccessoryBarSlot<bool>(
        shown(WorkspaceBar::roadmapStatus), modelWhen(shown(WorkspaceBar::roadmapStatus), true),
        [this](bool) { return m_views.roadmapStatusBar ? m_views.roadmapStatusBar() : emptyBar(); }, nullptr,
        m_schedule);
    m_installLink = new AccessoryBarSlot<QString>(
        shown(WorkspaceBar::installLink), m_inputs.installLinkID,
        [this](const QString& id) { return m_views.installLinkBar ? m_views.installLinkBar(id) : emptyBar(); }, nullptr,
        m_schedule);
    m_question = new AccessoryBarSlot<QString>(
        shown(WorkspaceBar::integrationQuestion), m_inputs.integrationQuestionID,
        [this](const QString& id) -> QWidget* {
            if (!m_views.integrationQuestionBar)
                return emptyBar();
            return m_views.integrationQuestionBar(id, [this, id] {
                if (m_actions.answerQuestion)
                    m_actions.answerQuestion(id);
            });
        },
        nullptr, m_schedule);
    m_offer = new AccessoryBarSlot<QString>(
        shown(WorkspaceBar::integrationOffer), m_inputs.integrationOfferID,
        [this](const QString& id) { return m_views.integrationOfferBar ? m_views.integrationOfferBar(id) : emptyBar(); },
        nullptr, m_schedule);
    m_accessRequest = new AccessRequestBarSlot(m_chatID, nullptr, {m_stores.accessRequests}, m_schedule);
    m_accessRequest->setBarHidden(!shown(WorkspaceBar::accessRequest));

    m_stack = new ComposerAccessoryStack({m_allowance, m_modelLimit, m_appAccount, m_gitHub, m_integrationSignIn, m_keys,
                                          m_run, m_changes, m_roadmap, m_installLink, m_question, m_offer,
                                          m_accessRequest});
    setParent(m_stack);
    m_stack->installEventFilter(this);

    connect(m_stores.freeSips, &FreeSips::balanceChanged, this, &WorkspaceBarStack::scheduleRefresh);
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
    s.hasModelLimitBar = m_modelLimit && m_modelLimit->shown().has_value();
    s.requiresVoskSignIn = m_inputs.requiresVoskSignIn;
    s.requiresGitHubSignIn = m_inputs.requiresGitHubSignIn;
    s.hasIntegrationNeedingSignIn = m_inputs.integrationNeedingSignIn.has_value();
    s.missingKeyCount = m_inputs.missingKeyCount;
    s.hasRunBar = m_stores.localRuns->bar(m_chatID).has_value();
    s.changedFileCount = m_inputs.changes.summary.filesChanged;
    s.hasRoadmapToShow = m_inputs.hasRoadmapToShow;
    s.hasInstallLink = m_inputs.installLinkID.has_value();
    s.hasIntegrationQuestion = m_inputs.integrationQuestionID.has_value();
    s.hasIntegrationOffer = m_inputs.integrationOfferID.has_value();
    s.hasAccessRequest = m_stores.accessRequests->request(m_chatID).has_value();
    return s;
}

void WorkspaceBarStack::refresh()
{
    m_isRefreshPending = false;
    ++m_refreshCount;
    m_snapshot = takeSnapshot();
    const WorkspaceBarSnapshot& s = m_snapshot;
    const auto shown = [&s](WorkspaceBar bar) { return Conditions::isShown(bar, s); };

    m_allowance->setModel(AllowanceUsedUpBarModel::of(*m_stores.freeSips));
    m_allowance->setShown(shown(WorkspaceBar::allowanceUsedUp));
    m_modelLimit->setBarHidden(Conditions::isModelLimitSwitchHidden(s));
    m_appAccount->setModel(modelWhen(s.requiresVoskSignIn, true));
    m_appAccount->setShown(shown(WorkspaceBar::appAccountSignIn));
    if (auto* card = qobject_cast<GitHubReauthenticationCard*>(m_gitHub->bar()))
        card->setExpired(m_inputs.isGitHubSignInExpired);
    m_gitHub->setModel(modelWhen(s.requiresGitHubSignIn, true));
    m_gitHub->setShown(shown(WorkspaceBar::gitHubSignIn));
    m_integrationSignIn->setModel(m_inputs.integrationNeedingSignIn);
    m_integrationSignIn->setShown(shown(WorkspaceBar::integrationSignIn));
    m_keys->setModel(modelWhen(s.missingKeyCount >= 1, s.missingKeyCount));
    m_keys->setShown(shown(WorkspaceBar::missingAPIKeys));
    m_run->setModel(m_stores.localRuns->bar(m_chatID));
    m_run->setShown(shown(WorkspaceBar::localRun));
    if (auto* changes = qobject_cast<UncommittedChangesBar*>(m_changes->bar()); changes && s.changedFileCount >= 1)
        changes->setValues(m_inputs.changes);
    m_changes->setModel(modelWhen(s.changedFileCount >= 1, true));
    m_changes->setShown(shown(WorkspaceBar::uncommittedChanges));
    m_roadmap->setModel(modelWhen(shown(WorkspaceBar::roadmapStatus), true));
    m_roadmap->setShown(shown(WorkspaceBar::roadmapStatus));
    m_installLink->setModel(m_inputs.installLinkID);
    m_installLink->setShown(shown(WorkspaceBar::installLink));
    m_question->setModel(m_inputs.integrationQuestionID);
    m_question->setShown(shown(WorkspaceBar::integrationQuestion));
    m_offer->setModel(m_inputs.integrationOfferID);
    m_offer->setShown(shown(WorkspaceBar::integrationOffer));
    m_accessRequest->setBarHidden(!shown(WorkspaceBar::accessRequest));
    emit refreshed();
}

bool WorkspaceBarStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stack && event->type() == QEvent::Resize) {
        const double height = m_stack->height();
        if (height != m_reportedHeight) {
            m_reportedHeight = height;
            if (m_actions.heightChanged)
                m_actions.heightChanged(height);
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget* WorkspaceBarStack::makeAllowanceBar(const AllowanceUsedUpBarModel& model) const
{
    return new OutOfAllowanceBar(AllowanceUsedUpBarModel::title, model.refillTime, model.message);
}

QWidget* WorkspaceBarStack::makeRunBar()
{
    return new LocalRunBar(
        *m_stores.localRuns, m_chatID, [this](const QString& text) { askAgent(text); },
        [this](const QString& key) { stopRun(key); });
}

QWidget* WorkspaceBarStack::makeChangesBar()
{
    return new UncommittedChangesBar(m_inputs.changes, [this] { commitChanges(); });
}

void WorkspaceBarStack::stopRun(const QString& key)
{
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
    m_viewModel->sendPrompt(text, {}, PromptOrigin::askAgentToFix, [self, text](bool sent) {
        if (self && self->m_actions.afterSend)
            self->m_actions.afterSend(sent, text);
    });
}

void WorkspaceBarStack::commitChanges()
{
    if (m_inputs.isSideBySide) {
        if (m_actions.showChangesColumn)
            m_actions.showChangesColumn();
    } else if (m_actions.presentCommitSheet) {
        m_actions.presentCommitSheet();
    }
}

} // namespace vosk
