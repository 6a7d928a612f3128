#include "RADurerirEdad/Targets/InstalledApplication.h"

namespace radureriredad {

ApplicationInstallType InstalledApplication::installTypeFrom(const std::optional<QString>& installTypeString,
                                                             const std::optional<QString>& signerIdentity)
{
    if (!installTypeString)
        return ApplicationInstallType::unknown;
    const QString type = installTypeString->toLower();
    if (type == QStringLiteral("system"))
        return ApplicationInstallType::system;
    if (type == QStringLiteral("mac"))
        return ApplicationInstallType::mac;
    if (type != QStringLiteral("user"))
        return ApplicationInstallType::unknown;
    if (signerIdentity && signerIdentity->contains(QStringLiteral("iPhone Distribution")))
        return ApplicationInstallType::userEnterprise;
    if (signerIdentity
        && (signerIdentity->contains(QStringLiteral("iPhone Developer")) || signerIdentity->contains(QStringLiteral("Apple Development"))))
        return ApplicationInstallType::userDevelopment;
    return ApplicationInstallType::user;
}

QString InstalledApplication::string(ApplicationInstallType installType)
{
    switch (installType) {
    case ApplicationInstallType::unknown:
        return QStringLiteral("unknown");
    case ApplicationInstallType::system:
        return QStringLiteral("system");
    case ApplicationInstallType::mac:
        return QStringLiteral("mac");
    case ApplicationInstallType::user:
        return QStringLiteral("user");
    case ApplicationInstallType::userEnterprise:
        return QStringLiteral("user_enterprise");
    case ApplicationInstallType::userDevelopment:
        return QStringLiteral("user_development");
    }
    return QStringLiteral("unknown");
}

QString InstalledApplication::description() const
{
    return QStringLiteral("Bundle ") + bundle.description() + QStringLiteral(" | Install Type ") + installTypeString()
        + QStringLiteral(" | Container ") + dataContainer.value_or(QStringLiteral("nil"));
}

} // namespace radureriredad
