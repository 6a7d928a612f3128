/*
 * Builds and checks the property lists of an extension kind from two values set at construction:
 * the extension point and an optional principal class. Writing an Info.plist and checking one use
 * the same keys and values, so a change to one side has to be made on the other. A subclass joins
 * in through two hooks, one for extra entries and one for its own checks. The methods here change
 * neither value, so they can be called in any order.
 */
#include "Core/XcodeProjects/Extensions/ExtensionScaffold.h"

#include "Core/XcodeProjects/Entitlements.h"

namespace vosk {

namespace {

using duzudevi::PropertyList;

const QString extensionKey = QStringLiteral("NSExtension");
const QString pointKey = QStringLiteral("NSExtensionPointIdentifier");
const QString principalKey = QStringLiteral("NSExtensionPrincipalClass");

} // namespace

ExtensionScaffold::ExtensionScaffold(QString extensionPoint, std::optional<QString> principalClass)
    : m_extensionPoint(std::move(extensionPoint))
    , m_principalClass(std::move(principalClass))
{
}

QString ExtensionScaffold::sourceFileName(const QString&) const
{
    // Takes the part after the last dot, so "Module.ShareView" gives "ShareView.swift". This needs
    // a principal class; a kind without one has to override the method.
    return m_principalClass->section(u'.', -1) + QStringLiteral(".swift");
}

PropertyList::Dictionary ExtensionScaffold::infoPlist(const QString& displayName) const
{
    // The kind's entries come first, so the shared keys set below win over an extra entry of the
    // same name.
    PropertyList::Dictionary extension = extraExtensionEntries();
    extension.insert_or_assign(pointKey, m_extensionPoint);
    if (m_principalClass)
        extension.insert_or_assign(principalKey, *m_principalClass);
    return {
        {QStringLiteral("CFBundleDevelopmentRegion"), "$(DEVELOPMENT_LANGUAGE)"},
        {QStringLiteral("CFBundleDisplayName"), displayName},
        {QStringLiteral("CFBundleExecutable"), "$(EXECUTABLE_NAME)"},
        {QStringLiteral("CFBundleIdentifier"), "$(PRODUCT_BUNDLE_IDENTIFIER)"},
        {QStringLiteral("CFBundleInfoDictionaryVersion"), "6.0"},
        {QStringLiteral("CFBundleName"), displayName},
        {QStringLiteral("CFBundlePackageType"), "$(PRODUCT_BUNDLE_PACKAGE_TYPE)"},
        {QStringLiteral("CFBundleShortVersionString"), "$(MARKETING_VERSION)"},
        {QStringLiteral("CFBundleVersion"), "$(CURRENT_PROJECT_VERSION)"},
        {extensionKey, extension},
    };
}

QStringList ExtensionScaffold::validateInfoPlist(const PropertyList::Dictionary& plist) const
{
    const auto extension = plist.find(extensionKey);
    // Without the dictionary nothing inside it can be checked, so its own key is the only
    // violation returned.
    if (extension == plist.end() || !extension->second.dictionary())
        return {extensionKey};
    const PropertyList::Dictionary& entries = *extension->second.dictionary();
    QStringList violations;
    const auto point = entries.find(pointKey);
    if (point == entries.end() || !point->second.text() || *point->second.text() != m_extensionPoint)
        violations.append(pointKey);
    if (!m_principalClass) {
        if (entries.contains(principalKey))
            violations.append(principalKey);
        if (entries.contains(QStringLiteral("NSExtensionMainStoryboard")))
            violations.append(QStringLiteral("NSExtensionMainStoryboard"));
    } else if (!entries.contains(principalKey)) {
        // Only the presence of the class is checked, not its value, so a renamed principal class
        // still passes.
        violations.append(principalKey);
    }
    addOwnViolations(entries, violations);
    return violations;
}

PropertyList::Dictionary ExtensionScaffold::entitlements(const QString& bundleIdentifier) const
{
    return {{XcodeProjectManager::appGroupsKey,
             PropertyList::Array{PropertyList(XcodeProjectManager::managedAppGroupIdentifier(bundleIdentifier))}}};
}

} // namespace vosk
