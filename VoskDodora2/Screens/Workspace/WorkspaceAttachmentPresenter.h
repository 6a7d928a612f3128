#pragma once

#include "Core/Camera/TemporaryCameraController.h"
#include "Screens/ChatView/ComposerLeadingControl.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace vosk {

class AttachmentPickers;
class AttachmentToolSheet;
class WorkspaceAttachmentSources;
class WorkspaceState;

// Shows what the workspace's attachment state asks for over the
// workspace's window: the photo or file picker while its flag is raised,
// the sketch or camera sheet while a tool is presented, and the alert
// "Couldn’t attach file" while an import failure waits. Closing any of
// them resets its state. Main thread only.
class WorkspaceAttachmentPresenter final : public QObject {
    Q_OBJECT

public:
    static inline const QString importAlertTitle = QStringLiteral("Couldn’t attach file");

    struct Services {
        // None: the desktop's file dialogs.
        std::shared_ptr<AttachmentPickers> pickers;
        // The camera sheet's camera; none: the computer's own.
        TemporaryCameraController::BackendFactory camera;
    };

    // The state, the sources and the window outlive the presenter, which
    // the window owns.
    WorkspaceAttachmentPresenter(WorkspaceState& state, WorkspaceAttachmentSources& sources, QWidget* window,
                                 Services services = {});
    ~WorkspaceAttachmentPresenter() override;

    // The composer's attachment sources: each opens through the sources.
    ComposerLeadingControl::Actions menuActions();

    // For the sheets shown from now on.
    void setCameraBackend(TemporaryCameraController::BackendFactory camera);
    // The view the tool sheets zoom out of, asked as each one opens: the
    // composer's attachment menu.
    void setZoomSource(std::function<QWidget*()> source) { m_zoomSource = std::move(source); }

    // Out of line: the sheet's type is complete only there.
    AttachmentToolSheet* toolSheet() const;
    QMessageBox* importAlert() const { return m_alert; }

private:
    void follow();
    void presentPickers();
    void presentToolSheet();
    void presentImportAlert();
    void photosPicked(const QStringList& paths);
    void filesPicked(const QStringList& paths);

    WorkspaceState& m_state;
    WorkspaceAttachmentSources& m_sources;
    QWidget* m_window;
    Services m_services;
    bool m_isPhotoPickerOpen = false;
    bool m_isFilePickerOpen = false;
    std::function<QWidget*()> m_zoomSource;
    QPointer<AttachmentToolSheet> m_sheet;
    QPointer<QMessageBox> m_alert;
};

} // namespace vosk
