#pragma once

#include "Screens/ChatFileLinks/OpenInFilesButton.h"
#include "Core/ChatFileLinks/ChatFileTarget.h"

#include <QDialog>
#include <QPointer>

#include <functional>

namespace vosk {

class NavigationStack;
class ProjectFileDetailView;

// The sheet of one file opened from a chat's link, modal in its window and
// sized as a page: the file's page as the root of a stack of its own, with
// its close control, and "Open in Files" at the trailing end of the bar
// when the host offers it and the file is not being edited.
class ChatFileSheet final : public QDialog {
    Q_OBJECT

public:
    ChatFileSheet(ChatFileTarget target, std::function<void()> openInFiles, QWidget* window);

    const ChatFileTarget& target() const { return m_target; }
    bool isEditing() const { return m_isEditing; }

    NavigationStack* stack() const { return m_stack; }
    ProjectFileDetailView* detailView() const { return m_detail; }
    // Null while the sheet offers none.
    OpenInFilesButton* openInFilesButton() const { return m_openInFiles; }

private:
    void setEditing(bool isEditing);

    ChatFileTarget m_target;
    std::function<void()> m_openInFilesAction;
    bool m_isEditing = false;
    ProjectFileDetailView* m_detail;
    NavigationStack* m_stack;
    QPointer<OpenInFilesButton> m_openInFiles;
};

} // namespace vosk
