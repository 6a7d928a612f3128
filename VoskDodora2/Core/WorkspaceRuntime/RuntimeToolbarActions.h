#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace vosk {

class BrowserSessions;
class RuntimePresentation;
class SimulatorSessionControls;
class WorkspaceState;

// What the runtime's toolbar controls do in one workspace. The chat's
// simulator session and page are looked up at each tap: a control whose
// session or page has ended meanwhile does nothing. The closes wait out
// their closing animation and ignore taps meanwhile. Main thread.
class RuntimeToolbarActions final : public QObject {
    Q_OBJECT

public:
    struct Services {
        BrowserSessions* browsers;
        // The simulator session attached to the chat now, if any.
        std::function<SimulatorSessionControls*()> simulatorSession;
        // Runs done once a close's animation is logically complete.
        std::function<void(std::function<void()> done)> afterClosingAnimation;
    };

    RuntimeToolbarActions(WorkspaceState& state, RuntimePresentation& presentation, Services services,
                          QObject* parent = nullptr);

    SimulatorSessionControls* simulatorSession() const;
    bool isBrowserHeldByAgent() const;

    void closeSimulator();
    // Only while the simulator shows and no screenshot is being annotated.
    void pressHome();
    void rotate();
    void toggleAppearance();
    void shake();
    void pressLock();
    // The workspace asks before it erases.
    void askToErase();
    void enterFullScreen();

    // Over the chat: the browser goes away and its page stays.
    void backFromBrowser();
    // In the column: the page ends, unless the agent holds it.
    void closeBrowser();

private:
    QCoro::Task<> changeAppearance(bool dark);

    WorkspaceState& m_state;
    RuntimePresentation& m_presentation;
    Services m_services;
};

} // namespace vosk
