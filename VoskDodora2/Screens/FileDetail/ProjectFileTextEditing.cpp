/*
 * Runs the load, edit and save cycle of one text file and reports each change by a signal.
 * beginLoad takes a new load ID and clears the state, load reads on a worker, and applyLoadResult
 * stores the text. saveEdits leads to save, whose outcome applySaveResult turns into a finished
 * save, an error message or a question about the changed file. Both results carry the load ID they
 * began under, and an outdated one leaves the state alone. The setters near the end store a value
 * before they emit, and stay silent when it is unchanged.
 */
#include "Screens/FileDetail/ProjectFileTextEditing.h"

#include "Configuration/Vidiv.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ProjectFiles/ProjectFileTextLoad.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"

#include <functional>
#include <memory>
#include <utility>

namespace vosk {

ProjectFileTextEditing::ProjectFileTextEditing(QString rootURL, QString fileURL, QObject* parent)
    : QObject(parent)
    , m_rootURL(std::move(rootURL))
    , m_fileURL(std::move(fileURL))
{
    beginLoad();
}

QString ProjectFileTextEditing::fileName() const
{
    return duzudevi::Paths::lastComponent(m_fileURL);
}

void ProjectFileTextEditing::setFileURL(QString fileURL)
{
    if (fileURL == m_fileURL)
        return;
    m_fileURL = std::move(fileURL);
    beginLoad();
}

const ProjectLoadedTextFile* ProjectFileTextEditing::loadedFile() const
{
    if (!m_state || m_state->kind != ProjectFileTextLoadState::Kind::loaded || !m_state->file)
        return nullptr;
    return &*m_state->file;
}

QString ProjectFileTextEditing::languageName() const
{
    const ProjectLoadedTextFile* file = loadedFile();
    if (!file || !file->language)
        return QStringLiteral("other");
    return QString::fromStdU16String(file->language->id);
}

QString ProjectFileTextEditing::editableText() const
{
    // The flag decides whose text counts: after a keystroke the editor is asked, and until then
    // the stored copy is returned. Without a reader set, the stored copy is used even when the
    // flag is up.
    return m_editorHoldsNewerText && m_editorText ? m_editorText() : m_editableText;
}

void ProjectFileTextEditing::setEditableText(QString text)
{
    m_editableText = std::move(text);
    // The text set here is now the newest, so the editor is not asked again until the next
    // keystroke.
    m_editorHoldsNewerText = false;
}

void ProjectFileTextEditing::setEditorText(std::function<QString()> editorText)
{
    m_editorText = std::move(editorText);
}

void ProjectFileTextEditing::editableTextEdited()
{
    m_editorHoldsNewerText = true;
}

void ProjectFileTextEditing::clearSaveErrorMessage()
{
    setSaveErrorMessage(std::nullopt);
}

void ProjectFileTextEditing::dismissLeaveConfirmation()
{
    setLeaveConfirmationPresented(false);
}

void ProjectFileTextEditing::beginLoad()
{
    // The new number outdates whatever still runs. If load 1 is under way when another file is
    // set, this becomes 2, and the result of load 1 is dropped when it arrives.
    const quint64 loadID = ++m_loadID;
    m_state.reset();
    setEditing(false);
    // A save may still be running; it is not stopped, but its ticket holds the earlier load ID, so
    // its end no longer touches this state.
    setSaving(false);
    setSaveErrorMessage(std::nullopt);
    setLeaveConfirmationPresented(false);
    setConflictPresented(false);
    emit stateChanged();
    duzudevi::launchTask(this, QStringLiteral("loadProjectFileText"),
                         [editing = QPointer<ProjectFileTextEditing>(this), root = m_rootURL, file = m_fileURL, loadID] {
                             return load(editing, root, file, loadID);
                         });
}

QCoro::Task<> ProjectFileTextEditing::load(QPointer<ProjectFileTextEditing> editing, QString rootURL, QString fileURL, quint64 loadID)
{
    // Handed over behind a pointer: a copy of a large syntax document would
    // cost the GUI thread what the worker spared it.
    std::function<std::shared_ptr<ProjectFileTextLoadState>()> work = [rootURL, fileURL] {
        return std::make_shared<ProjectFileTextLoadState>(loadProjectFileText(rootURL, fileURL));
    };
    // The coroutine is static and takes its arguments by value, so nothing here depends on the
    // object while the worker runs. The object may be deleted meanwhile, hence the check of the
    // guarded pointer after the wait.
    const std::shared_ptr<ProjectFileTextLoadState> result = co_await duzudevi::runInBackground(std::move(work));
    if (editing)
        editing->applyLoadResult(loadID, std::move(*result));
}

void ProjectFileTextEditing::applyLoadResult(quint64 loadID, ProjectFileTextLoadState result)
{
    if (loadID != m_loadID)
        return;
    const bool isText = result.kind == ProjectFileTextLoadState::Kind::loaded && result.file;
    // The text is copied out before the result is moved into m_state. A file that failed to load
    // or is no text gets an empty original.
    m_originalText = isText ? result.file->text : QString();
    m_state = std::move(result);
    // The text is replaced before stateChanged, so a listener that redraws on that signal already
    // reads the new one.
    resetEditableText(m_originalText);
    emit stateChanged();
}

void ProjectFileTextEditing::startEditing()
{
    if (!loadedFile() || m_isEditing)
        return;
    // Each edit starts from the text last loaded or saved, whatever an earlier edit left in the
    // editor.
    resetEditableText(m_originalText);
    setSaveErrorMessage(std::nullopt);
    setEditing(true);
    ProductAnalyticsManager::capture(AnalyticsEvent::fileEditStarted, {{QStringLiteral("language"), languageName()}});
}

void ProjectFileTextEditing::leaveEditing()
{
    if (m_isSaving)
        return;
    // With unsaved edits nothing is left yet: the answer to the question goes on through
    // saveEdits, discardChanges or dismissLeaveConfirmation.
    if (hasUnsavedEdits()) {
        setLeaveConfirmationPresented(true);
        return;
    }
    setEditing(false);
    emit closeRequested();
}

void ProjectFileTextEditing::discardChanges()
{
    setLeaveConfirmationPresented(false);
    // The original comes back before edit mode ends, so a redraw on editingChanged does not show
    // the dropped edit.
    resetEditableText(m_originalText);
    setEditing(false);
    emit closeRequested();
}

void ProjectFileTextEditing::saveEdits(bool closingAfterwards)
{
    // The question is taken back first, so it is gone even when the checks below end the call.
    setLeaveConfirmationPresented(false);
    if (!m_isEditing || m_isSaving || !loadedFile())
        return;
    // An unchanged text is not written: edit mode just ends, no save is started and saveSettled is
    // not emitted.
    if (editableText() == m_originalText) {
        setEditing(false);
        if (closingAfterwards)
            emit closeRequested();
        return;
    }
    startSave(closingAfterwards, ProjectFileConflictRule::keepChangesOnDisk);
}

void ProjectFileTextEditing::startSave(bool closingAfterwards, ProjectFileConflictRule rule)
{
    setSaving(true);
    setSaveErrorMessage(std::nullopt);
    // The ticket fixes the text and language at this moment, so the end of the save records what
    // was written, not what the editor holds by then.
    SaveTicket ticket{m_loadID, editableText(), languageName(), closingAfterwards, {}};
    ticket.started.start();
    duzudevi::launchTask(this, QStringLiteral("saveFile"),
                         [editing = QPointer<ProjectFileTextEditing>(this), root = m_rootURL, file = m_fileURL,
                          ticket = std::move(ticket), stamp = loadedFile()->stamp, rule] {
                             return save(editing, root, file, ticket, stamp, rule);
                         });
}

QCoro::Task<> ProjectFileTextEditing::save(QPointer<ProjectFileTextEditing> editing, QString rootURL, QString fileURL, SaveTicket ticket,
                                           ProjectFileStamp expectedStamp, ProjectFileConflictRule rule)
{
    std::function<std::shared_ptr<ProjectFileTextSaveOutcome>()> work = [rootURL, fileURL, text = ticket.text, expectedStamp, rule] {
        return std::make_shared<ProjectFileTextSaveOutcome>(saveProjectFileText(rootURL, fileURL, text, expectedStamp, rule));
    };
    // The worker gets its own copy of the text, while the ticket stays in the coroutine until the
    // outcome is applied.
    const std::shared_ptr<ProjectFileTextSaveOutcome> outcome = co_await duzudevi::runInBackground(std::move(work));
    if (editing)
        editing->applySaveResult(std::move(ticket), std::move(*outcome));
}

void ProjectFileTextEditing::applySaveResult(SaveTicket ticket, ProjectFileTextSaveOutcome outcome)
{
    if (ticket.loadID != m_loadID) {
        // The page loaded a file again meanwhile (another file, say): the
        // text and stamp of this save belong to the earlier load.
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::info,
                                       QStringLiteral("A save ended after its file was loaded again; the page keeps the new load"),
                                       {{QStringLiteral("action"), QStringLiteral("saveFile")}, {QStringLiteral("path"), m_fileURL}});
        emit saveSettled();
        return;
    }
    switch (outcome.kind) {
    case ProjectFileTextSaveOutcome::Kind::saved:
        // A saved outcome must carry the file: value() throws when it is empty.
        finishSave(ticket, std::move(outcome.file.value()));
        break;
    case ProjectFileTextSaveOutcome::Kind::changedOnDisk:
        askAboutChangesOnDisk(ticket);
        break;
    case ProjectFileTextSaveOutcome::Kind::outsideRoot:
        failSave(ticket, outcome.message, QStringLiteral("outside_project"), std::nullopt);
        break;
    case ProjectFileTextSaveOutcome::Kind::failed:
        failSave(ticket, outcome.message, QStringLiteral("write_failed"), outcome.analyticsErrorDetail);
        break;
    }
    emit saveSettled();
}

