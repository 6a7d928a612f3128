#pragma once

#include "RADurerirEdad/Binaries/BinaryDescriptor.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>
#include <optional>

namespace radureriredad {

class CodesignProvider;

class BundleDescriptorError : public duzudevi::UserFacingError {
public:
    static BundleDescriptorError binaryPathUnavailable(const QString& bundlePath);
    static BundleDescriptorError bundleLoadFailed(const QString& path);
    static BundleDescriptorError bundleIdentifierUnavailable(const QString& name, const QString& path);
    static BundleDescriptorError noApplicationInIPA(const QStringList& presentFiles);
    static BundleDescriptorError multipleApplicationsInIPA(qsizetype count, const QStringList& found);

private:
    using UserFacingError::UserFacingError;
};

// An application or other bundle on disk, from its Info.plist: at the
// bundle's root (iOS) or in "Contents" with the executable in
// "Contents/MacOS" (macOS). A plist that is missing or unreadable reads as
// empty, as the platform's bundles do.
struct BundleDescriptor {
    QString name;
    QString identifier;
    QString path;
    std::optional<BinaryDescriptor> binary;

    // Throws BundleDescriptorError or the executable's BinaryDescriptorError.
    static BundleDescriptor read(const QString& path, bool fallbackIdentifier);
    // The one application inside an unpacked folder (an IPA's contents).
    static BundleDescriptor findAppPath(const QString& folder, const LoggerPointer& logger);
    static bool isApplication(const QString& path);

    // Points run paths into another Xcode's developer folder at the selected
    // one with install_name_tool, then signs the bundle again.
    QCoro::Task<> updatePathsForRelocation(const CodesignProvider* codesign, QString selectedDeveloperDirectory,
                                           LoggerPointer logger, duzudevi::CancellationToken cancellation) const;

    // "Name: <name> | ID: <identifier>"
    QString description() const;

    bool operator==(const BundleDescriptor&) const = default;
};

// The replacements relocation makes: old run path to new, for each run path
// into the developer folder of an Xcode application under /Applications.
std::vector<std::pair<QString, QString>> relocatedRunPaths(const QStringList& runPaths, const QString& selectedDeveloperDirectory);

} // namespace radureriredad
