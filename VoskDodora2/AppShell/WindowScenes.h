#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace vosk {

// The application's windows and their scene ids. A window gets its scene id
// when it is attached: the one it had before the last quit when it is
// reopened, else a new UUID; per-window state is keyed by it. A window leaves
// when it is destroyed, and with it the chat it showed. Main thread.
class WindowScenes : public QObject {
    Q_OBJECT

public:
    static WindowScenes& shared();

    // Attaches the top-level window and returns its scene id: the given one,
    // or a new UUID when none is given or it is taken by another window.
    QString attach(QWidget* window, std::optional<QString> sceneID = std::nullopt);

    std::optional<QString> sceneID(const QWidget* widget) const;
    QWidget* window(const QString& sceneID) const;
    // The scene ids of the attached windows, oldest first.
    QStringList sceneIDs() const;
    bool isSceneConnected(const QString& sceneID) const;
    // The window in front: the active window; else the first visible window;
    // else the first window. None without windows.
    std::optional<QString> frontSceneID() const;

signals:
    void sceneDisconnected(const QString& sceneID);

private:
    WindowScenes();

    struct Scene {
        QString id;
        // Valid while listed: a window leaves the list as it is destroyed.
        QWidget* window;
    };

    void detach(const QObject* window);

    std::vector<Scene> m_scenes;
};

} // namespace vosk
