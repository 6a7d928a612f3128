/*
 * Hands the refusal text to UserFacingError, always paired with "git_tool_input".
 */
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

GitToolInputError::GitToolInputError(QString description)
    : UserFacingError(std::move(description), QStringLiteral("git_tool_input"))
{
}

} // namespace duzudevi
