/*
 * Keeps a workspace's modal dialogs in step with the values in WorkspaceState and
 * WorkspaceSheetItems. bind gives each Sheet a Binding, with functions that read the value, make
 * the dialog and clear the value. sync, run at construction and on the change signals of both
 * stores, compares each value's identity with what is shown. To open a sheet, code sets its value
 * and leaves the presenting to sync. A dialog that finishes on its own goes through
 * dismissedByItself, which clears the value; one that sync closes leaves its value alone.
 */
#include "Screens/Workspace/WorkspaceSheets.h"

#include "Screens/Workspace/WorkspaceCommands.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Repositories/RepositoryGit.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/Workspace/ComposerInsertion.h"
#include "Core/Workspace/WorkspacePreviewSheet.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/Workspace/WorkspaceStoreRefresh.h"
#include "Screens/Accounts/AccountsSheet.h"
#include "Screens/ApiKeys/APIKeysSheet.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Integrations/IntegrationKeySheet.h"
#include "Screens/ModelPicker/ModelPickerMenu.h"
#include "Screens/Premium/ManagePremiumSheet.h"
#include "Screens/ProjectSettings/ProjectSettingsSheet.h"
#include "Screens/Publishing/PublishSheetPresenter.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Workspace/EmptyWorkspaceSheet.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceIntegrationPrompts.h"
#include "Screens/Workspace/WorkspaceZoomSources.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Animation/ZoomSource.h"

#include <QTimer>

