#pragma once

#include "Core/DeviceInstalls/DeviceInstallProject.h"
#include "Foundation/SharedOutcome.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <tuple>

namespace vosk {

// The server project a device install records its builds under: the stored
// one while the backend still knows it, else a new one that is then stored.
// Concurrent requests for one repository, identity and account share one
// resolution. Main thread.
class DeviceInstallProjects {
public:
    static DeviceInstallProjects& shared();

    // The project id; throws the store's, the backend's and the transport's failures.
    QCoro::Task<QString> serverProject(DeviceInstallProject project, QString accountID);

private:
    struct Key {
        QString owner;
        QString repository;
        QString identity;
        QString account;

        bool operator<(const Key& other) const
        {
            return std::tie(owner, repository, identity, account)
                < std::tie(other.owner, other.repository, other.identity, other.account);
        }
    };

    QCoro::Task<QString> resolveAndForget(Key key, DeviceInstallProject project, QString accountID);

    std::map<Key, std::shared_ptr<duzudevi::SharedOutcome<QString>>> m_pending;
};

} // namespace vosk
