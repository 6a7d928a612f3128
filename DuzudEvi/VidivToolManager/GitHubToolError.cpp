/*
 * Hands the error's description on to the UserFacingError base class.
 */
#include "VidivToolManager/GitHubToolError.h"

namespace duzudevi {

GitHubToolError::GitHubToolError(QString description)
    : UserFacingError(std::move(description))
{
}

} // namespace duzudevi
