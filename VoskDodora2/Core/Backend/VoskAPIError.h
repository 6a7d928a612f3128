#pragma once

#include "Foundation/UserFacingError.h"

#include <optional>

namespace vosk {

// A backend route that failed: with a status, for want of a session, or
// with an answer the app could not read.
class VoskAPIError : public duzudevi::UserFacingError {
public:
    enum class Kind { http, signedOut, invalidResponse };

    // The detail when it is not empty, else the generic sentence with the status.
    static VoskAPIError http(int status, const QString& detail);
    static VoskAPIError signedOut();
    static VoskAPIError invalidResponse();

    Kind kind() const { return m_kind; }
    // For http: the status.
    std::optional<int> status() const { return m_status; }

private:
    VoskAPIError(Kind kind, QString message, QString code);

    Kind m_kind;
    std::optional<int> m_status;
};

} // namespace vosk
