#pragma once

#include <QString>

#include <optional>

namespace vosk {

// A saved credential that would let the window past the welcome screen but
// that the keyring keeps locked; the key is asked first.
enum class StuckCredential { none, key, chatGPT, voskSession };

// What the welcome screen offers about the keyring. While a credential is
// stuck the keyring is locked, and a sign-in would have to write into it and
// could replace the saved session: Unlock comes first, and the sign-in
// buttons wait for it.
struct WelcomeKeyringOffer {
    // The notice above Unlock; none when nothing is stuck.
    std::optional<QString> notice;
    bool showsUnlock = false;
    bool offersSignIn = true;

    static WelcomeKeyringOffer of(StuckCredential stuck);

    bool operator==(const WelcomeKeyringOffer&) const = default;
};

} // namespace vosk
