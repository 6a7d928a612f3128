#pragma once

#include "Foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QString>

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

} // namespace simtest
