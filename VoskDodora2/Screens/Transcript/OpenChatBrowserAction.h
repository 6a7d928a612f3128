#pragma once

#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

// Opens a chat's in-app browser. The screen that can show the browser beside
// a chat places one on the widget that holds the chat's transcript; rows
// inside find it there, as a value passed down the tree.
struct OpenChatBrowserAction {
    // The chat whose browser it opens.
    QString id;
    std::function<void()> open;

    // Equal by chat: a new action for the same chat counts as unchanged.
    bool operator==(const OpenChatBrowserAction& other) const { return id == other.id; }

    // Opens the chat's page of the shared browser sessions for the person.
    static OpenChatBrowserAction forChat(const QString& chatID);
    // Places the action on a container for everything inside it; none removes it.
    static void place(QWidget* container, const std::optional<OpenChatBrowserAction>& action);
    // The action placed nearest around the widget (the widget itself
    // included); none where no screen placed one.
    static std::optional<OpenChatBrowserAction> around(const QWidget* widget);
};

} // namespace vosk

Q_DECLARE_METATYPE(vosk::OpenChatBrowserAction)
