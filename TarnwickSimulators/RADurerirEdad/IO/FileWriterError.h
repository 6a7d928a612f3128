#pragma once

#include "Foundation/UserFacingError.h"

namespace radureriredad {

class FileWriterError : public duzudevi::UserFacingError {
public:
    static FileWriterError openFailed(const QString& path, const QString& message)
    {
        return FileWriterError(QStringLiteral("A file handle for path ") + path
                                   + QStringLiteral(" could not be opened: ") + message,
                               QStringLiteral("open_failed"));
    }

private:
    using UserFacingError::UserFacingError;
};

// Opens a path for writing as every output of the service does: created 0644
// when missing, truncated, never through a symbolic link, not inherited.
// -1 and errno on failure.
int openForWriting(const QString& path);

} // namespace radureriredad
