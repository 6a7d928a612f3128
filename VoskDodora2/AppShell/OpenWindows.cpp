/*
 * Keeps the list of open windows in the user defaults between launches. saveCurrent gathers the
 * attached scenes and their present chats and hands them to save, and load turns the stored list
 * back into windows. Both directions use the same three keys, so a renamed key loses what was
 * stored before.
 */
#include "AppShell/OpenWindows.h"

#include "Core/Windows/WindowChats.h"
#include "AppShell/WindowScenes.h"
#include "Settings/UserDefaults.h"

#include <QSet>
#include <QVariantList>

namespace vosk::OpenWindows {
namespace {
const QString openWindowsKey = QStringLiteral("windows.open");
const QString sceneIDKey = QStringLiteral("sceneID");
const QString windowKey = QStringLiteral("window");
} // namespace

void save(const QList<Window>& windows)
{
    QVariantList stored;
    for (const Window& window : windows) {
        // The window key is left out when there is no chat, so load then decodes an empty map.
        QVariantMap entry{{sceneIDKey, window.sceneID}};
        if (window.chatWindow)
            entry.insert(windowKey, window.chatWindow->encoded());
        stored.append(entry);
    }
    duzudevi::UserDefaults::shared()->setValue(openWindowsKey, stored);
}

void saveCurrent()
{
    QList<Window> windows;
    const auto& openChats = WindowChats::shared().openChats();
    for (const QString& sceneID : WindowScenes::shared().sceneIDs()) {
        Window window{sceneID, std::nullopt};
        if (const auto chat = openChats.constFind(sceneID); chat != openChats.cend())
            window.chatWindow = ChatWindow{chat.value()};
        windows.append(window);
    }
    save(windows);
}

QList<Window> load()
{
    QList<Window> windows;
    QSet<QString> seen;
    const QVariantList stored = duzudevi::UserDefaults::shared()->value(openWindowsKey).toList();
    for (const QVariant& value : stored) {
        const QVariantMap entry = value.toMap();
        const QVariant sceneID = entry.value(sceneIDKey);
        // The type is checked because toString would also turn a number into an id. With stored
        // ids a, b, a the result is a, b: the first entry wins.
        if (sceneID.typeId() != QMetaType::QString || sceneID.toString().isEmpty() || seen.contains(sceneID.toString()))
            continue;
        seen.insert(sceneID.toString());
        windows.append({sceneID.toString(), ChatWindow::decoded(entry.value(windowKey).toMap())});
    }
    return windows;
}

} // namespace vosk::OpenWindows
