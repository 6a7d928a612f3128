#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vosk {

// What the runtime's toolbar asks of the simulator session attached to a
// chat. No local simulator runs on this computer, so the application has
// none to give; the toolbar's simulator controls stay disabled until one is.
class SimulatorSessionControls {
public:
    virtual ~SimulatorSessionControls() = default;

    // Presses a hardware button: "home" or "lock". Nothing waits for it.
    virtual void press(const QString& button) = 0;
    virtual void shake() = 0;
    // A quarter turn; an error text when the simulator could not turn.
    virtual QCoro::Task<std::optional<QString>> rotate() = 0;
    virtual bool isDark() const = 0;
    virtual QCoro::Task<> setDark(bool dark) = 0;
};

} // namespace vosk
