#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QSequentialAnimationGroup;

namespace vosk {

// The welcome screen's timed steps after it appears: the liquid is let go
// once the bottle has faded in, and the sign-in panel comes some time after.
// Cancelling ends it at once with none of the later steps. Runs on Qt's
// animation clock, so a test's clock drives it. Main thread.
class WelcomeEntrySequence final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds bottleFadeIn{750};
    static constexpr std::chrono::milliseconds panelWait{1950};

    struct Steps {
        std::function<void()> releaseMotion;
        std::function<void()> revealPanel;
    };

    explicit WelcomeEntrySequence(Steps steps, QObject* parent = nullptr);

    // Starts over from the first wait.
    void start();
    void cancel();
    bool isRunning() const;

private:
    Steps m_steps;
    QSequentialAnimationGroup* m_waits;
};

} // namespace vosk
