#pragma once

#include "RADurerirEdad/Bundles/BundleDescriptor.h"

#include <optional>

namespace radureriredad {

enum class ApplicationInstallType { unknown, system, mac, user, userEnterprise, userDevelopment };

// The keys of an application information dictionary.
namespace ApplicationInstallInfoKey {
inline constexpr const char* applicationType = "ApplicationType";
inline constexpr const char* bundleIdentifier = "CFBundleIdentifier";
inline constexpr const char* bundleName = "CFBundleName";
inline constexpr const char* path = "Path";
inline constexpr const char* signerIdentity = "SignerIdentity";
} // namespace ApplicationInstallInfoKey

// An application installed on a target.
struct InstalledApplication {
    BundleDescriptor bundle;
    ApplicationInstallType installType = ApplicationInstallType::unknown;
    std::optional<QString> dataContainer;

    // From the install-type text (any letter case) and, for "user", the signer.
    static ApplicationInstallType installTypeFrom(const std::optional<QString>& installTypeString,
                                                  const std::optional<QString>& signerIdentity);
    static QString string(ApplicationInstallType installType);
    QString installTypeString() const { return string(installType); }
    QString description() const;

    bool operator==(const InstalledApplication&) const = default;
};

} // namespace radureriredad
