#pragma once

#include "Integrations/Integration.h"
#include "Integrations/IntegrationState.h"

#include <QString>

#include <optional>

namespace vosk {

// What the sign-in bar above a chat's composer shows for its integration,
// worked out from the integration's state in the model and the bar's own
// progress. Pure; GUI thread.
struct IntegrationSignInBarState {
    enum class Action {
        // "Enter Key": the presenter opens the key sheet.
        enterKey,
        // "Sign In": the browser sign-in runs again.
        signIn,
    };

    // "<name> did not accept its key" or "<name> sign-in needed".
    QString text;
    Action action = Action::signIn;
    // The button's title; empty while the spinner stands in its place.
    QString buttonTitle;
    bool isButtonEnabled = true;
    bool showsSpinner = false;
    // The red line under the row, as it came.
    std::optional<QString> errorLine;

    bool operator==(const IntegrationSignInBarState&) const = default;

    // Key refused only for the keyRefused state; any other, none included,
    // is a sign-in needed.
    static IntegrationSignInBarState make(const duzudevi::Integration& integration,
                                          const std::optional<duzudevi::IntegrationState>& state, bool isSigningIn,
                                          const std::optional<QString>& errorMessage);
};

} // namespace vosk
