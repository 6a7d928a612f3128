/*
 * Maps the stuck credential to a notice and two flags that the welcome screen applies to its
 * controls.
 */
#include "Screens/Welcome/WelcomeKeyringOffer.h"

#include <QCoreApplication>

namespace vosk {

namespace {

// Uses the welcome view's translation context, so these texts are looked up beside that screen's
// own.
QString tr(const char* text)
{
    return QCoreApplication::translate("vosk::WelcomeView", text);
}

} // namespace

WelcomeKeyringOffer WelcomeKeyringOffer::of(StuckCredential stuck)
{
    switch (stuck) {
    // Leaves the switch for the default offer: no notice, no Unlock, and sign-in allowed.
    case StuckCredential::none:
        break;
    case StuckCredential::key:
        return {tr("Your saved OpenAI key couldn't be read: the keyring is locked or refused it. "
                   "Unlock the keyring to go on."),
                true, false};
    case StuckCredential::chatGPT:
    case StuckCredential::voskSession:
        return {tr("Your saved sign-in couldn't be read: the keyring is locked. Unlock the keyring to go on."), true,
                false};
    }
    return {};
}

} // namespace vosk
