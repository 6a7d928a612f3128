#pragma once

#include "Core/Camera/TemporaryCameraController.h"
#include "Core/Workspace/WorkspaceAttachmentRoute.h"

#include <QDialog>
#include <QImage>

#include <functional>

namespace vosk {

class NavigationStack;
class VoskToolbarIconButton;

// The attachment tool's sheet, modal in its window: the camera titled
// "Camera" or an empty sketch titled "Sketch", with "Close" leading its
// bar and the tool's attach button trailing it. The tool hands its picture
// to the sheet's owner, who closes the sheet; Close and Escape close it
// without one. Made anew for each showing.
class AttachmentToolSheet final : public QDialog {
    Q_OBJECT

public:
    using AttachHandler = std::function<void(const QImage& image)>;

    // The camera comes from the factory; none: the computer's own.
    AttachmentToolSheet(WorkspaceAttachmentRoute route, AttachHandler onAttach, QWidget* window,
                        TemporaryCameraController::BackendFactory camera = {});

    static QString titleOf(WorkspaceAttachmentRoute route);

    WorkspaceAttachmentRoute route() const { return m_route; }
    // The camera or sketch view.
    QWidget* tool() const { return m_tool; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

private:
    QWidget* makeTool(TemporaryCameraController::BackendFactory camera);

    WorkspaceAttachmentRoute m_route;
    AttachHandler m_onAttach;
    VoskToolbarIconButton* m_close;
    QWidget* m_tool;
    NavigationStack* m_stack;
};

} // namespace vosk
