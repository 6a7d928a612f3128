#pragma once

#include "Core/Application/ChatWindow.h"

#include <QList>
#include <QString>

#include <optional>

// The windows open at quit, so the next launch reopens them under the same
// scene ids and each finds its "windows.state" entry again. Stored under
// "windows.open" as a list of {"sceneID", "window"} maps, front to back.
namespace vosk::OpenWindows {

struct Window {
    QString sceneID;
    // What the window was opened for; none for a window without a chat.
    std::optional<ChatWindow> chatWindow;

    bool operator==(const Window&) const = default;
};

void save(const QList<Window>& windows);
// Saves the attached windows, each with the chat it shows now; for the quit.
void saveCurrent();
// The stored windows; entries that cannot be read are left out, and a
// scene id is reopened only once.
QList<Window> load();

} // namespace vosk::OpenWindows
