#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Json/JsonReader.h"

#include <QString>

#include <optional>

namespace vosk::VoskAuth {

// The backend's answer to a sign-in or a token refresh. Unknown keys are
// ignored; the account comes only with sign-in answers, as a rule.
struct TokenResponse {
    struct IntroCredits {
        std::optional<bool> claimed;
        bool operator==(const IntroCredits&) const = default;
    };

    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<qint64> expiresIn;
    std::optional<VoskAccount> user;
    std::optional<IntroCredits> introCredits;

    bool operator==(const TokenResponse&) const = default;

    static TokenResponse fromJson(const duzudevi::JsonObjectReader& json);
};

} // namespace vosk::VoskAuth
