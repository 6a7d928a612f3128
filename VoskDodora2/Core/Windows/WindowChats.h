#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace vosk {

// Which chat each open window shows now, by scene id; memory only. A window
// that goes away leaves it (the app shell's window list tells it). Main thread.
class WindowChats : public QObject {
    Q_OBJECT

public:
    static WindowChats& shared();

    const QHash<QString, QString>& openChats() const { return m_openChats; }
    // An empty chat id removes the window's entry.
    void setOpenChat(const QString& sceneID, const QString& chatID);
    void removeScene(const QString& sceneID);

private:
    WindowChats() = default;

    QHash<QString, QString> m_openChats;
};

} // namespace vosk
