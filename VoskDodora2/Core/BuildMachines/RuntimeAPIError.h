#pragma once

#include "Foundation/UserFacingError.h"

#include <optional>

namespace vosk {

// A failed request to the runtime service that hands out build machines
// and remote simulators.
class RuntimeAPIError : public duzudevi::UserFacingError {
public:
    enum class Kind { assetNotFound, http, notConfigured, signedOut, invalidResponse };

    static RuntimeAPIError assetNotFound(const QString& assetName);
    // The message when it is not empty, else the generic sentence with the status.
    static RuntimeAPIError http(int status, const QString& message);
    static RuntimeAPIError notConfigured();
    static RuntimeAPIError signedOut();
    static RuntimeAPIError invalidResponse();

    Kind kind() const { return m_kind; }
    // For http: the status.
    std::optional<int> status() const { return m_status; }

private:
    RuntimeAPIError(Kind kind, QString message, QString code);

    Kind m_kind;
    std::optional<int> m_status;
};

} // namespace vosk
