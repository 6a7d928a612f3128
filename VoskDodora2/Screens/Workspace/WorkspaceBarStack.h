#pragma once

#include "Core/Application/DeferredWork.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Simulators/RemoteRunOffer.h"
#include "Core/Workspace/AllowanceUsedUpBarModel.h"
#include "Core/Workspace/WorkspaceBar.h"
#include "Core/Workspace/WorkspaceBarSnapshot.h"
#include "Core/Workspace/WorkspaceIntegration.h"
#include "Screens/AllowanceBars/LimitUsedUpBarSlot.h"
#include "Screens/Repositories/UncommittedChangesBar.h"
#include "Screens/Transcript/AccessoryBarSlot.h"

#include "Core/LocalRuns/RunBar.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace vosk {

class AccessRequestBarSlot;
class AccessRequestStore;
class ChatViewModel;
class ComposerAccessoryStack;
class FreeSips;
class LocalRuns;
class WebSignInSheet;

// The bars above the workspace's composer: one accessory stack of thirteen
// slots in their fixed order, from the spent allowance at the top to the
// access request nearest the composer. Each slot shows while its condition
// holds for the latest inputs and the stores the stack follows; every
// change, of the inputs or of a store, comes to one rerun a moment later.
// Buttons only call the actions and the stores: a bar goes when its store
// lets its value go, except the Run bar, which its dismiss and ask-agent
// clear themselves. Lives as long as its stack. Main thread only.
class WorkspaceBarStack final : public QObject {
    Q_OBJECT

public:
    // What the workspace's state and its own stores say.
    struct Inputs {
        bool isSideBySide = false;
        bool showSimulator = false;
        bool isBrowserOverlayPresented = false;
        bool isKeyboardVisible = false;
        bool requiresVoskSignIn = false;
        bool requiresGitHubSignIn = false;
        bool isGitHubSignInExpired = false;
        // The first integration that waits for a sign-in, if any.
        std::optional<WorkspaceIntegration> integrationNeedingSignIn;
        qint64 missingKeyCount = 0;
        // The project's changes over all its repositories; isLocked while
        // the agent works on the branch.
        UncommittedChangesBar::Values changes;
        bool hasRoadmapToShow = false;
        // The chat while it has an install link (its one bar follows the
        // link itself), and its open integration question and offer, by id.
        std::optional<QString> installLinkChat;
        std::optional<QString> integrationQuestionID;
        std::optional<QString> integrationOfferID;
        // Searched by the Run bar's Stop, in order.
        std::vector<ScopedRepository> reachedRepositories;
        // Whether the chat's app can run on a remote simulator: the Run bar
        // then offers it where iOS apps cannot run here, and else says what
        // it lacks.
        RemoteRunOffer remoteRun = RemoteRunOffer::needsSignIn;

        bool operator==(const Inputs&) const = default;
    };

    // The stores the stack follows itself; the application's own unless a test gives its own.
    struct Stores {
        FreeSips* freeSips = nullptr;
        LocalRuns* localRuns = nullptr;
        AccessRequestStore* accessRequests = nullptr;
        LimitUsedUpBarSlot::Stores modelLimit;

        static Stores shared();
    };

    // What the bars' buttons ask of the workspace. Each may be empty.
    struct Actions {
        // The accounts sheet, opened from the given entry point.
        std::function<void(const QString& entryPoint)> openAccountsSheet;
        std::function<void(const WorkspaceIntegration& integration)> enterIntegrationKey;
        std::function<void()> openKeysSheet;
        // Committing beside the chat opens the changes column; otherwise the commit sheet.
        std::function<void()> showChangesColumn;
        std::function<void()> presentCommitSheet;
        std::function<void(const QString& questionID)> answerQuestion;
        // Ends the iOS app download under way, if any.
        std::function<void()> terminateIOSDownload;
        // The Run bar's setup action for what this computer lacks.
        std::function<void(const XcodeProblem& problem)> fixSetup;
        // The Run bar's "Run Remotely": the chat's app on a remote simulator.
        std::function<void()> runRemotely;
        // The workspace's after-send handler: a prompt the chat refused goes
        // back into the composer.
        std::function<void(bool sent, const QString& text)> afterSend;
        // The stack's height whenever it changes.
        std::function<void(double height)> heightChanged;
    };

    // The bars that other parts of the application draw; a missing one is an empty view.
    struct Views {
        // Where GitHub's sign-in page shows; its owner keeps it alive.
        QPointer<WebSignInSheet> gitHubSignInSheet;
        std::function<QWidget*()> roadmapStatusBar;
        std::function<QWidget*(const WorkspaceIntegration& integration, std::function<void()> onEnterKey)>
            integrationSignInBar;
        std::function<QWidget*(const QString& chatID)> installLinkBar;
        std::function<QWidget*(const QString& questionID, std::function<void()> onAnswer)> integrationQuestionBar;
        std::function<QWidget*(const QString& offerID)> integrationOfferBar;
    };

    static inline const QString signInEntryPoint = QStringLiteral("sign_in_bar");

