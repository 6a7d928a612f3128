#pragma once

#include <QWidget>

#include <optional>

class QListWidget;
class QPushButton;

namespace duzudevi {
class ChatStore;
}

namespace vosk {

// Beside the project list: the chosen project's chats with content, newest
// first, and New Chat for it. It only asks; the window opens the chat.
// Main thread.
class ProjectChatsColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 240;

    explicit ProjectChatsColumn(duzudevi::ChatStore& chats, QWidget* parent = nullptr);

    // None: no project is chosen, and there is nothing to list or start.
    void setProject(std::optional<QString> projectID);
    const std::optional<QString>& project() const { return m_projectID; }

    QPushButton* newChatButton() const { return m_newChat; }
    QListWidget* list() const { return m_list; }

signals:
    void chatChosen(const QString& chatID);
    void newChatRequested(const QString& projectID);

private:
    void reload();

    duzudevi::ChatStore& m_chats;
    std::optional<QString> m_projectID;
    QPushButton* m_newChat;
    QListWidget* m_list;
};

} // namespace vosk
