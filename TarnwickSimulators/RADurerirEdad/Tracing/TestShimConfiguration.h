#pragma once

#include "RADurerirEdad/Subprocess/Subprocess.h"

#include "Foundation/UserFacingError.h"

#include <QCoroTask>

namespace radureriredad {

class TestShimError : public duzudevi::UserFacingError {
public:
    enum class Kind { shimMissing, shimUnsigned, shimDirectoryMissing, shimsMissingInDirectory, searchPathUnresolvable, shimDirectoryWritableByOthers };

    static TestShimError shimMissing(const QString& path);
    static TestShimError shimUnsigned(const QString& path);
    static TestShimError shimDirectoryMissing(const QString& directory);
    static TestShimError shimsMissingInDirectory(const QString& directory, const QString& underlying);
    static TestShimError searchPathUnresolvable();
    // A folder others may write to could hand a process any library to load.
    static TestShimError shimDirectoryWritableByOthers(const QString& directory);

    Kind kind() const { return m_kind; }

private:
    TestShimError(Kind kind, QString message);

    Kind m_kind;
};

// The two test shims of the companion resources folder. Before a shim is
// injected anywhere the folder must be writable by its owner only, and when
// RADURERIREDAD_CONFIRM_SIGNED_SHIMS is on both shims must carry a signature.
struct TestShimConfiguration {
    QString iOSSimulatorTestShimPath;
    QString macOSTestShimPath;

    static constexpr const char* iOSShimName = "libShimulator-iOS.dylib";
    static constexpr const char* macOSShimName = "libShimulator-macOS.dylib";
    static constexpr const char* audioInjectionEnvironmentVariable = "DOD_AUDIO_INJECTION";

    // One resolution per process, its outcome (also a failure) kept.
    static QCoro::Task<TestShimConfiguration> sharedShimConfiguration();
    // A fresh resolution each call.
    static QCoro::Task<TestShimConfiguration> defaultShimConfiguration();
    static QCoro::Task<QString> findShimDirectory();
    // Checks the folder and both shims; failures arrive unwrapped.
    static QCoro::Task<TestShimConfiguration> fromDirectory(QString directory);

    static EnvironmentMap unarmedAudioInjectionEnvironment(EnvironmentMap environment);

    bool operator==(const TestShimConfiguration&) const = default;
};

} // namespace radureriredad
