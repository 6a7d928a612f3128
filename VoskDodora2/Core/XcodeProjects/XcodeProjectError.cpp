/*
 * Builds the errors that Xcode project operations throw. Named factories fix the kind, the
 * sentence and the code together, so callers supply at most the one detail that varies. The
 * sentence and code go to the base class, while the kind and bare detail stay here for handlers
 * that branch on them, as failureText in XcodeProjectTools.cpp does.
 */
#include "Core/XcodeProjects/XcodeProjectError.h"

namespace vosk {

XcodeProjectError::XcodeProjectError(Kind kind, const QString& payload, const QString& message, const QString& code)
    : UserFacingError(message, code)
    , m_kind(kind)
    , m_payload(payload)
{
}

XcodeProjectError XcodeProjectError::packageAlreadyExists(const QString& product)
{
    // The braces call the private constructor by implicit conversion, so marking that constructor
    // explicit would stop these returns compiling.
    return {Kind::packageAlreadyExists, product, "Package '" + product + "' already exists in project",
            QStringLiteral("package_already_exists")};
}

XcodeProjectError XcodeProjectError::packageNotFound(const QString& product)
{
    return {Kind::packageNotFound, product, "Package '" + product + "' not found in project",
            QStringLiteral("package_not_found")};
}

XcodeProjectError XcodeProjectError::writeFailed(const QString& description)
{
    // The payload keeps the bare description and only the message gets the prefix: "disk full"
    // reads "Failed to save project: disk full". Passing in the message of another writeFailed
    // would repeat the prefix.
    return {Kind::writeFailed, description, "Failed to save project: " + description, QStringLiteral("write_failed")};
}

XcodeProjectError XcodeProjectError::entitlementsNotFound(const QString& path)
{
    return {Kind::entitlementsNotFound, path, "Entitlements file not found: " + path,
            QStringLiteral("entitlements_not_found")};
}

XcodeProjectError XcodeProjectError::targetNotFound(const QString& name)
{
    return {Kind::targetNotFound, name, "Target not found: " + name, QStringLiteral("target_not_found")};
}

XcodeProjectError XcodeProjectError::extensionAlreadyExists(const QString& name)
{
    return {Kind::extensionAlreadyExists, name, "App extension target '" + name + "' already exists",
            QStringLiteral("extension_already_exists")};
}

XcodeProjectError XcodeProjectError::extensionNotFound(const QString& name)
{
    return {Kind::extensionNotFound, name, "App extension target '" + name + "' not found",
            QStringLiteral("extension_not_found")};
}

XcodeProjectError XcodeProjectError::invalidBundleIdentifier(const QString& identifier)
{
    // failureText reads the identifier back from the payload to build its longer advice, so it
    // must stay undecorated here.
    return {Kind::invalidBundleIdentifier, identifier, "Invalid bundle identifier: " + identifier,
            QStringLiteral("invalid_bundle_identifier")};
}

XcodeProjectError XcodeProjectError::projectNotFound()
{
    // There is no detail to carry, so the payload is empty and the message is fixed.
    return {Kind::projectNotFound, QString(), QStringLiteral("No .xcodeproj found in project directory"),
            QStringLiteral("project_not_found")};
}

XcodeProjectError XcodeProjectError::noAppTargetsFound()
{
    return {Kind::noAppTargetsFound, QString(), QStringLiteral("No app targets found in project"),
            QStringLiteral("no_app_targets_found")};
}

XcodeProjectError XcodeProjectError::infoPlistNotFound(const QString& path)
{
    return {Kind::infoPlistNotFound, path, "Info.plist not found: " + path, QStringLiteral("info_plist_not_found")};
}

} // namespace vosk
