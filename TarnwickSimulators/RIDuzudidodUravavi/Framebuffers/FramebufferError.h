#pragma once

#include "Foundation/UserFacingError.h"

#include <optional>

namespace riduzudidoduravavi {

// Failures of finding a screen surface or registering with it.
class FramebufferError : public duzudevi::UserFacingError {
public:
    enum class Kind { mainScreenSurfaceNotFound, surfaceCallbackRegistrationFailed };

    static FramebufferError mainScreenSurfaceNotFound(QString description);
    // underlying: the printed form of the cause, none when there is none.
    static FramebufferError surfaceCallbackRegistrationFailed(std::optional<QString> underlying);

    Kind kind() const { return m_kind; }
    const QString& errorDescription() const { return message(); }

private:
    FramebufferError(Kind kind, QString description);

    Kind m_kind;
};

} // namespace riduzudidoduravavi
