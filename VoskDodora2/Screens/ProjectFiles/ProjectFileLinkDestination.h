#pragma once

#include "Core/ChatFileLinks/ChatFileTarget.h"
#include "Core/ProjectFiles/FolderEntries.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace vosk {

class ProjectFileDetailView;

// The page pushed for a file or folder opened from a chat's link. A folder
// lists its items (folders first); tapping one pushes its own page on the
// same stack. A file shows its ProjectFileDetailView. The folder is read
// off the GUI thread. Its title is the item's name. GUI thread only.
class ProjectFileLinkDestination final : public QWidget {
    Q_OBJECT

public:
    ProjectFileLinkDestination(ChatFileTarget target, QString chatID, QWidget* parent = nullptr);

    const ChatFileTarget& target() const { return m_target; }
    const QString& chatID() const { return m_chatID; }

    // The file's page; null for a folder.
    ProjectFileDetailView* detailView() const { return m_detail; }
    // The folder's list; null for a file.
    QListWidget* listView() const { return m_list; }
    // The folder's items as listed; empty until read.
    const std::vector<ProjectFileSystemItem>& entries() const { return m_entries; }
    // Pushes the page of the listed item at the index.
    void openEntry(int index);

signals:
    // The folder's items were read and listed.
    void listed();

private:
    static QCoro::Task<> list(QPointer<ProjectFileLinkDestination> page, ChatFileTarget folder);
    void showEntries(std::vector<ProjectFileSystemItem> entries);

    ChatFileTarget m_target;
    QString m_chatID;
    ProjectFileDetailView* m_detail = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<ProjectFileSystemItem> m_entries;
};

} // namespace vosk
