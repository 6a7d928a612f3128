#include "Core/Shell/SpawnError.h"

#include <cstring>

namespace vosk {

SpawnError::SpawnError(int code, const QString& executable)
    : duzudevi::UserFacingError(executable + " could not be started: " + QString::fromLocal8Bit(std::strerror(code)),
                                QStringLiteral("spawn_failed"))
    , m_code(code)
    , m_executable(executable)
{
}

} // namespace vosk
