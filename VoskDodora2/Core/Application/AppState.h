#pragma once

#include <QObject>

namespace vosk {

// Whether the app is the one the person is using, and the moment it stops
// being so. The shared one follows the application's windows; tests make
// their own and flip it.
class AppState : public QObject {
    Q_OBJECT

public:
    explicit AppState(bool active = false, QObject* parent = nullptr);

    // Made on first use on the main thread, following QGuiApplication when there is one.
    static AppState& shared();

    bool isActive() const { return m_active; }
    // Going from active to not active is the app entering the background.
    void setActive(bool active);

signals:
    void didBecomeActive();
    void didEnterBackground();

private:
    bool m_active;
};

} // namespace vosk
