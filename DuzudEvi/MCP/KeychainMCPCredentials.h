#pragma once

#include "Integrations/KeychainHeaderCredentials.h"
#include "MCP/MCPCredentials.h"

namespace duzudevi {

// Signs requests with the header values the keychain keeps for an
// integration; nothing can be renewed.
class KeychainMCPCredentials final : public MCPCredentials {
public:
    explicit KeychainMCPCredentials(KeychainHeaderCredentials stored);

    const KeychainHeaderCredentials& stored() const { return m_stored; }
    QCoro::Task<MCPHeaderFields> headers() override;

private:
    KeychainHeaderCredentials m_stored;
};

} // namespace duzudevi
