#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <map>

namespace duzudevi {

// Signs the requests of an integration that authenticates with headers: the
// header values stored in the keychain, read again for every request.
struct KeychainHeaderCredentials {
    QString integrationID;
    // As configured, case kept.
    QStringList names;

    // The headers to add to a request; never fails.
    QCoro::Task<std::map<QString, QString>> headers() const;
    // Nothing can be renewed: always false.
    QCoro::Task<bool> refresh() const;
};

} // namespace duzudevi
