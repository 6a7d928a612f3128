#pragma once

#include "Core/Integrations/Model/CustomMCPAuthentication.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// What the person entered (or accepted from an offer) to add a web API.
struct HTTPAPIRequest {
    // The API's base address as entered.
    std::optional<QUrl> baseURL;
    // Where its OpenAPI document is, as entered.
    std::optional<QUrl> documentURL;
    std::optional<QString> name;
    CustomMCPAuthentication authentication = CustomMCPAuthentication::automatic();

    bool operator==(const HTTPAPIRequest&) const = default;
};

} // namespace vosk
