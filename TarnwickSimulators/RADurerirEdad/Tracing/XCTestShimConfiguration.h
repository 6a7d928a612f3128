#pragma once

#include "RADurerirEdad/Subprocess/Subprocess.h"

#include "Foundation/UserFacingError.h"

#include <QCoroTask>

namespace radureriredad {

class XCTestShimError : public duzudevi::UserFacingError {
public:
    enum class Kind { shimMissing, shimUnsigned, shimDirectoryMissing, shimsMissingInDirectory, searchPathUnresolvable, shimDirectoryWritableByOthers };

    static XCTestShimError shimMissing(const QString& path);
    static XCTestShimError shimUnsigned(const QString& path);
    static XCTestShimError shimDirectoryMissing(const QString& directory);
    static XCTestShimError shimsMissingInDirectory(const QString& directory, const QString& underlying);
    static XCTestShimError searchPathUnresolvable();
    // A folder others may write to could hand a process any library to load.
    static XCTestShimError shimDirectoryWritableByOthers(const QString& directory);

    Kind kind() const { return m_kind; }

private:
    XCTestShimError(Kind kind, QString message);

    Kind m_kind;
};

// The two test shims of the companion resources folder. Before a shim is
// injected anywhere the folder must be writable by its owner only, and when
// RADURERIREDAD_CONFIRM_SIGNED_SHIMS is on both shims must carry a signature.
struct XCTestShimConfiguration {
    QString iOSSimulatorTestShimPath;
    QString macOSTestShimPath;

    static constexpr const char* iOSShimName = "libShimulator-iOS.dylib";
    static constexpr const char* macOSShimName = "libShimulator-macOS.dylib";
    static constexpr const char* audioInjectionEnvironmentVariable = "DOD_AUDIO_INJECTION";

    // One resolution per process, its outcome (also a failure) kept.
    static QCoro::Task<XCTestShimConfiguration> sharedShimConfiguration();
    // A fresh resolution each call.
    static QCoro::Task<XCTestShimConfiguration> defaultShimConfiguration();
    static QCoro::Task<QString> findShimDirectory();
    // Checks the folder and both shims; failures arrive unwrapped.
    static QCoro::Task<XCTestShimConfiguration> fromDirectory(QString directory);

    static EnvironmentMap unarmedAudioInjectionEnvironment(EnvironmentMap environment);

    bool operator==(const XCTestShimConfiguration&) const = default;
};

} // namespace radureriredad
