#pragma once

#include "Foundation/UserFacingError.h"

namespace radureriredad {

class WeakFrameworkError : public duzudevi::UserFacingError {
public:
    static WeakFrameworkError missingRequiredClass(const QString& className, const QString& frameworkName);
    static WeakFrameworkError rootUserForbidden(const QString& relativePath);
    static WeakFrameworkError fileMissing(const QString& path);
    static WeakFrameworkError bundleLoadFailed(const QString& path);
    static WeakFrameworkError bundleUnavailable(const QString& className);
    static WeakFrameworkError loadedFromWrongDirectory(const QString& frameworkName, const QString& bundlePath,
                                                       const QString& basePath);

private:
    using UserFacingError::UserFacingError;
};

// What the dynamic loader reported when a bundle's code would not load.
class BundleCodeLoadError : public duzudevi::UserFacingError {
public:
    BundleCodeLoadError(const QString& path, const QString& reason);
};

} // namespace radureriredad
