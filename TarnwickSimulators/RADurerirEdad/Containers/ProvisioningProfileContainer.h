#pragma once

#include "RADurerirEdad/Containers/AsyncFileContainer.h"

#include <QVariantMap>

namespace radureriredad {

// Installed provisioning profiles of a target. No type of the service
// implements it; a target that has profiles does.
class ProvisioningProfileCommands {
public:
    virtual ~ProvisioningProfileCommands() = default;
    virtual QCoro::Task<QList<QVariantMap>> all() = 0;
    virtual QCoro::Task<QVariantMap> remove(QString uuid) = 0;
    virtual QCoro::Task<QVariantMap> install(QByteArray profile) = 0;
};

// File operations mapped onto profile commands: copying in installs,
// removing removes by UUID, listing lists the UUIDs; the rest is refused.
class ProvisioningProfileContainer final : public AsyncFileContainer {
public:
    explicit ProvisioningProfileContainer(std::shared_ptr<ProvisioningProfileCommands> commands);

    QCoro::Task<> copyFromHost(QString hostPath, QString containerPath) override;
    QCoro::Task<QString> copyToHost(QString containerPath, QString hostPath) override;
    QCoro::Task<std::shared_ptr<FileContainerTailOperation>> tail(QString containerPath,
                                                                  std::shared_ptr<DataConsumer> consumer) override;
    QCoro::Task<> createDirectory(QString containerPath) override;
    QCoro::Task<> move(QString from, QString to) override;
    QCoro::Task<> remove(QString containerPath) override;
    QCoro::Task<QStringList> contentsOfDirectory(QString containerPath) override;

private:
    std::shared_ptr<ProvisioningProfileCommands> m_commands;
};

} // namespace radureriredad
