/*
 * Keeps a list of top-level windows paired with their scene ids, in the order they were attached.
 * Attaching adds an entry and ties it to the window's destroyed signal; that signal removes the
 * entry and announces the id, on which WindowChats drops the scene. Lookups walk the list, and any
 * widget inside a window stands for that window.
 */
#include "AppShell/WindowScenes.h"

#include "Core/Windows/WindowChats.h"

#include <QApplication>
#include <QUuid>

namespace vosk {

WindowScenes::WindowScenes()
{
    connect(this, &WindowScenes::sceneDisconnected, &WindowChats::shared(), &WindowChats::removeScene);
}

WindowScenes& WindowScenes::shared()
{
    static WindowScenes scenes;
    return scenes;
}

QString WindowScenes::attach(QWidget* window, std::optional<QString> sceneID)
{
    window = window->window();
    // Attaching a window twice keeps its first id, even when another is asked for, and adds no
    // second entry or connection.
    if (const auto known = this->sceneID(window))
        return *known;
    // If one window holds "A" and a second asks for "A", the second gets a fresh UUID, so an id
    // never names two listed windows.
    if (!sceneID || sceneID->isEmpty() || isSceneConnected(*sceneID))
        sceneID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_scenes.push_back({*sceneID, window});
    connect(window, &QObject::destroyed, this, &WindowScenes::detach);
    return *sceneID;
}

void WindowScenes::detach(const QObject* window)
{
    for (auto scene = m_scenes.begin(); scene != m_scenes.end(); ++scene) {
        // Only addresses are compared, since the window is already being destroyed and must not be
        // used as a widget.
        if (scene->window == window) {
            // Copied because erasing destroys the entry; the signal follows the erase, so
            // listeners already find the scene disconnected.
            const QString id = scene->id;
            m_scenes.erase(scene);
            emit sceneDisconnected(id);
            return;
        }
    }
}

std::optional<QString> WindowScenes::sceneID(const QWidget* widget) const
{
    if (!widget)
        return std::nullopt;
    const QWidget* window = widget->window();
    for (const Scene& scene : m_scenes)
        if (scene.window == window)
            return scene.id;
    return std::nullopt;
}

QWidget* WindowScenes::window(const QString& sceneID) const
{
    for (const Scene& scene : m_scenes)
        if (scene.id == sceneID)
            return scene.window;
    return nullptr;
}

QStringList WindowScenes::sceneIDs() const
{
    QStringList ids;
    for (const Scene& scene : m_scenes)
        ids.append(scene.id);
    return ids;
}

bool WindowScenes::isSceneConnected(const QString& sceneID) const
{
    return window(sceneID) != nullptr;
}

std::optional<QString> WindowScenes::frontSceneID() const
{
    // With no active window the pointer is null, which sceneID answers with none.
    if (const auto active = sceneID(QApplication::activeWindow()))
        return active;
    for (const Scene& scene : m_scenes)
        if (scene.window && scene.window->isVisible())
            return scene.id;
    if (m_scenes.empty())
        return std::nullopt;
    return m_scenes.front().id;
}

} // namespace vosk
