#pragma once

#include "Foundation/UserFacingError.h"

namespace radureriredad {

class CrashLogError : public duzudevi::UserFacingError {
public:
    static CrashLogError fileDoesNotExist(const QString& path);
    static CrashLogError fileNotReadable(const QString& path);
    static CrashLogError dataReadFailed(const QString& path);
    static CrashLogError fileEmpty(const QString& path);
    static CrashLogError stringExtractionFailed(const QString& path);
    static CrashLogError readFailed(const QString& path);
    static CrashLogError parseFailed(const QString& underlying);
    static CrashLogError missingField(const QString& field);
    // A name for a report that is not one path component.
    static CrashLogError invalidName(const QString& name);

private:
    using UserFacingError::UserFacingError;
};

} // namespace radureriredad
