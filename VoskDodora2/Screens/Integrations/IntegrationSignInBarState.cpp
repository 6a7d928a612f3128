/*
 * Turns an integration, its state and the bar's progress into the values the bar shows, keeping
 * nothing between calls. A refused key is decided first; whatever is left becomes a sign-in
 * needed.
 */
#include "Screens/Integrations/IntegrationSignInBarState.h"

#include <QCoreApplication>

namespace vosk {
namespace {

QString signInBarText(const char* text)
{
    return QCoreApplication::translate("IntegrationSignInBar", text);
}

} // namespace

IntegrationSignInBarState IntegrationSignInBarState::make(const duzudevi::Integration& integration,
                                                          const std::optional<duzudevi::IntegrationState>& state,
                                                          bool isSigningIn, const std::optional<QString>& errorMessage)
{
    IntegrationSignInBarState shown;
    // Returns before the progress is looked at, so a refused key shows no spinner and no error
    // line, even when isSigningIn is true or an error message was passed.
    if (state && state->kind == duzudevi::IntegrationState::Kind::keyRefused) {
        shown.text = signInBarText("%1 did not accept its key").arg(integration.name);
        shown.action = Action::enterKey;
        shown.buttonTitle = signInBarText("Enter Key");
        return shown;
    }
    shown.text = signInBarText("%1 sign-in needed").arg(integration.name);
    shown.action = Action::signIn;
    shown.showsSpinner = isSigningIn;
    shown.isButtonEnabled = !isSigningIn;
    shown.buttonTitle = isSigningIn ? QString() : signInBarText("Sign In");
    shown.errorLine = errorMessage;
    return shown;
}

} // namespace vosk
