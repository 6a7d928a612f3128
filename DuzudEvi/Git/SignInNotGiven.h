#pragma once

#include "Foundation/UserFacingError.h"
#include "Git/GitHubSignInWaiting.h"

namespace duzudevi {

// An operation needed a GitHub sign-in, the person was asked for one, and it
// did not come. Its text is the original failure followed by what happened to
// the request and whether the model should try again.
class SignInNotGiven : public UserFacingError {
public:
    // outcome is dismissed or timedOut.
    SignInNotGiven(QString refusal, SignInWait outcome);

    // The text of the failure that needed the sign-in.
    const QString& refusal() const { return m_refusal; }
    SignInWait outcome() const { return m_outcome; }

private:
    QString m_refusal;
    SignInWait m_outcome;
};

} // namespace duzudevi
