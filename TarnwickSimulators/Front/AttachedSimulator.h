#pragma once

#include "Front/SimulatorInput.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferAttachment.h"
#include "RIDuzudidodUravavi/Framebuffers/IOSurface.h"
#include "RIDuzudidodUravavi/HID/Session/SimulatorHIDSession.h"

#include "RADurerirEdad/Async/AsyncChannel.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace riduzudidoduravavi {
class Simulator;
} // namespace riduzudidoduravavi

namespace tarnwicksimulators {

// One simulator the app attached: its screen surface, its HID session and
// the screen's size in points. Three loops run while it is attached: input
// to HID events, framebuffer events and display configurations to the
// app's callbacks. Lives on the service's thread.
class AttachedSimulator : public std::enable_shared_from_this<AttachedSimulator> {
public:
    struct Callbacks {
        std::function<void(const riduzudidoduravavi::IOSurface& surfaceOrNull)> surfaceChanged;
        // Rotation name ("rot0" ...), width and height in points.
        std::function<void(const QString& rotation, double width, double height)> screenChanged;
        std::function<void(const QString& reason)> ended;
    };

    // Finds the device in the set of the folder, connects to its active
    // display's framebuffer and opens its HID session. Sends the first
    // screen report before it returns, when the screen's geometry is known.
    static QCoro::Task<std::shared_ptr<AttachedSimulator>> attach(QString udid, QString deviceSetPath, Callbacks callbacks,
                                                                  duzudevi::CancellationToken cancellation);

    ~AttachedSimulator();

    // Queued in order; dropped once closed.
    void enqueue(SimulatorInput input) const { m_inputs.send(std::move(input)); }
    // None on success, else the text for the app.
    QCoro::Task<std::optional<QString>> rotate(QString orientationName);
    // A failed shake is not reported.
    QCoro::Task<> shake();
    // Ends the input, the framebuffer attachment and the loops, lifts a touch
    // still held down and closes the HID session.
    QCoro::Task<> close();

    const riduzudidoduravavi::IOSurface& surface() const { return m_surface; }
    QSizeF pointSize() const { return m_pointSize; }

    // Made only by attach.
    AttachedSimulator(std::shared_ptr<riduzudidoduravavi::Simulator> simulator, radureriredad::LoggerPointer logger,
                      std::unique_ptr<riduzudidoduravavi::FramebufferAttachment> attachment,
                      riduzudidoduravavi::SimulatorHIDSession session, QSizeF pointSize);

private:
    void start(Callbacks callbacks);
    // Keeps the size of a configuration's active geometry and tells the app; skips one without.
    static void reportScreen(const std::weak_ptr<AttachedSimulator>& weakSelf, const riduzudidoduravavi::SimulatorDisplayConfiguration& configuration,
                             const Callbacks& callbacks);
    QCoro::Task<> deliver(SimulatorInput input);
    // Sends one event; a failure is logged, not thrown.
    QCoro::Task<> send(riduzudidoduravavi::SimulatorHIDEvent event, duzudevi::CancellationToken cancellation);
    // Remembers the lift of a touch that went down, forgets it when the touch goes up.
    void noteHeldTouch(const riduzudidoduravavi::SimulatorHIDEvent& event);
    void forgetTouchLiftedBy(const riduzudidoduravavi::SimulatorHIDEvent& failedEvent);

    static QCoro::Task<> inputLoop(std::weak_ptr<AttachedSimulator> weakSelf, radureriredad::AsyncChannel<SimulatorInput> inputs,
                                   duzudevi::CancellationToken stop);
    static QCoro::Task<> framebufferEventLoop(std::weak_ptr<AttachedSimulator> weakSelf,
                                              radureriredad::AsyncChannel<riduzudidoduravavi::FramebufferEvent> events,
                                              Callbacks callbacks, duzudevi::CancellationToken stop);
    static QCoro::Task<> configurationLoop(std::weak_ptr<AttachedSimulator> weakSelf,
                                           radureriredad::AsyncChannel<riduzudidoduravavi::SimulatorDisplayConfiguration> configurations,
                                           Callbacks callbacks, duzudevi::CancellationToken stop);

    std::shared_ptr<riduzudidoduravavi::Simulator> m_simulator;
    radureriredad::LoggerPointer m_logger;
    std::unique_ptr<riduzudidoduravavi::FramebufferAttachment> m_attachment;
    riduzudidoduravavi::SimulatorHIDSession m_session;
    // The up event of a touch the simulator still holds down.
    std::optional<riduzudidoduravavi::SimulatorHIDEvent> m_heldTouch;
    radureriredad::AsyncChannel<SimulatorInput> m_inputs;
    // Cancels the three loops.
    duzudevi::CancellationToken m_tasks;
    riduzudidoduravavi::IOSurface m_surface;
    QSizeF m_pointSize;
};

} // namespace tarnwicksimulators
