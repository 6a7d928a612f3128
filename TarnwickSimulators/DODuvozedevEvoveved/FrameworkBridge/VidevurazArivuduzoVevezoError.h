#pragma once

#include "Foundation/UserFacingError.h"

namespace dodbridge {

// The failures of the in-simulator guest tool.
class VidevurazArivuduzoVevezoError : public duzudevi::UserFacingError {
public:
    enum class Kind { commandFailed, transportFailed, binaryMissing };

    // An empty output reads "no output".
    static VidevurazArivuduzoVevezoError commandFailed(const QString& command, qint32 exitCode, const QString& output);
    static VidevurazArivuduzoVevezoError transportFailed(const QString& command, const QString& reason);
    static VidevurazArivuduzoVevezoError binaryMissing();

    Kind kind() const { return m_kind; }

private:
    VidevurazArivuduzoVevezoError(Kind kind, QString description);
    Kind m_kind;
};

} // namespace dodbridge
