#pragma once

#include <QString>

#include <optional>

namespace vosk {

// What a provider's sign-in hands to the backend sign-in: the provider's
// identity token as received, with the e-mail and full name it gave, if any.
struct IdentityCredential {
    QString identityToken;
    std::optional<QString> email;
    std::optional<QString> name;

    bool operator==(const IdentityCredential&) const = default;
};

} // namespace vosk
