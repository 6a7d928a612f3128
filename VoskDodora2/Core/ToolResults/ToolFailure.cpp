/*
 * Builds the error from its message and the fixed string tool_failure, the same for each instance.
 */
#include "Core/ToolResults/ToolFailure.h"

namespace vosk {

ToolFailure::ToolFailure(QString message)
    : UserFacingError(std::move(message), QStringLiteral("tool_failure"))
{
}

} // namespace vosk
