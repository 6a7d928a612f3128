/*
 * Declares an immutable-by-interface error value for failures to find a display, made only through
 * factories so that kind, message and data agree.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <QStringList>

namespace riduzudidoduravavi {

// Failures of finding a simulator's display.
class SimulatorDisplayError : public duzudevi::UserFacingError {
public:
    enum class Kind { ambiguousActiveDisplays, screensNotReported, changed, transitioning, noActiveIntegratedDisplay };

    static SimulatorDisplayError ambiguousActiveDisplays(QStringList uniqueIDs);
    static SimulatorDisplayError screensNotReported(double withinSeconds);
    static SimulatorDisplayError changed();
    static SimulatorDisplayError transitioning();
    static SimulatorDisplayError noActiveIntegratedDisplay();

    Kind kind() const { return m_kind; }
    const QStringList& uniqueIDs() const { return m_uniqueIDs; }
    double seconds() const { return m_seconds; }
    const QString& errorDescription() const { return message(); }

    // The message is left out of the comparison because it is built from the kind and these two
    // values.
    bool operator==(const SimulatorDisplayError& other) const
    {
        return m_kind == other.m_kind && m_uniqueIDs == other.m_uniqueIDs && m_seconds == other.m_seconds;
    }

private:
    SimulatorDisplayError(Kind kind, QString description, QStringList uniqueIDs = {}, double seconds = 0);

    Kind m_kind;
    // Filled for ambiguousActiveDisplays only; empty for the other kinds.
    QStringList m_uniqueIDs;
    // The time limit of screensNotReported; 0 for the other kinds, so check the kind before
    // reading it.
    double m_seconds;
};

} // namespace riduzudidoduravavi
