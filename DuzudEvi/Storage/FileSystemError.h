#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A file-system call that failed, with the system's own description of why
// ("File exists", "Permission denied") and the errno value for callers that
// branch on it.
class FileSystemError : public UserFacingError {
public:
    // operation is a short verb phrase ("move", "remove"); paths name the items involved.
    FileSystemError(const QString& operation, const QStringList& paths, int errorNumber);

    int errorNumber() const { return m_errorNumber; }
    // The system's text for errorNumber, without the operation and paths.
    QString systemDescription() const;

private:
    int m_errorNumber;
};

} // namespace duzudevi
