#include "RADurerirEdad/IO/PosixError.h"

#include <cstring>

namespace radureriredad {

PosixError::PosixError(int code)
    : UserFacingError(QString::fromLocal8Bit(std::strerror(code)), QStringLiteral("posix_error"))
    , m_code(code)
{
}

} // namespace radureriredad