namespace vosk {
namespace {

// Where the accounts sheet was opened from, for its analytics.
const QString accountsEntryPoint = QStringLiteral("sign_in_bar");

// Gives a plain flag an identity. A set flag yields the same string each time, so its sheet is
// opened once and never swapped for another while the flag stays set.
std::optional<QString> whileSet(bool isSet)
{
    return isSet ? std::optional<QString>(QString()) : std::nullopt;
}

// A private preview, built anew from the files, in the background: its end
// is notified when the app is not in front.
void buildPreview(PublishModel& model)
{
    model.publish(false, false, true);
}

// The counterpart of whileSet for a value that names an item: a different identity makes
// syncBinding replace the sheet, an equal one leaves it up even if other fields of the item
// changed.
template<typename Item, typename Identity>
std::optional<QString> identityOf(const std::optional<Item>& item, Identity identity)
{
    return item ? std::optional<QString>(identity(*item)) : std::nullopt;
}

} // namespace

// The makers keep the integrations pointer and look at it when a sheet is opened, so the services
// must live as long as sheets can be made from them.
WorkspaceSheets::Makers WorkspaceSheets::Makers::app(IntegrationServices* integrations)
{
    Makers makers;
    makers.questionForm = [](const IntegrationQuestion&, QWidget* window) {
        return new EmptyWorkspaceSheet(QStringLiteral("Question"), window);
    };
    makers.promptSheet = [integrations](const IntegrationPromptChoice& choice, TextHandler onInsert,
                                        QWidget* window) -> QDialog* {
        if (!integrations)
            return new EmptyWorkspaceSheet(QStringLiteral("Prompt"), window);
        return WorkspaceIntegrationPrompts::sheet(*integrations, choice, std::move(onInsert), window);
    };
    makers.keysSheet = [](APIKeysState& keys, std::function<void()> onClose, QWidget* window) {
        return new APIKeysSheet(keys, std::move(onClose), window);
    };
    makers.keySheet = [integrations](const IntegrationKeyRequest& request, QWidget* window) -> QDialog* {
        if (!integrations)
            return new EmptyWorkspaceSheet(QStringLiteral("Key"), window);
        return new IntegrationKeySheet(request.integrationID, &integrations->model(), window);
    };
    makers.accountsSheet = [](QWidget* window) { return new AccountsSheet(accountsEntryPoint, window); };
    makers.planSheet = [](QWidget* window) { return new ManagePremiumSheet(window); };
    // The model is dereferenced without a check because the preview binding reports no item once
    // the request's model is gone, and a sheet is made only for a reported item.
    makers.previewSheet = [](const PreviewSheetRequest& request, PreviewRunSheet::Actions actions, QWidget* window) {
        PublishModel& model = *request.model;
        return new PreviewRunSheet(model, WorkspacePreviewSheet::isBuildingAtStart(request.start, model.isPublishing()),
                                   std::move(actions), window);
    };
    // The workspace reuses a preview of unchanged files and hands fixes to its agent.
    makers.publishSheet = [](const ScopedRepository& repository, TextHandler onAskAgent, QWidget* window) {
        return PublishSheetPresenter::make(repository, true, std::move(onAskAgent), window);
    };
    makers.projectSettings = [](std::shared_ptr<duzudevi::ProjectModel> project, TextHandler onAskAgent,
                                QWidget* window) -> QDialog* {
        if (!project)
            return new EmptyWorkspaceSheet(QStringLiteral("Project Details"), window);
        return new ProjectSettingsSheet(std::move(project), std::move(onAskAgent), {}, window, nullptr,
                                        ArtifactsView::Services::app(), nullptr,
                                        ProjectSettingsPage::Services::inWindowOf(window));
    };
    // The shared pointer below is built with the aliasing constructor over an empty owner: it
    // points at the changes but has no use count and never deletes them.
    makers.commitSheet = [](UncommittedChangesState& changes, std::function<void()> onCommitted, QWidget* window) {
        // The workspace owns the changes and closes the sheet before it goes.
        std::shared_ptr<UncommittedChangesState> shared(std::shared_ptr<void>(), &changes);
        CommitChangesSheet::Options options;
        options.onCommitted = std::move(onCommitted);
        return new CommitChangesSheet(std::move(shared), RepositoryGit::gitManager(), std::move(options), window);
    };
    return makers;
}

WorkspaceSheets::WorkspaceSheets(Parts parts, Makers makers, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_makers(std::move(makers))
{
    // The bindings must be filled before the first sync, which calls the item function of each
    // one.
    bind();
    connect(m_parts.state, &WorkspaceState::changed, this, &WorkspaceSheets::sync);
    connect(&m_items, &WorkspaceSheetItems::changed, this, &WorkspaceSheets::sync);
    // Shows the sheets whose values were already set before the signals were connected.
    sync();
}

// The sheets show what the workspace owns: they go with it.
WorkspaceSheets::~WorkspaceSheets()
{
    // A sheet already deleted along with its window reads as null here, and deleting null does
    // nothing.
    for (Binding& sheet : m_bindings)
        delete sheet.shown.data();
}

// The workspace becomes the QObject parent of the returned object and so deletes it; the caller
// only borrows the pointer.
WorkspaceSheets* WorkspaceSheets::attach(ProjectWorkspaceView& workspace)
{
    Parts parts;
    parts.state = &workspace.state();
    parts.chat = workspace.chatViewModel();
    parts.keys = &workspace.keysState();
    parts.branch = &workspace.branchState();
    parts.changes = &workspace.changesState();
    parts.host = &workspace;
    parts.afterSend = WorkspaceCommands::afterSendIn(workspace);
    // The function is copied into the handler. Without one, parts.openPreviewPage stays empty,
    // which previewDismissed checks before calling it.
    if (const auto& openPreviewPage = workspace.pieces().runtime.openPreviewPage)
        parts.openPreviewPage = [&workspace, openPreviewPage](const PendingPreviewOpen& open) {
            openPreviewPage(workspace, open);
        };
    auto* sheets = new WorkspaceSheets(std::move(parts), Makers::app(workspace.integrations()), &workspace);
    if (ChatScreen* screen = workspace.chatScreen())
        screen->inputBar()->modelPickerMenu()->setManagePremium(sheets->managePremiumAction());
    return sheets;
}

QString WorkspaceSheets::zoomSource(Sheet sheet)
{
    switch (sheet) {
    case Sheet::projectSettings:
        return WorkspaceZoomSources::settingsButton;
    case Sheet::commit:
        return WorkspaceZoomSources::changesBar;
    default:
        return {};
    }
}

QDialog* WorkspaceSheets::shown(Sheet sheet) const
{
    return m_bindings[std::size_t(sheet)].shown;
}

// The action is handed to the model picker and may be kept there, so it holds a QPointer and does
// nothing once the sheets are gone. When the state announces the change later, sync finds the plan
// sheet already shown under the same identity and leaves it.
ManagePremiumAction WorkspaceSheets::managePremiumAction()
{
    return {QStringLiteral("workspace"), [sheets = QPointer<WorkspaceSheets>(this)] {
                if (!sheets)
                    return;
                sheets->m_parts.state->setManagePremiumPresented(true);
                // At once, as the picker's menu closes, not after the state's announcement.
                sheets->sync();
            }};
}

void WorkspaceSheets::askAgent(const QString& text)
{
    WorkspaceAskAgent::AfterSend afterSend = m_parts.afterSend;
    // The fallback holds the chat weakly: the send may finish after the chat went, and then there
    // is no draft to put the text back into.
    if (!afterSend)
        afterSend = [chat = std::weak_ptr<ChatViewModel>(m_parts.chat)](bool sent, const QString& sentText) {
            if (const std::shared_ptr<ChatViewModel> model = chat.lock())
                WorkspaceAskAgent::putBackUnsent(model->draft(), sent, sentText);
        };
    WorkspaceAskAgent::send(*m_parts.chat, text, std::move(afterSend));
}

void WorkspaceSheets::insertIntoComposer(const QString& text)
{
    ComposerInsertion::insert(m_parts.chat->draft(), text);
}

// Each list below follows the field order of Binding: item, make, clear, onDismiss, then the two
// fields for the shown sheet, which start empty. The make functions dereference their optional
// values unchecked, since present runs only after item returned an identity.
void WorkspaceSheets::bind()
{
    WorkspaceState& state = *m_parts.state;
    binding(Sheet::integrationQuestion) = {
        [this] { return identityOf(m_items.answeringQuestion(), [](const IntegrationQuestion& q) { return q.id; }); },
        [this] { return m_makers.questionForm(*m_items.answeringQuestion(), window()); },
        [this] { m_items.setAnsweringQuestion(std::nullopt); }, {}, {}, {}};
    binding(Sheet::integrationPrompt) = {
        [this] {
            // Prompt names may repeat between integrations, so the identity joins both parts.
            // Prompt "Summary" of integration "a" gives "a", a line break and "Summary", which
            // differs from the "Summary" of integration "b".
            return identityOf(m_items.choosingPrompt(), [](const IntegrationPromptChoice& choice) { return choice.integration.id + QLatin1Char('\n') + choice.prompt.name; });
        },
        [this] {
            // The fetch hands its text on after the sheet closed, maybe after the workspace went.
            QPointer<WorkspaceSheets> sheets(this);
            return m_makers.promptSheet(*m_items.choosingPrompt(),
                                        [sheets](const QString& text) {
                                            if (sheets)
                                                sheets->insertIntoComposer(text);
                                        },
                                        window());
        },
        [this] { m_items.setChoosingPrompt(std::nullopt); }, {}, {}, {}};
    binding(Sheet::apiKeys) = {
        [&state] { return whileSet(state.isKeysSheetPresented()); },
        [this, &state] {
            // The sheet's close handler clears the flag instead of closing the dialog; the sync
            // that follows takes the sheet down.
            return m_makers.keysSheet(*m_parts.keys, [&state] { state.setKeysSheetPresented(false); }, window());
        },
        [&state] { state.setKeysSheetPresented(false); }, {}, {}, {}};
    binding(Sheet::integrationKey) = {
        [this] {
            return identityOf(m_items.integrationEnteringKey(),
                              [](const IntegrationKeyRequest& request) { return request.integrationID; });
        },
        [this] { return m_makers.keySheet(*m_items.integrationEnteringKey(), window()); },
        [this] { m_items.setIntegrationEnteringKey(std::nullopt); }, {}, {}, {}};
    binding(Sheet::accounts) = {[&state] { return whileSet(state.isAccountsSheetPresented()); },
                                [this] { return m_makers.accountsSheet(window()); },
                                [&state] { state.setAccountsSheetPresented(false); }, {}, {}, {}};
    binding(Sheet::plan) = {[&state] { return whileSet(state.isManagePremiumPresented()); },
                            [this] { return m_makers.planSheet(window()); },
                            [&state] { state.setManagePremiumPresented(false); }, {}, {}, {}};
    // A request whose model has gone shows nothing.
    binding(Sheet::preview) = {
        [this] {
            const std::optional<PreviewSheetRequest>& request = m_items.previewSheet();
            if (!request || !request->model)
                return std::optional<QString>();
            return std::optional<QString>(request->id());
        },
        [this] {
            // A copy, so that the maker and the actions work on one request even if the stored one
            // is replaced meanwhile.
            const PreviewSheetRequest request = *m_items.previewSheet();
            return m_makers.previewSheet(request, previewActions(request), window());
        },
        [this] { m_items.setPreviewSheet(std::nullopt); }, [this] { previewDismissed(); }, {}, {}};
    // A request for a repository the workspace does not reach shows nothing.
    binding(Sheet::publish) = {
        [this] {
            return identityOf(publishedRepository(), [](const ScopedRepository& repository) { return repository.key; });
        },
        [this] {
            // The repository is looked up again here rather than kept from the item function, so
            // the sheet gets the entry as it is in the workspace's reach now.
            return m_makers.publishSheet(*publishedRepository(),
                [this](const QString& text) {
                    // The text is sent first; clearing the request then makes sync close the
                    // sheet. Project settings need no such clearing in their handler.
                    askAgent(text);
                    m_items.setBrowserPublishRequest(std::nullopt);
                },
                window());
        },
        [this] { m_items.setBrowserPublishRequest(std::nullopt); }, {}, {}, {}};
    // The settings close themselves once they handed the text over.
    binding(Sheet::projectSettings) = {
        [&state] { return whileSet(state.isProjectSettingsPresented()); },
        [this, &state] {
            return m_makers.projectSettings(state.inputs().project, [this](const QString& text) { askAgent(text); },
                                            window());
        },
        [&state] { state.setProjectSettingsPresented(false); }, {}, {}, {}};
    binding(Sheet::commit) = {
        [&state] { return whileSet(state.isCommitSheetPresented()); },
        [this] {
            // A commit can finish after the workspace's sheets are gone, hence the QPointer. After
            // a commit both the branch and the changes are refreshed; when the sheet goes,
            // committed or not, the changes are refreshed by the dismissal step below.
            return m_makers.commitSheet(*m_parts.changes,
                [sheets = QPointer<WorkspaceSheets>(this)] {
                    if (sheets)
                        WorkspaceStoreRefresh::branchThenChanges(sheets, sheets->m_parts.branch, sheets->m_parts.changes);
                },
                window());
        },
        [&state] { state.setCommitSheetPresented(false); },
        [this] { WorkspaceStoreRefresh::changes(this, m_parts.changes); }, {}, {}};
}

QWidget* WorkspaceSheets::window() const
{
    return m_parts.host->window();
}

// Closing or opening a sheet can change a value and call this again from inside the loop. The
// nested call only leaves a mark and returns, so no binding is worked on twice at once, and the
// outer call makes another pass. The loop ends with the first pass during which nobody asked for a
// sync.
void WorkspaceSheets::sync()
{
    if (m_isSyncing) {
        m_needsSync = true;
        return;
    }
    m_isSyncing = true;
    do {
        // Reset before the pass, not after it, so that a change made during the pass is not lost.
        m_needsSync = false;
        for (Binding& sheet : m_bindings)
            syncBinding(sheet);
    } while (m_needsSync);
    m_isSyncing = false;
}

// Four cases: nothing wanted and nothing shown does nothing; the same identity keeps the sheet; a
// cleared value closes it; another identity closes it and opens the next. With "a" shown and "b"
// wanted, the sheet for "a" is rejected, its onDismiss runs, and then a sheet for "b" is made.
void WorkspaceSheets::syncBinding(Binding& binding)
{
    const std::optional<QString> wanted = binding.item();
    if (binding.shown && wanted == binding.shownItem)
        return;
    // The binding lets go of the sheet before done is called. done emits finished at once, and
    // dismissedByItself then sees that the sheet is no longer the shown one and returns. Otherwise
    // it would clear the value, which may already name the next item, and onDismiss would run
    // twice.
    if (QPointer<QDialog> leaving = std::exchange(binding.shown, nullptr)) {
        // Its value was cleared or now names another item: the sheet goes
        // as if dismissed, and the value stays as it is.
        binding.shownItem.reset();
        leaving->done(QDialog::Rejected);
        if (binding.onDismiss)
            binding.onDismiss();
    }
    if (wanted)
        present(binding, *wanted);
}

void WorkspaceSheets::present(Binding& binding, const QString& item)
{
    QDialog* sheet = binding.make();
    // Recorded before the sheet opens, so that a finish during opening is matched to this binding.
    binding.shown = sheet;
    binding.shownItem = item;
    // The binding's address stays good for this connection because m_bindings is a fixed array
    // that never moves its elements.
    connect(sheet, &QDialog::finished, this, [this, which = &binding, sheet] { dismissedByItself(which, sheet); });
    // Deletion waits for the event loop, since finished is emitted from within the dialog's own
    // code.
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
    // The binding's position in the array is its Sheet value: the difference is 9 for the last
    // binding, which is Sheet::commit. Sheets without a source id open with no zoom.
    if (const QString source = zoomSource(Sheet(&binding - m_bindings.data())); !source.isEmpty())
        WindowZoomOverlay::zoomFrom(sheet, ZoomSource::find(window(), source));
}

void WorkspaceSheets::dismissedByItself(Binding* binding, QDialog* sheet)
{
    // True for a sheet that syncBinding is closing or has replaced; its dismissal is handled
    // there.
    if (binding->shown != sheet)
        return;
    // The binding is emptied before its value is cleared. Clearing can call sync, which would
    // otherwise find a shown sheet without a value, close it again and run onDismiss a second
    // time.
    binding->shown = nullptr;
    binding->shownItem.reset();
    binding->clear();
    if (binding->onDismiss)
        binding->onDismiss();
}

// Matches by key against the repositories reached now and returns a copy. If the repository leaves
// the reach while its sheet is up, the next sync gets no identity and closes the sheet.
std::optional<ScopedRepository> WorkspaceSheets::publishedRepository() const
{
    const std::optional<BrowserPublishRequest>& request = m_items.browserPublishRequest();
    if (!request)
        return std::nullopt;
    for (const ScopedRepository& repository : m_parts.state->reachedRepositories())
        if (repository.key == request->repositoryKey)
            return repository;
    return std::nullopt;
}

void WorkspaceSheets::showPreview(const WebRunTarget& target)
{
    PublishModel& model = PublishModels::shared().model(target.repository);
    // The start is chosen before any build begins, so it tells a build that was already under way
    // from the one started just below.
    const PreviewRunSheetStart start
        = WorkspacePreviewSheet::startFor(model.isPublishing(), model.preview().has_value());
    if (start == PreviewRunSheetStart::build)
        buildPreview(model);
    // Set last: this is what brings up the sheet, and by then a needed build has been started.
    m_items.setPreviewSheet(PreviewSheetRequest{target, &model, start});
}

// Open takes the built preview's address, else the stored preview's, and
// closes the sheet, whose going opens it; with neither it opens nothing. A
// fix request goes to the agent and closes the sheet too.
PreviewRunSheet::Actions WorkspaceSheets::previewActions(const PreviewSheetRequest& request)
{
    // The sheet's actions can be called after the workspace or the model has gone, so each one
    // checks what it uses.
    QPointer<WorkspaceSheets> sheets(this);
    PreviewRunSheet::Actions actions;
    actions.onOpen = [sheets, target = request.target, model = request.model] {
        if (!sheets)
            return;
        // The address goes into the state before the request is cleared, because the clearing
        // closes the sheet and previewDismissed then looks for it. With no address the sheet still
        // closes.
        if (model)
            if (const std::optional<QUrl> url = WorkspacePreviewSheet::addressToOpen(model->phase(), model->preview()))
                sheets->m_parts.state->setPendingPreviewOpen(PendingPreviewOpen{target, *url});
        sheets->m_items.setPreviewSheet(std::nullopt);
    };
    actions.onRebuild = [model = request.model] {
        if (model)
            buildPreview(*model);
    };
    actions.onAskAgent = [sheets](const QString& text) {
        if (!sheets)
            return;
        sheets->askAgent(text);
        sheets->m_items.setPreviewSheet(std::nullopt);
    };
    return actions;
}

// Runs however the preview sheet went. If the user just closed it, no open is pending and nothing
// follows.
void WorkspaceSheets::previewDismissed()
{
    const std::optional<PendingPreviewOpen> pending = m_parts.state->pendingPreviewOpen();
    if (!pending)
        return;
    // Taken out of the state before it is used, so that one request opens the page once and a
    // later dismissal does not open it again.
    m_parts.state->setPendingPreviewOpen(std::nullopt);
    // The zero timer puts the opening off until control is back in the event loop, after the
    // sheet's closing and the running sync are done. With this object as context, the call is
    // dropped if the sheets are destroyed first.
    QTimer::singleShot(0, this, [this, open = *pending] {
        if (m_parts.openPreviewPage)
            m_parts.openPreviewPage(open);
    });
}

} // namespace vosk
