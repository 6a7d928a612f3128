#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace duzudevi {

struct Integration;

// Integration secrets (header values, OAuth tokens, client secrets) live
// only in the keychain, service "TarnwickIntegrations", one item per secret:
// "header.<id>.<header name in lower case>", "oauth.<id>" and
// "client-secret.<id>".
class IntegrationSecretStore {
public:
    static inline const QString service = QStringLiteral("TarnwickIntegrations");

    static QString headerAccount(const QString& integrationID, const QString& headerName);
    static QString oauthAccount(const QString& integrationID);
    static QString clientSecretAccount(const QString& integrationID);

    virtual ~IntegrationSecretStore() = default;

    // Each name, spelled as given, to its stored value; names without a
    // stored value are left out.
    virtual std::map<QString, QString> headerValues(const QString& integrationID, const QStringList& names) const = 0;
    // Deletes every secret of the integration; a missing item is no error.
    virtual void removeAll(const Integration& integration) const = 0;
    // Whether the keyring keeps any of them locked, so that a removal would
    // leave it behind; reads never prompt.
    virtual bool isAnyLocked(const Integration& integration) const = 0;

    // The app's one store, over the keychain.
    static const IntegrationSecretStore& shared();
};

} // namespace duzudevi
