#pragma once

#include "Foundation/UserFacingError.h"

#include <optional>

namespace vosk {

// The failures of the session and of its own backend requests (sign-in,
// refresh, revocation), each with the sentence the screens show.
class VoskAuthError : public duzudevi::UserFacingError {
public:
    enum class Kind { refused, http, notConfigured, signedOut, invalidResponse, sessionNotSaved, unlockCancelled };

    // The backend refused (403); the sentence is the backend's own.
    static VoskAuthError refused(const QString& message);
    static VoskAuthError http(int status, const std::optional<QString>& detail);
    static VoskAuthError notConfigured();
    static VoskAuthError signedOut();
    static VoskAuthError invalidResponse();
    // A sign-in the backend accepted but the keyring would not keep.
    static VoskAuthError sessionNotSaved();
    static VoskAuthError unlockCancelled();

    Kind kind() const { return m_kind; }
    // For http: the status.
    std::optional<int> status() const { return m_status; }

private:
    VoskAuthError(Kind kind, QString message, QString code);

    Kind m_kind;
    std::optional<int> m_status;
};

// "The Tarnwick backend failed (HTTP 500)." for an answer without a detail.
QString backendFailureSentence(int status);

} // namespace vosk
