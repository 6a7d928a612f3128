#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk {

// Why an operation on an Xcode project failed; its message is what the
// project tools show the model.
class XcodeProjectError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        packageAlreadyExists,
        packageNotFound,
        writeFailed,
        entitlementsNotFound,
        targetNotFound,
        extensionAlreadyExists,
        extensionNotFound,
        invalidBundleIdentifier,
        projectNotFound,
        noAppTargetsFound,
        infoPlistNotFound,
    };

    static XcodeProjectError packageAlreadyExists(const QString& product);
    static XcodeProjectError packageNotFound(const QString& product);
    // Every failure of reading or writing the project file or another file.
    static XcodeProjectError writeFailed(const QString& description);
    static XcodeProjectError entitlementsNotFound(const QString& path);
    static XcodeProjectError targetNotFound(const QString& name);
    static XcodeProjectError extensionAlreadyExists(const QString& name);
    static XcodeProjectError extensionNotFound(const QString& name);
    static XcodeProjectError invalidBundleIdentifier(const QString& identifier);
    static XcodeProjectError projectNotFound();
    static XcodeProjectError noAppTargetsFound();
    // The app's Info.plist is neither at its build setting's path nor generated.
    static XcodeProjectError infoPlistNotFound(const QString& path);

    Kind kind() const { return m_kind; }
    // What the case carries: a product, path, name or identifier.
    const QString& payload() const { return m_payload; }

private:
    XcodeProjectError(Kind kind, const QString& payload, const QString& message, const QString& code);

    Kind m_kind;
    QString m_payload;
};

} // namespace vosk
