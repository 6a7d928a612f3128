#include "RADurerirEdad/Frameworks/BundleInfoPlist.h"

#include "Foundation/PropertyList.h"

#include <QFile>
#include <QFileInfo>

namespace radureriredad {

std::optional<QString> bundleInfoPlistPath(const QString& bundlePath)
{
    for (const QString& candidate : {bundlePath + QStringLiteral("/Resources/Info.plist"), bundlePath + QStringLiteral("/Info.plist")}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> bundleInfoText(const QString& bundlePath, const QString& key)
{
    const std::optional<QString> infoPlist = bundleInfoPlistPath(bundlePath);
    if (!infoPlist)
        return std::nullopt;
    QFile file(*infoPlist);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<duzudevi::PropertyList> properties = duzudevi::PropertyList::read(file.readAll());
    return properties ? properties->textMember(key) : std::nullopt;
}

} // namespace radureriredad
