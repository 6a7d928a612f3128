/*
 * Declares the exception type that guest bridge failures share, so a caller can catch one class
 * and branch on kind(). The constructor is private: the named factories make the instances, which
 * keeps kind and wording matched.
 */
#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTraversal.h"

#include "Foundation/UserFacingError.h"

#include <optional>

namespace riduzudidoduravavi {

// A failure of the accessibility bridge to the devuraze guest inside a simulator.
class DEVurazeError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        readerUnavailable,
        frontmostUnresolved,
        applicationUnavailable,
        applicationNotResponding,
        assertionFailed,
        socketPathTooLong,
        guestDiedBeforeBinding,
        // The general kind. It also covers an unreachable socket, an unparseable or mismatched
        // answer, and guest failures that have no kind of their own here.
        guestFailure,
        guestNotAnswering,
        bridgeUnavailable,
    };

    static DEVurazeError readerUnavailable(const QString& message);
    static DEVurazeError frontmostUnresolved(simulatorbridgeprotocol::BridgeAXFrontmostMethod method, const QString& reason);
    // Without a pid the message speaks of the application "at that point".
    static DEVurazeError applicationUnavailable(std::optional<qint32> pid);
    static DEVurazeError applicationNotResponding(std::optional<qint32> pid);
    static DEVurazeError assertionFailed(const QString& message);
    // The path's length is counted in UTF-8 bytes, as the socket address holds it.
    static DEVurazeError socketPathTooLong(const QString& path, qint64 limit);
    // Either ending may be absent; a signal other than 0 takes precedence over the exit code.
    static DEVurazeError guestDiedBeforeBinding(qint32 pid, std::optional<qint64> signal, std::optional<qint64> exitCode,
                                                const QString& path);
    static DEVurazeError guestFailure(const QString& message);
    static DEVurazeError guestNotAnswering(double after);
    static DEVurazeError bridgeUnavailable();

    Kind kind() const { return m_kind; }

private:
    DEVurazeError(Kind kind, const QString& message);

    Kind m_kind;
};

} // namespace riduzudidoduravavi
