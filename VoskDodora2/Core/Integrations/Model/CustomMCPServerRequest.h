#pragma once

#include "Core/Integrations/Model/CustomMCPAuthentication.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// What the person entered to add a remote MCP server.
struct CustomMCPServerRequest {
    // As entered; checked by IntegrationsModel::normalizedAddress.
    QUrl url;
    // The display name entered; blank counts as none.
    std::optional<QString> name;
    CustomMCPAuthentication authentication = CustomMCPAuthentication::automatic();

    bool operator==(const CustomMCPServerRequest&) const = default;
};

} // namespace vosk