    // The view model is the chat's and outlives the stack.
    WorkspaceBarStack(ChatViewModel& viewModel, Inputs inputs, Actions actions, Views views = {},
                      Stores stores = Stores::shared(), DeferredWork::Schedule schedule = {});

    // The stack to hand to the composer; it owns this object.
    ComposerAccessoryStack* stack() const { return m_stack; }

    const Inputs& inputs() const { return m_inputs; }
    // Takes the workspace's latest values; the bars follow a moment later.
    void setInputs(Inputs inputs);
    // What the bars were last decided from.
    const WorkspaceBarSnapshot& snapshot() const { return m_snapshot; }
    // Whether bars stand above the composer, for the composer's height.
    bool hasComposerAccessories() const;
    // How many times the bars were decided again; for tests and measurements.
    int refreshCount() const { return m_refreshCount; }

    AccessoryBarSlotBase* allowanceSlot() const { return m_allowance; }
    LimitUsedUpBarSlot* modelLimitSlot() const { return m_modelLimit; }
    AccessoryBarSlotBase* appAccountSlot() const { return m_appAccount; }
    AccessoryBarSlotBase* gitHubSlot() const { return m_gitHub; }
    AccessoryBarSlotBase* integrationSignInSlot() const { return m_integrationSignIn; }
    AccessoryBarSlotBase* keysSlot() const { return m_keys; }
    AccessoryBarSlotBase* runSlot() const { return m_run; }
    AccessoryBarSlotBase* changesSlot() const { return m_changes; }
    AccessoryBarSlotBase* roadmapSlot() const { return m_roadmap; }
    AccessoryBarSlotBase* installLinkSlot() const { return m_installLink; }
    AccessoryBarSlotBase* questionSlot() const { return m_question; }
    AccessoryBarSlotBase* offerSlot() const { return m_offer; }
    AccessRequestBarSlot* accessRequestSlot() const { return m_accessRequest; }

signals:
    // The bars were decided again.
    void refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What each slot of a bar of its own shows now; none where it has nothing.
    struct Models {
        std::optional<AllowanceUsedUpBarModel> allowance;
        std::optional<bool> appAccount;
        std::optional<bool> gitHub;
        std::optional<WorkspaceIntegration> integrationSignIn;
        std::optional<qint64> keys;
        std::optional<RunBar> run;
        std::optional<bool> changes;
        std::optional<bool> roadmap;
        std::optional<QString> installLink;
        std::optional<QString> question;
        std::optional<QString> offer;
    };

    void scheduleRefresh();
    void refresh();
    WorkspaceBarSnapshot takeSnapshot() const;
    Models currentModels() const;
    template <class Model>
    AccessoryBarSlot<Model>* makeSlot(WorkspaceBar bar, std::optional<Model> model,
                                      typename AccessoryBarSlot<Model>::Content content) const;
    template <class Model>
    void update(AccessoryBarSlot<Model>* slot, WorkspaceBar bar, std::optional<Model> model) const;
    void stopRun(const QString& key);
    void askAgent(const QString& text);
    void commitChanges();

    QWidget* makeAllowanceBar(const AllowanceUsedUpBarModel& model) const;
    QWidget* makeAppAccountCard();
    QWidget* makeGitHubCard() const;
    QWidget* makeIntegrationSignInBar(const WorkspaceIntegration& integration);
    QWidget* makeKeysBar(qint64 count);
    QWidget* makeQuestionBar(const QString& questionID);
    QWidget* makeRunBar();
    QWidget* makeChangesBar();

    QPointer<ChatViewModel> m_viewModel;
    const QString m_chatID;
    Inputs m_inputs;
    Actions m_actions;
    Views m_views;
    Stores m_stores;
    DeferredWork::Schedule m_schedule;
    WorkspaceBarSnapshot m_snapshot;
    bool m_isRefreshPending = false;
    int m_refreshCount = 0;
    double m_reportedHeight = -1;

    ComposerAccessoryStack* m_stack = nullptr;
    AccessoryBarSlot<AllowanceUsedUpBarModel>* m_allowance = nullptr;
    LimitUsedUpBarSlot* m_modelLimit = nullptr;
    AccessoryBarSlot<bool>* m_appAccount = nullptr;
    AccessoryBarSlot<bool>* m_gitHub = nullptr;
    AccessoryBarSlot<WorkspaceIntegration>* m_integrationSignIn = nullptr;
    AccessoryBarSlot<qint64>* m_keys = nullptr;
    AccessoryBarSlot<RunBar>* m_run = nullptr;
    AccessoryBarSlot<bool>* m_changes = nullptr;
    AccessoryBarSlot<bool>* m_roadmap = nullptr;
    AccessoryBarSlot<QString>* m_installLink = nullptr;
    AccessoryBarSlot<QString>* m_question = nullptr;
    AccessoryBarSlot<QString>* m_offer = nullptr;
    AccessRequestBarSlot* m_accessRequest = nullptr;
};

} // namespace vosk
