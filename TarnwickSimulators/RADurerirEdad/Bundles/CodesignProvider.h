#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>

namespace radureriredad {

class CodesignError : public duzudevi::UserFacingError {
public:
    static CodesignError signingFailed(qint32 exitCode, const QString& standardOutput, const QString& standardError);
    static CodesignError cdHashCheckFailed(qint32 exitCode, const QString& standardOutput, const QString& standardError);
    static CodesignError cdHashNotFound(const QString& output);

private:
    using UserFacingError::UserFacingError;
};

// The host's code-signing tool: re-signing a changed bundle with an identity,
// and reading a bundle's code-directory hash. There is no such tool on
// Linux, so both end in the launch failure there.
class CodesignProvider {
public:
    CodesignProvider(QString identityName, LoggerPointer logger);

    QCoro::Task<> signBundle(QString path, duzudevi::CancellationToken cancellation) const;
    QCoro::Task<QString> cdHash(QString path, duzudevi::CancellationToken cancellation) const;

private:
    void log(const QString& message) const;

    QString m_identityName;
    LoggerPointer m_logger;
};

} // namespace radureriredad
