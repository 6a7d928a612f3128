#pragma once

#include "Integrations/IntegrationSecretStore.h"

namespace duzudevi {

// The integration secrets in the keychain, through KeychainManager. Never a
// plaintext fallback; values never reach a log.
class KeychainIntegrationSecretStore final : public IntegrationSecretStore {
public:
    std::map<QString, QString> headerValues(const QString& integrationID, const QStringList& names) const override;
    void removeAll(const Integration& integration) const override;
    bool isAnyLocked(const Integration& integration) const override;
};

} // namespace duzudevi
