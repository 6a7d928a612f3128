#pragma once

#include "Foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <utility>

namespace simtest {

// Puts a CoreDevice version under the moved host root, so device-control requests can be built.
inline void installHostCoreDeviceVersion(const QString& hostRoot, const QString& version)
{
    const QString resources = hostRoot + QStringLiteral("/Library/Developer/PrivateFrameworks/CoreDevice.framework/Resources");
    QDir().mkpath(resources);
    QFile plist(resources + QStringLiteral("/Info.plist"));
    if (!plist.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const duzudevi::PropertyList::Dictionary info{{QStringLiteral("CFBundleVersion"), duzudevi::PropertyList(version)}};
    plist.write(duzudevi::PropertyList(info).xml());
}

inline void removeHostCoreDeviceVersion(const QString& hostRoot)
{
    QFile::remove(hostRoot + QStringLiteral("/Library/Developer/PrivateFrameworks/CoreDevice.framework/Resources/Info.plist"));
}

// A CoreDevice version for one test's length: a failed assertion that ends the
// test early must not leave it to the tests after it.
class ScopedHostCoreDeviceVersion {
public:
    ScopedHostCoreDeviceVersion(QString hostRoot, const QString& version)
        : m_hostRoot(std::move(hostRoot))
    {
        installHostCoreDeviceVersion(m_hostRoot, version);
    }
    ~ScopedHostCoreDeviceVersion() { removeHostCoreDeviceVersion(m_hostRoot); }
    ScopedHostCoreDeviceVersion(const ScopedHostCoreDeviceVersion&) = delete;
    ScopedHostCoreDeviceVersion& operator=(const ScopedHostCoreDeviceVersion&) = delete;

private:
    QString m_hostRoot;
};

} // namespace simtest