void ProjectFileTextEditing::finishSave(const SaveTicket& ticket, ProjectLoadedTextFile file)
{
    // The line count is read before the file is moved into the state below.
    const qint64 lineCount = file.document.lineCount();
    // The written text becomes the original before edit mode ends, so listeners find no unsaved
    // edits left.
    m_originalText = ticket.text;
    m_state = ProjectFileTextLoadState::loaded(std::move(file));
    setSaving(false);
    setEditing(false);
    ProductAnalyticsManager::capture(AnalyticsEvent::fileSaved, {{QStringLiteral("language"), ticket.language},
                                                                 {QStringLiteral("line_count"), lineCount},
                                                                 {QStringLiteral("latency_ms"), ticket.started.elapsed()}});
    emit stateChanged();
    if (ticket.closingAfterwards)
        emit closeRequested();
}

void ProjectFileTextEditing::failSave(const SaveTicket& ticket, QString message, QString reason, std::optional<QString> errorDetail)
{
    // Edit mode and the edited text stay as they are, so the person can try again after the
    // message.
    setSaving(false);
    setSaveErrorMessage(std::move(message));
    QVariantMap properties{{QStringLiteral("language"), ticket.language}, {QStringLiteral("reason"), reason}};
    // The detail is sent only when the outcome has one; a refusal for a path outside the root
    // passes none.
    if (errorDetail)
        properties.insert(QStringLiteral("error"), *errorDetail);
    ProductAnalyticsManager::capture(AnalyticsEvent::fileSaveFailed, properties);
}

