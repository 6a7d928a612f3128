#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

#include <exception>

namespace vosk {

// Why a new file or folder was not made; the message is what the failure alert shows.
class FolderAdditionError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        alreadyExists,
        invalidName,
    };

    static FolderAdditionError alreadyExists(const QString& name);
    static FolderAdditionError invalidName();

    Kind kind() const { return m_kind; }

private:
    FolderAdditionError(Kind kind, const QString& message);

    Kind m_kind;
};

// The name trimmed of white space and line breaks at both ends; throws
// invalidName when that is empty, "." or "..", or holds "/" or ":".
QString validatedName(const QString& name);

// The "reason" of a failure event: "already_exists", "invalid_name",
// "file_error" for a file-system error, else "other".
QString additionFailureReason(const std::exception& error);

} // namespace vosk
