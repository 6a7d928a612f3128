#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace radureriredad {

class SymbolLookupError : public duzudevi::UserFacingError {
public:
    static SymbolLookupError symbolMissing(const QString& symbol);
    static SymbolLookupError executableUnavailable(const QString& bundlePath, const QString& reason);

private:
    using UserFacingError::UserFacingError;
};

// A framework bundle on disk: a folder with an Info.plist naming its shared
// object under "CFBundleExecutable".
namespace BundleCode {

// Whether the folder holds a readable Info.plist.
bool canOpen(const QString& bundlePath);
// Opens the bundle's shared object (RTLD_NOW | RTLD_LOCAL) and runs its
// entry point, which makes its classes known under the bundle's path.
// Throws BundleCodeLoadError with the dynamic loader's text.
void load(const QString& bundlePath);
// A handle to the code of a loaded bundle, opened with lazy binding.
// Throws SymbolLookupError.
void* dlopenExecutablePath(const QString& bundlePath);

} // namespace BundleCode

// The address of a C symbol in a loaded image; a missing one throws
// instead of handing back a null function.
void* symbolFromHandle(void* handle, const QString& symbol);
void* symbolFromHandleIfPresent(void* handle, const QString& symbol);

} // namespace radureriredad
