#pragma once

#include <QObject>

class QWindow;

namespace vosk {

// The desktop's counterpart of an app going to the background: every window
// of the app is minimised or hidden. A plain loss of focus does not count,
// so that clicking another app ends nothing. Main thread only.
class EveryWindowMinimised final : public QObject {
    Q_OBJECT

public:
    // Watches the application's top-level windows from now on.
    explicit EveryWindowMinimised(QObject* parent = nullptr);

    // Made on first use; follows QGuiApplication when there is one.
    static EveryWindowMinimised& shared();

    // Whether some window of the list is minimised and none shows: windows
    // that are merely hidden (closed ones, popups) count neither way.
    static bool holdsFor(const QList<QWindow*>& windows);

    bool isInBackground() const { return m_isInBackground; }

signals:
    // Once each time the last window showing goes down.
    void didEnterBackground();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    bool m_isInBackground = false;
};

} // namespace vosk
