#pragma once

#include "MCP/MCPCredentials.h"

#include <QString>
#include <QStringList>

namespace duzudevi {

// Signs the requests of an integration that authenticates with headers: the
// header values stored in the keychain, read again for every request, so a
// changed key counts from the next one. Nothing can be renewed.
class KeychainHeaderCredentials final : public MCPCredentials {
public:
    // names as configured, case kept.
    KeychainHeaderCredentials(QString integrationID, QStringList names);

    const QString& integrationID() const { return m_integrationID; }
    const QStringList& names() const { return m_names; }

    // Never fails: a header without a stored value is left out.
    QCoro::Task<MCPHeaderFields> headers() override;

private:
    QString m_integrationID;
    QStringList m_names;
};

} // namespace duzudevi
