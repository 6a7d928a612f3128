#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vosk {

// What the workspace of the chat on screen offers the menu bar.
struct ChatCommandActions {
    // Something the chat can run, as the menu shows it.
    struct RunTarget {
        QString id;
        QString title;
        std::function<void()> run;

        bool operator==(const RunTarget& other) const { return id == other.id && title == other.title; }
    };

    std::optional<QString> sceneID;
    QString chatID;
    QList<RunTarget> runTargets;
    bool canRun = false;
    // Pauses the chat's running agent; none when nothing can be paused.
    std::function<void()> pause;
    std::function<void()> showChat;
    std::function<void()> showFiles;
    // Shows or hides the runtime pane (browser or simulator).
    std::function<void()> toggleRuntime;
    QString runtimeTitle;

    // The optional actions count only by whether they are there; toggleRuntime not at all.
    bool operator==(const ChatCommandActions& other) const
    {
        return sceneID == other.sceneID && chatID == other.chatID && runTargets == other.runTargets
            && canRun == other.canRun && runtimeTitle == other.runtimeTitle && bool(pause) == bool(other.pause)
            && bool(showChat) == bool(other.showChat) && bool(showFiles) == bool(other.showFiles);
    }
};

} // namespace vosk
