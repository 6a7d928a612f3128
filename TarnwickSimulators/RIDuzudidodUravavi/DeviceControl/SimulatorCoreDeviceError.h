#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// The failures of device-control exchanges with services inside a simulator.
class SimulatorCoreDeviceError : public duzudevi::UserFacingError {
public:
    enum class Kind { unsupported, unavailable, malformed, timedOut };

    static SimulatorCoreDeviceError unsupported(QString text);
    static SimulatorCoreDeviceError unavailable(QString text);
    static SimulatorCoreDeviceError malformed(QString text);
    static SimulatorCoreDeviceError timedOut();

    Kind kind() const { return m_kind; }
    // What the case carries (empty for timedOut).
    const QString& text() const { return m_text; }
    // The user-facing sentence.
    const QString& errorDescription() const { return message(); }

    bool operator==(const SimulatorCoreDeviceError& other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    SimulatorCoreDeviceError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
};

} // namespace riduzudidoduravavi
