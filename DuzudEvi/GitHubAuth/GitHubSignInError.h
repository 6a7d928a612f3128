#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi::GitHubAuth {

// Why a GitHub sign-in did not complete. Its message is shown to the person
// as it stands.
class SignInError : public UserFacingError {
public:
    enum class Kind { failed, notConfigured, denied };

    static SignInError failed(const QString& message);
    // "GitHub sign-in is not set up in this build."
    static SignInError notConfigured();
    // "Access was not granted on GitHub."
    static SignInError denied();

    Kind kind() const { return m_kind; }

    // Same case, and for failed the same message.
    bool operator==(const SignInError& other) const;

private:
    SignInError(Kind kind, const QString& message, const QString& code);

    Kind m_kind;
};

} // namespace duzudevi::GitHubAuth
