/*
 * Turns flags in the workspace state into dialogs. Each change of the state runs follow(), which
 * compares what the state asks for with what is already open and opens or closes the difference.
 * The two picker flags, the sheet pointer and the alert pointer keep repeated change signals from
 * opening the same thing twice. Results go to the attachment sources, and closing a dialog writes
 * back to the state.
 */
#include "Screens/Workspace/WorkspaceAttachmentPresenter.h"

#include "Views/Animation/WindowZoomOverlay.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceAttachmentSources.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Workspace/AttachmentToolSheet.h"
#include "Screens/Workspace/FileDialogAttachmentPickers.h"
#include "Views/Controls/PlainMessageBox.h"

#include <QMessageBox>

namespace vosk {

WorkspaceAttachmentPresenter::WorkspaceAttachmentPresenter(WorkspaceState& state, WorkspaceAttachmentSources& sources,
                                                           QWidget* window, Services services)
    : QObject(window)
    , m_state(state)
    , m_sources(sources)
    , m_window(window)
    , m_services(std::move(services))
{
    if (!m_services.pickers)
        m_services.pickers = std::make_shared<FileDialogAttachmentPickers>();
    connect(&m_state, &WorkspaceState::changed, this, &WorkspaceAttachmentPresenter::follow);
    // A request raised before this connection existed would send no further signal, so the state
    // is read once here.
    follow();
}

// The finished handlers write to the state and to members of this object, so they are cut off
// before those members go.
WorkspaceAttachmentPresenter::~WorkspaceAttachmentPresenter()
{
    // A sheet or alert still open answers nobody any more.
    if (m_sheet)
        m_sheet->disconnect(this);
    if (m_alert)
        m_alert->disconnect(this);
}

ComposerLeadingControl::Actions WorkspaceAttachmentPresenter::menuActions()
{
    using Source = WorkspaceAttachmentSources::Source;
    // The actions are handed out and may be called after the sources are gone; the guarded pointer
    // then makes a tap do nothing.
    const auto opening = [sources = QPointer<WorkspaceAttachmentSources>(&m_sources)](Source source) {
        return [sources, source] {
            if (sources)
                sources->openAttachmentSource(source);
        };
    };
    ComposerLeadingControl::Actions actions;
    actions.onPhotosTap = opening(PendingWorkspaceAttachmentPicker::images);
    actions.onFilesTap = opening(PendingWorkspaceAttachmentPicker::files);
    actions.onSketchTap = opening(WorkspaceAttachmentRoute::sketch);
    actions.onAttachmentCameraTap = opening(WorkspaceAttachmentRoute::camera);
    return actions;
}

void WorkspaceAttachmentPresenter::setCameraBackend(TemporaryCameraController::BackendFactory camera)
{
    m_services.camera = std::move(camera);
}

void WorkspaceAttachmentPresenter::follow()
{
    presentPickers();
    presentToolSheet();
    presentImportAlert();
}

void WorkspaceAttachmentPresenter::presentPickers()
{
    const QPointer<WorkspaceAttachmentPresenter> self(this);
    // The exchange runs only when the state asks for the picker. It marks the picker open before
    // the call, so a change signalled while it is up does not open a second one.
    if (m_state.isPhotoPickerPresented() && !std::exchange(m_isPhotoPickerOpen, true)) {
        m_services.pickers->pickImages(m_window, int(ChatViewModel::mostPendingAttachments), [self](QStringList paths) {
            if (self)
                self->photosPicked(paths);
        });
    }
    if (m_state.isFilePickerPresented() && !std::exchange(m_isFilePickerOpen, true)) {
        m_services.pickers->pickFiles(m_window, [self](QStringList paths) {
            if (self)
                self->filesPicked(paths);
        });
    }
}

void WorkspaceAttachmentPresenter::photosPicked(const QStringList& paths)
{
    // An empty list still resets both flags but loads nothing. The reset comes before the load, so
    // a state change caused by loading finds no picker marked as open.
    m_isPhotoPickerOpen = false;
    m_state.setPhotoPickerPresented(false);
    if (!paths.isEmpty())
        m_sources.loadSelectedPhotos(paths);
}

void WorkspaceAttachmentPresenter::filesPicked(const QStringList& paths)
{
    m_isFilePickerOpen = false;
    m_state.setFilePickerPresented(false);
    if (!paths.isEmpty())
        m_sources.loadSelectedDocuments(paths);
}

void WorkspaceAttachmentPresenter::presentToolSheet()
{
    const std::optional<WorkspaceAttachmentRoute> route = m_state.presentedAttachmentTool();
    // When the state moves from sketch to camera, the sketch sheet is rejected here and the camera
    // sheet opens further down in the same pass.
    if (m_sheet && (!route || m_sheet->route() != *route)) {
        // Forgotten first, so its closing does not clear the state again.
        AttachmentToolSheet* closing = m_sheet;
        m_sheet = nullptr;
        closing->disconnect(this);
        closing->reject();
    }
    // A sheet that is left at this point already shows the requested tool.
    if (!route || m_sheet)
        return;
    auto* sheet = new AttachmentToolSheet(
        *route, [this](const QImage& image) { m_sources.attachToolImage(image); }, m_window, m_services.camera);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // A sheet that is no longer the current one must not clear the tool its successor is
        // showing.
        if (m_sheet != sheet)
            return;
        m_sheet = nullptr;
        m_state.setPresentedAttachmentTool(std::nullopt);
    });
    // Recorded before open(), so a follow() that runs during opening finds this sheet and makes no
    // other.
    m_sheet = sheet;
    sheet->open();
    if (m_zoomSource)
        WindowZoomOverlay::zoomFrom(sheet, m_zoomSource());
}

void WorkspaceAttachmentPresenter::presentImportAlert()
{
    const std::optional<QString>& error = m_state.attachmentImportError();
    // An open alert keeps its text; without this test, every later state change would stack
    // another alert while the error waits.
    if (!error || m_alert)
        return;
    QMessageBox* alert = makePlainMessageBox(m_window, importAlertTitle, *error);
    alert->setStandardButtons(QMessageBox::Ok);
    // The alert is forgotten before the error is cleared, so a change signalled by the clearing
    // meets no stale pointer.
    connect(alert, &QDialog::finished, this, [this] {
        m_alert = nullptr;
        m_state.setAttachmentImportError(std::nullopt);
    });
    m_alert = alert;
    alert->open();
}

AttachmentToolSheet* WorkspaceAttachmentPresenter::toolSheet() const
{
    return m_sheet;
}

} // namespace vosk
