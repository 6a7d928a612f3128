#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi::ChatGPTAuth {

// The one error of ChatGPT sign-in, tokens and refresh. Its message is shown
// to the person as it stands.
class AuthError : public UserFacingError {
public:
    enum class Kind { failed, notSignedIn, sessionExpired, cancelled, expired, stateMismatch };

    static AuthError failed(const QString& message);
    static AuthError notSignedIn();
    static AuthError sessionExpired();
    static AuthError cancelled();
    static AuthError expired();
    static AuthError stateMismatch();

    Kind kind() const { return m_kind; }

    // Same case, and for failed the same message.
    bool operator==(const AuthError& other) const;

private:
    AuthError(Kind kind, const QString& message, const QString& code);

    Kind m_kind;
};

} // namespace duzudevi::ChatGPTAuth
