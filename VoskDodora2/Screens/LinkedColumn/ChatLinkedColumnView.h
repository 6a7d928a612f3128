#pragma once

#include "Screens/Artifacts/ArtifactsView.h"
#include "Core/ChatFileLinks/ChatLinkedColumn.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vosk {

class NavigationStack;
class OpenInFilesButton;
class ProjectFileDetailView;
class VoskToolbarIconButton;

// The column beside a chat in a wide window: one file, or an artifacts
// list, on a navigation stack of its own. The stack belongs to the column's
// identity: a column of another identity starts a fresh stack (pushed pages,
// the artifacts model and all state inside dropped), one of the same
// identity keeps it. Both kinds close through the host's close action, which
// decides whether the column stays; the view never removes itself. A file
// offers "Open in Files" when the host gives that action, except while the
// file is being edited. Main thread only.
class ChatLinkedColumnView final : public QWidget {
    Q_OBJECT

public:
    using OpenInFiles = std::function<void(const ChatFileTarget& target)>;

    static bool showsOpenInFiles(bool hasOpenInFiles, bool isEditing) { return hasOpenInFiles && !isEditing; }

    // An empty openInFiles offers no "Open in Files".
    ChatLinkedColumnView(ChatLinkedColumn column, OpenInFiles openInFiles, std::function<void(const QString& chatID)> openChat,
                         std::function<void()> close, ArtifactsView::Services services = ArtifactsView::Services::app(),
                         QWidget* parent = nullptr);

    const ChatLinkedColumn& column() const { return m_column; }
    // The host shows another column, or the same one again.
    void setColumn(ChatLinkedColumn column);

    // Whether the file shown is being edited, as its view last said; kept
    // by the column itself, outside the identity's stack.
    bool isEditing() const { return m_isEditing; }

    NavigationStack* stack() const { return m_stack; }
    // The stack's root: the file's view or the artifacts list.
    QWidget* content() const;
    ProjectFileDetailView* fileView() const;
    ArtifactsView* artifactsView() const;
    // The artifacts list's Close; null for a file, whose view brings its own.
    VoskToolbarIconButton* closeButton() const;
    // Null while not offered.
    OpenInFilesButton* openInFilesButton() const;

private:
    void buildStack();
    QWidget* makeFileContent(const ChatFileTarget& target);
    QWidget* makeArtifactsContent(const ChatLinkedColumn::Artifacts& artifacts);
    void setEditing(bool isEditing);
    void showOpenInFiles();

    ChatLinkedColumn m_column;
    OpenInFiles m_openInFilesAction;
    std::function<void(const QString&)> m_openChat;
    std::function<void()> m_closeAction;
    ArtifactsView::Services m_services;
    bool m_isEditing = false;
    NavigationStack* m_stack = nullptr;
    QPointer<VoskToolbarIconButton> m_closeButton;
    QPointer<OpenInFilesButton> m_openInFilesButton;
    QPointer<ProjectFileDetailView> m_fileView;
};

} // namespace vosk
