#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

// Opens a link to one of a chat's files ("tarnwick://file?path=...") for
// that chat. A chat's screen places one on the widget that holds its
// transcript; every widget inside finds it there, as a value passed down
// the tree.
struct OpenChatFileAction {
    // The chat whose links it opens.
    QString id;
    std::function<void(const QUrl&)> open;

    // Equal by chat: a new action for the same chat counts as unchanged.
    bool operator==(const OpenChatFileAction& other) const { return id == other.id; }

    // Places the action on a container for everything inside it; none
    // removes it.
    static void place(QWidget* container, const std::optional<OpenChatFileAction>& action);
    // The action placed nearest around the widget (the widget itself
    // included); none outside a chat's transcript.
    static std::optional<OpenChatFileAction> around(const QWidget* widget);
};

} // namespace vosk

Q_DECLARE_METATYPE(vosk::OpenChatFileAction)
