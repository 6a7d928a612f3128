#pragma once

#include "Foundation/PropertyList.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vosk {

// What one kind of app extension starts with: its extension point, its one
// Swift source, its Info.plist and the check of an Info.plist against it.
class ExtensionScaffold {
public:
    ExtensionScaffold(QString extensionPoint, std::optional<QString> principalClass);
    virtual ~ExtensionScaffold() = default;

    const QString& extensionPointIdentifier() const { return m_extensionPoint; }
    virtual QString sourceFileName(const QString& targetName) const;
    virtual QString sourceText(const QString& targetName, const QString& bundleIdentifier) const = 0;
    duzudevi::PropertyList::Dictionary infoPlist(const QString& displayName) const;
    // The keys that make the Info.plist unfit for the kind, in a fixed order.
    QStringList validateInfoPlist(const duzudevi::PropertyList::Dictionary& plist) const;
    // The managed App Group of the identifier, the same for every kind.
    duzudevi::PropertyList::Dictionary entitlements(const QString& bundleIdentifier) const;

protected:
    // What the kind adds to "NSExtension" besides its point and principal class.
    virtual duzudevi::PropertyList::Dictionary extraExtensionEntries() const { return {}; }
    // The kind's own checks after the shared ones.
    virtual void addOwnViolations(const duzudevi::PropertyList::Dictionary&, QStringList&) const { }

private:
    QString m_extensionPoint;
    std::optional<QString> m_principalClass;
};

} // namespace vosk
