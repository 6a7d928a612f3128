#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// A failure of the outside provider that runs the remote instances; its
// text is the case's prefix followed directly by the message.
class InstanceProviderError : public duzudevi::UserFacingError {
public:
    enum class Kind { createFailed, syncFailed, buildFailed, assetFailed };

    InstanceProviderError(Kind kind, const QString& message);

    Kind kind() const { return m_kind; }
    // Without the prefix.
    const QString& detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace vosk
