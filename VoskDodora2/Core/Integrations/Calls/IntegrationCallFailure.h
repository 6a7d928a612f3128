#pragma once

#include "Integrations/Integration.h"
#include "MCP/MCPError.h"

#include <QString>

#include <exception>
#include <optional>

namespace vosk::IntegrationTools {

// What an integration call's request threw, sorted the way the calls
// answer it: a cancellation, an MCP error, or anything else.
struct IntegrationCallFailure {
    enum class Kind { cancelled, mcp, other };

    Kind kind = Kind::other;
    // For mcp only.
    std::optional<duzudevi::MCPError> mcpError;
    // The failure's own sentence.
    QString description;
    // The analytics reason word and detail.
    QString reason;
    QString detail;

    // usesKeyHeaders: the integration signs its requests with key headers
    // (counts for MCP errors only).
    static IntegrationCallFailure of(std::exception_ptr failure, bool usesKeyHeaders);

    bool isToolListChange() const;
};

// An MCP server or web API whose requests carry header keys.
bool usesKeyHeaders(const duzudevi::Integration& integration);

} // namespace vosk::IntegrationTools
