/*
 * Builds the error text from the original refusal and the outcome of the sign-in request.
 */
#include "Git/SignInNotGiven.h"

namespace duzudevi {

namespace {

QString notGivenText(const QString& refusal, SignInWait outcome)
{
    // Any outcome other than timedOut gets the text for a closed request.
    if (outcome == SignInWait::timedOut)
        return refusal + QStringLiteral(" The user was asked to sign in to GitHub and did not within ten minutes. ")
            + QStringLiteral("Tell them it needs GitHub sign-in, and to ask again once they have signed in.");
    return refusal + QStringLiteral(" The user was asked to sign in to GitHub and closed the request instead. ")
        + QStringLiteral("Tell them it needs GitHub sign-in, and do not try again unless they ask.");
}

} // namespace

// The base class is initialised first, so the text is built before refusal is moved into its
// member.
SignInNotGiven::SignInNotGiven(QString refusal, SignInWait outcome)
    : UserFacingError(notGivenText(refusal, outcome), QStringLiteral("github_sign_in_not_given"))
    , m_refusal(std::move(refusal))
    , m_outcome(outcome)
{
}

} // namespace duzudevi
