#pragma once

#include <QObject>

namespace vosk {

// The liquid of a bottle as the screens drive it: whether the bottle that
// draws it has taken it up, and whether it is held empty or starts empty.
// The bottle here stands still, so the liquid is always at rest; these
// flags decide only whether it is drawn full or empty. Main thread.
class NoltSloshMotion final : public QObject {
    Q_OBJECT

public:
    explicit NoltSloshMotion(QObject* parent = nullptr);

    // Set once a bottle has taken the motion up.
    bool isConfigured() const { return m_isConfigured; }
    // When set, the bottle that takes the motion up starts it empty and
    // clears the flag.
    bool startsEmpty() const { return m_startsEmpty; }
    void setStartsEmpty(bool startsEmpty);
    // When set, the liquid is drawn empty whatever the bottle's level.
    bool isHeldEmpty() const { return m_isHeldEmpty; }
    void setHeldEmpty(bool heldEmpty);
    bool isStarted() const { return m_isStarted; }

    // A bottle takes the motion up.
    void configure();
    // Empties the liquid and keeps it empty until released.
    void holdEmpty();
    // Lets the liquid fill again: at once when a bottle has taken the motion
    // up, else when one does.
    void releaseHeldEmpty();
    // Puts the liquid back to rest.
    void reset();
    // Starts the liquid's motion.
    void start();

signals:
    void changed();

private:
    bool m_isConfigured = false;
    bool m_startsEmpty = false;
    bool m_isHeldEmpty = false;
    bool m_isStarted = false;
};

} // namespace vosk
