/*
 * Keeps one settings value for the whole process, built on first use from the build's configured
 * address. Reads and writes copy the whole value under a mutex, so a reader never sees one half
 * replaced.
 */
#include "MCP/OAuth/MCPOAuthSettings.h"

#include <mutex>

namespace duzudevi::MCPOAuth {

namespace {

MCPOAuthSettings builtSettings()
{
    MCPOAuthSettings built;
    built.clientMetadataDocumentAddress = buildClientMetadataDocumentAddress();
    return built;
}

struct SharedSettings {
    std::mutex mutex;
    MCPOAuthSettings value = builtSettings();
};

SharedSettings& shared()
{
    // Initialised on the first call; the language makes that thread-safe, so the mutex exists
    // before anyone locks it.
    static SharedSettings sharedSettings;
    return sharedSettings;
}

} // namespace

std::optional<QString> buildClientMetadataDocumentAddress()
{
    const QString address = QStringLiteral(TARNWICK_MCP_OAUTH_CLIENT_METADATA_URL);
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

MCPOAuthSettings settings()
{
    std::scoped_lock lock(shared().mutex);
    return shared().value;
}

void setSettings(const MCPOAuthSettings& settings)
{
    std::scoped_lock lock(shared().mutex);
    shared().value = settings;
}

} // namespace duzudevi::MCPOAuth
