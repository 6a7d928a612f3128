/*
 * Passes the caller's sentence to the base class beside a fixed string.
 */
#include "ToolEngine/ToolRepositoryError.h"

namespace duzudevi {

ToolRepositoryError::ToolRepositoryError(QString description)
    : UserFacingError(std::move(description), QStringLiteral("tool_repository"))
{
}

} // namespace duzudevi
