#include "RADurerirEdad/Frameworks/WeakFrameworkError.h"

namespace radureriredad {

WeakFrameworkError WeakFrameworkError::missingRequiredClass(const QString& className, const QString& frameworkName)
{
    return {QStringLiteral("Missing %1 class from %2 framework").arg(className, frameworkName),
            QStringLiteral("missing_required_class")};
}

WeakFrameworkError WeakFrameworkError::rootUserForbidden(const QString& relativePath)
{
    return {relativePath + QStringLiteral(" cannot be loaded from the root user. Don't run this as root."),
            QStringLiteral("root_user_forbidden")};
}

WeakFrameworkError WeakFrameworkError::fileMissing(const QString& path)
{
    return {QStringLiteral("Attempting to load a file at path '%1', but it does not exist").arg(path),
            QStringLiteral("file_missing")};
}

WeakFrameworkError WeakFrameworkError::bundleLoadFailed(const QString& path)
{
    return {QStringLiteral("Failed to load the bundle for path ") + path, QStringLiteral("bundle_load_failed")};
}

WeakFrameworkError WeakFrameworkError::bundleUnavailable(const QString& className)
{
    return {QStringLiteral("Could not obtain Framework bundle for class named ") + className,
            QStringLiteral("bundle_unavailable")};
}

WeakFrameworkError WeakFrameworkError::loadedFromWrongDirectory(const QString& frameworkName, const QString& bundlePath,
                                                                const QString& basePath)
{
    return {QStringLiteral("Expected Framework %1 to be loaded for Developer Directory at path %2, but was loaded from %3")
                .arg(frameworkName, basePath, bundlePath),
            QStringLiteral("loaded_from_wrong_directory")};
}

BundleCodeLoadError::BundleCodeLoadError(const QString& path, const QString& reason)
    : UserFacingError(QStringLiteral("The bundle's code at %1 could not be loaded: %2").arg(path, reason),
                      QStringLiteral("bundle_code_load_failed"))
{
}

} // namespace radureriredad
