#pragma once

#include <QString>
#include <QtGlobal>

namespace radureriredad {

// How a process ended. `unknown` is a status that could not be collected (a
// failed waitpid): no exit policy accepts it, so a lost status never reads
// as success.
struct TerminationStatus {
    enum class Kind { exited, signalled, unknown };

    Kind kind = Kind::exited;
    qint32 value = 0;

    static TerminationStatus exited(qint32 code) { return {Kind::exited, code}; }
    static TerminationStatus signalled(qint32 signal) { return {Kind::signalled, signal}; }
    static TerminationStatus unknown() { return {Kind::unknown, 0}; }
    // A raw wait status: low seven bits neither 0 nor 127 give the signal,
    // otherwise bits 8-15 are the exit code.
    static TerminationStatus fromStatLoc(qint32 statLoc);

    bool operator==(const TerminationStatus&) const = default;
};

} // namespace radureriredad
