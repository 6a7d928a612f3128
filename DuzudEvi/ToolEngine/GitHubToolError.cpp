/*
 * Passes each refusal's sentence to UserFacingError with the word github_tool.
 */
#include "ToolEngine/GitHubToolError.h"

namespace duzudevi {

GitHubToolError::GitHubToolError(QString description)
    : UserFacingError(std::move(description), QStringLiteral("github_tool"))
{
}

} // namespace duzudevi
