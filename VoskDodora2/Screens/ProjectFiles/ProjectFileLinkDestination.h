#pragma once

#include "Core/ChatFileLinks/ChatFileTarget.h"

#include <QWidget>

namespace vosk {

class ProjectFileDetailView;
class ProjectFileDirectoryView;

// The page pushed for a file or folder opened from a chat's link, rebuilt
// from the link alone. A file shows its ProjectFileDetailView. A folder
// shows the folder that holds it, with the linked folder marked and scrolled
// to (a link to the chat's root folder shows the root with its banner);
// the chat's project, when it has one, keeps that listing current as its
// chats end. Its title is the file's name or that of the folder listed.
// GUI thread only.
class ProjectFileLinkDestination final : public QWidget {
    Q_OBJECT

public:
    ProjectFileLinkDestination(ChatFileTarget target, QString chatID, QWidget* parent = nullptr);

    const ChatFileTarget& target() const { return m_target; }
    const QString& chatID() const { return m_chatID; }

    // The file's page; null for a folder.
    ProjectFileDetailView* detailView() const { return m_detail; }
    // The folder's screen; null for a file.
    ProjectFileDirectoryView* directoryView() const { return m_directory; }

private:
    // The stack shows this page's bar: it carries the file page's controls.
    void showDetailBar();

    ChatFileTarget m_target;
    QString m_chatID;
    ProjectFileDetailView* m_detail = nullptr;
    ProjectFileDirectoryView* m_directory = nullptr;
};

} // namespace vosk
