/*
 * Builds the errors for a missing screen surface and a failed callback registration; both carry
 * the code framebuffer_failed, so kind() tells them apart.
 */
#include "RIDuzudidodUravavi/Framebuffers/FramebufferError.h"

namespace riduzudidoduravavi {

FramebufferError::FramebufferError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("framebuffer_failed"))
    , m_kind(kind)
{
}

FramebufferError FramebufferError::mainScreenSurfaceNotFound(QString description)
{
    return FramebufferError(Kind::mainScreenSurfaceNotFound, std::move(description));
}

FramebufferError FramebufferError::surfaceCallbackRegistrationFailed(std::optional<QString> underlying)
{
    // A cause "busy" gives "Failed to register framebuffer surface callbacks: busy"; without a
    // cause the text ends at "callbacks".
    QString description = QStringLiteral("Failed to register framebuffer surface callbacks");
    if (underlying)
        description += QStringLiteral(": ") + *underlying;
    return FramebufferError(Kind::surfaceCallbackRegistrationFailed, std::move(description));
}

} // namespace riduzudidoduravavi
