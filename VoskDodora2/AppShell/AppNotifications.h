#pragma once

#include <QObject>
#include <QString>

namespace vosk {

// The application's process-wide announcements: one signal per notification
// name, always emitted on the main thread.
class AppNotifications : public QObject {
    Q_OBJECT

public:
    static inline const QString voskAuthDidChangeName = QStringLiteral("Tarnwick.VoskAuthDidChange");

    static AppNotifications& shared();

    // Emits voskAuthDidChange on the main thread later, never at once. Any thread.
    void postVoskAuthDidChange();

signals:
    // "Tarnwick.VoskAuthDidChange": the backend session or the request to
    // sign in changed; observers read the current account again.
    void voskAuthDidChange();

private:
    AppNotifications();
};

} // namespace vosk
