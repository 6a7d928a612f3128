#include "RADurerirEdad/Containers/ProvisioningProfileContainer.h"

#include "RADurerirEdad/Containers/FileContainerError.h"
#include "RADurerirEdad/IO/PosixError.h"

#include <QFile>

#include <cerrno>

namespace radureriredad {

ProvisioningProfileContainer::ProvisioningProfileContainer(std::shared_ptr<ProvisioningProfileCommands> commands)
    : m_commands(std::move(commands))
{
}

QCoro::Task<> ProvisioningProfileContainer::copyFromHost(QString hostPath, QString)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        throw PosixError(ENOENT);
    co_await m_commands->install(file.readAll());
}

QCoro::Task<QString> ProvisioningProfileContainer::copyToHost(QString, QString)
{
    throw FileContainerError::unsupportedForProvisioningProfiles(QStringLiteral("copy(fromContainer:toHost:)"));
    co_return QString();
}

QCoro::Task<std::shared_ptr<FileContainerTailOperation>> ProvisioningProfileContainer::tail(QString, std::shared_ptr<DataConsumer>)
{
    throw FileContainerError::unsupportedForProvisioningProfiles(QStringLiteral("tail(_:to:)"));
    co_return std::shared_ptr<FileContainerTailOperation>();
}

QCoro::Task<> ProvisioningProfileContainer::createDirectory(QString)
{
    throw FileContainerError::unsupportedForProvisioningProfiles(QStringLiteral("createDirectory(_:)"));
    co_return;
}

QCoro::Task<> ProvisioningProfileContainer::move(QString, QString)
{
    throw FileContainerError::unsupportedForProvisioningProfiles(QStringLiteral("move(from:to:)"));
    co_return;
}

QCoro::Task<> ProvisioningProfileContainer::remove(QString containerPath)
{
    co_await m_commands->remove(std::move(containerPath));
}

QCoro::Task<QStringList> ProvisioningProfileContainer::contentsOfDirectory(QString)
{
    const QList<QVariantMap> profiles = co_await m_commands->all();
    QStringList uuids;
    for (const QVariantMap& profile : profiles) {
        const QVariant uuid = profile.value(QStringLiteral("UUID"));
        if (uuid.typeId() == QMetaType::QString)
            uuids.append(uuid.toString());
    }
    co_return uuids;
}

} // namespace radureriredad
