#pragma once

#include <QObject>

namespace vosk {

// Whether the person asked the desktop for less motion (GNOME's "enable
// animations" switched off): decorations then stand still and videos show a
// still frame. Follows the desktop's setting while the app runs.
class ReducedMotion final : public QObject {
    Q_OBJECT

public:
    // The setting of the person's desktop, watched for changes.
    static ReducedMotion& shared();

    bool isOn() const { return m_isOn; }
    // For screens tests and the desktop watcher.
    void setOn(bool on);

signals:
    void changed(bool isOn);

private:
    ReducedMotion();
    void followDesktop();

    bool m_isOn = false;
};

} // namespace vosk
