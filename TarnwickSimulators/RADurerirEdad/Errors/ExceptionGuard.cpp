#include "RADurerirEdad/Errors/ExceptionGuard.h"

namespace radureriredad {

GuardedException::GuardedException(const QString& reason, QString exceptionName)
    : UserFacingError(reason.isEmpty() ? QStringLiteral("Unknown exception") : reason, QStringLiteral("guarded_exception"))
    , m_exceptionName(std::move(exceptionName))
{
}

} // namespace radureriredad
