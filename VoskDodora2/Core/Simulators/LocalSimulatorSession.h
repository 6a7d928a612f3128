#pragma once

#include "Core/Simulators/SimulatorPick.h"
#include "Core/Simulators/SimulatorSessionControls.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>

#include <optional>

namespace vosk {

// The simulator attached to a chat's run of its iOS app: what its screen
// shows and what may be done to the device, the runtime toolbar's buttons
// among it. Simulators need Xcode, which does not run on this computer, so
// none is ever attached here; the workspace's captures, erase and toolbar
// are built over this. Main thread.
class LocalSimulatorSession : public QObject, public SimulatorSessionControls {
    Q_OBJECT

public:
    using QObject::QObject;

    // The simulator the run uses.
    virtual SimulatorPick pick() const = 0;
    // The screen as it shows now, turned to the device's rotation; none
    // while the screen has no surface.
    virtual QCoro::Task<std::optional<QImage>> snapshot() = 0;
    // Erases the device, its apps and their data with them.
    virtual QCoro::Task<> erase() = 0;
};

} // namespace vosk