void ProjectFileTextEditing::askAboutChangesOnDisk(const SaveTicket& ticket)
{
    setSaving(false);
    // The wish to close is kept across the question, so an overwrite that succeeds still closes
    // the page if the first save was to do so.
    m_conflictClosesAfterwards = ticket.closingAfterwards;
    setConflictPresented(true);
}

void ProjectFileTextEditing::overwriteChangesOnDisk()
{
    if (!m_isConflictPresented)
        return;
    setConflictPresented(false);
    // The stamp is still the one of the load; what differs from the first attempt is the rule,
    // which lets the write replace the newer file.
    startSave(m_conflictClosesAfterwards, ProjectFileConflictRule::overwrite);
}

void ProjectFileTextEditing::reloadFromDisk()
{
    if (!m_isConflictPresented)
        return;
    // Loading again also takes back the question and ends edit mode.
    beginLoad();
}

void ProjectFileTextEditing::keepEditing()
{
    // Edit mode was not left when the conflict came up, so closing the question is enough to go on
    // typing.
    setConflictPresented(false);
}

void ProjectFileTextEditing::setEditing(bool isEditing)
{
    if (isEditing == m_isEditing)
        return;
    m_isEditing = isEditing;
    emit editingChanged(isEditing);
}

void ProjectFileTextEditing::setSaving(bool isSaving)
{
    if (isSaving == m_isSaving)
        return;
    m_isSaving = isSaving;
    emit savingChanged(isSaving);
}

void ProjectFileTextEditing::setSaveErrorMessage(std::optional<QString> message)
{
    if (message == m_saveErrorMessage)
        return;
    m_saveErrorMessage = std::move(message);
    emit saveErrorMessageChanged();
}

void ProjectFileTextEditing::setLeaveConfirmationPresented(bool isPresented)
{
    if (isPresented == m_isLeaveConfirmationPresented)
        return;
    m_isLeaveConfirmationPresented = isPresented;
    emit leaveConfirmationPresentedChanged(isPresented);
}

void ProjectFileTextEditing::setConflictPresented(bool isPresented)
{
    if (isPresented == m_isConflictPresented)
        return;
    m_isConflictPresented = isPresented;
    emit conflictPresentedChanged(isPresented);
}

void ProjectFileTextEditing::resetEditableText(QString text)
{
    setEditableText(std::move(text));
    emit editableTextReset();
}

} // namespace vosk
