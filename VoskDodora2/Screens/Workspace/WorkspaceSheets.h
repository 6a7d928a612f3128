#pragma once

#include "Core/Workspace/WorkspaceAskAgent.h"
#include "Core/Workspace/WorkspaceRequests.h"
#include "Core/Workspace/WorkspaceSheetItems.h"
#include "Screens/ModelPicker/ManagePremiumAction.h"
#include "Screens/Publishing/PreviewRunSheet.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class APIKeysState;
class ChatViewModel;
class IntegrationServices;
class ProjectBranchState;
class ProjectWorkspaceView;
class UncommittedChangesState;
class WorkspaceState;

// The ten sheets of a workspace, each shown while its value in the state
// (or in the sheet items) is set and gone when it is cleared; a sheet's own
// dismissal clears its value. A sheet shown for one item gives way to the
// sheet of the next when the item changes. The sheets hand text back to the
// chat as a prompt to the agent or into the composer's draft. Main thread.
class WorkspaceSheets final : public QObject {
    Q_OBJECT

public:
    // In the order they are attached.
    enum class Sheet {
        integrationQuestion,
        integrationPrompt,
        apiKeys,
        integrationKey,
        accounts,
        plan,
        preview,
        publish,
        projectSettings,
        commit,
    };
    static constexpr std::size_t sheetCount = 10;

    // Hands a text the sheet wrote back to the chat.
    using TextHandler = std::function<void(const QString& text)>;

    // What each sheet is made of; the question form (which the question bar
    // opens itself) is empty.
    struct Makers {
        std::function<QDialog*(const IntegrationQuestion& question, QWidget* window)> questionForm;
        std::function<QDialog*(const IntegrationPromptChoice& choice, TextHandler onInsert, QWidget* window)> promptSheet;
        std::function<QDialog*(APIKeysState& keys, std::function<void()> onClose, QWidget* window)> keysSheet;
        std::function<QDialog*(const IntegrationKeyRequest& request, QWidget* window)> keySheet;
        std::function<QDialog*(QWidget* window)> accountsSheet;
        std::function<QDialog*(QWidget* window)> planSheet;
        // Over the request's model, which is there.
        std::function<QDialog*(const PreviewSheetRequest& request, PreviewRunSheet::Actions actions, QWidget* window)>
            previewSheet;
        // For the reached repository a publish request names.
        std::function<QDialog*(const ScopedRepository& repository, TextHandler onAskAgent, QWidget* window)>
            publishSheet;
        // Without a project, an empty sheet.
        std::function<QDialog*(std::shared_ptr<duzudevi::ProjectModel> project, TextHandler onAskAgent, QWidget* window)>
            projectSettings;
        // The changes are the workspace's and outlive the sheet.
        std::function<QDialog*(UncommittedChangesState& changes, std::function<void()> onCommitted, QWidget* window)>
            commitSheet;

        // Without integration services the integrations' sheets are empty.
        static Makers app(IntegrationServices* integrations = nullptr);
    };

    // What the sheets work on: the workspace's own.
    struct Parts {
        WorkspaceState* state = nullptr;
        std::shared_ptr<ChatViewModel> chat;
        APIKeysState* keys = nullptr;
        ProjectBranchState* branch = nullptr;
        UncommittedChangesState* changes = nullptr;
        // The sheets are modal in its window.
        QWidget* host = nullptr;
        // Opens the run's page at the address in the chat's browser.
        std::function<void(const PendingPreviewOpen& open)> openPreviewPage;
        // The workspace's step after a prompt it wrote was sent or refused;
        // without one, a refused prompt goes back into the draft.
        WorkspaceAskAgent::AfterSend afterSend;
    };

    WorkspaceSheets(Parts parts, Makers makers, QObject* parent = nullptr);
    ~WorkspaceSheets() override;

    // The application's sheets over the workspace, and the plan action on
    // its composer's model picker.
    static WorkspaceSheets* attach(ProjectWorkspaceView& workspace);

    WorkspaceSheetItems& items() { return m_items; }
    // The id of the view the sheet zooms out of; empty for a sheet that
    // opens from no view of the workspace.
    static QString zoomSource(Sheet sheet);
    // The sheet shown now for that place; none while its value is clear.
    QDialog* shown(Sheet sheet) const;
    // Opens the plan sheet: the composer's model picker calls it.
    ManagePremiumAction managePremiumAction();
    // Sends the text to the agent as asked from a sheet.
    void askAgent(const QString& text);
    // The prompt sheet's insertion into the composer's draft.
    void insertIntoComposer(const QString& text);
    // Shows the preview sheet of the target's private preview, over the
    // preview built earlier or a build under way, or else following a new
    // build it starts.
    void showPreview(const WebRunTarget& target);

private:
    struct Binding {
        // The identity of what the sheet is to show; none while it is not to show.
        std::function<std::optional<QString>()> item;
        std::function<QDialog*()> make;
        // Clears the value after the sheet's own dismissal.
        std::function<void()> clear;
        // Runs whenever the sheet goes.
        std::function<void()> onDismiss;
        QPointer<QDialog> shown;
        std::optional<QString> shownItem;
    };

    void bind();
    Binding& binding(Sheet sheet) { return m_bindings[std::size_t(sheet)]; }
    QWidget* window() const;
    void sync();
    void syncBinding(Binding& binding);
    void present(Binding& binding, const QString& item);
    void dismissedByItself(Binding* binding, QDialog* sheet);
    void previewDismissed();
    PreviewRunSheet::Actions previewActions(const PreviewSheetRequest& request);
    // The repository of the workspace's reach that the publish request names.
    std::optional<ScopedRepository> publishedRepository() const;

    Parts m_parts;
    Makers m_makers;
    WorkspaceSheetItems m_items;
    std::array<Binding, sheetCount> m_bindings;
    // A sheet's going can change values again while the sheets follow them.
    bool m_isSyncing = false;
    bool m_needsSync = false;
};

} // namespace vosk
