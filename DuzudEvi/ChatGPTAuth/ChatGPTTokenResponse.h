#pragma once

#include <QString>
#include <optional>

namespace duzudevi::ChatGPTAuth {

// What the token endpoint answered to a code exchange or a refresh.
struct TokenResponse {
    std::optional<QString> idToken;
    QString accessToken;
    std::optional<QString> refreshToken;
    std::optional<double> expiresIn; // seconds

    bool operator==(const TokenResponse&) const = default;
};

} // namespace duzudevi::ChatGPTAuth
