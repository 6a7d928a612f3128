#pragma once

#include "MCP/OAuth/MCPOAuthSettings.h"

namespace testsupport {

// Makes settings the MCP OAuth settings while it lives, then restores the
// ones that were there before.
class ScopedMCPOAuthSettings {
public:
    explicit ScopedMCPOAuthSettings(const duzudevi::MCPOAuthSettings& settings)
        : m_previous(duzudevi::MCPOAuth::settings())
    {
        duzudevi::MCPOAuth::setSettings(settings);
    }
    ~ScopedMCPOAuthSettings() { duzudevi::MCPOAuth::setSettings(m_previous); }
    ScopedMCPOAuthSettings(const ScopedMCPOAuthSettings&) = delete;
    ScopedMCPOAuthSettings& operator=(const ScopedMCPOAuthSettings&) = delete;

private:
    duzudevi::MCPOAuthSettings m_previous;
};

} // namespace testsupport
