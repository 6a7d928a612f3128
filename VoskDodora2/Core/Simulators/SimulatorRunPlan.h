#pragma once

#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Core/Simulators/SimulatorSessionStore.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vosk {

// What one remote run of a repository needs: the build's arguments
// rebased onto the layout's top folder, the files a build machine gets,
// and the fingerprint of both, which names the build the runtime service
// keeps.
struct SimulatorRunPlan {
    static constexpr qsizetype assetNameLimit = 120;
    static constexpr qsizetype fingerprintPrefixLength = 12;

    XcodeBuildArguments arguments;
    ProjectSnapshot snapshot;
    BuildLayout layout;
    QString assetNamespace;
    QString fingerprint;

    // None without a layout, an asset namespace or build arguments (the
    // repository's last build, else its Xcode workspace or project). Reads
    // and hashes the files, so it runs on a worker; the caller resumes on
    // its own thread.
    static QCoro::Task<std::optional<SimulatorRunPlan>> make(SimulatorSessionStore::SimulatorRunTarget target);
    // The same on the caller's thread.
    static std::optional<SimulatorRunPlan> makeHere(const SimulatorSessionStore::SimulatorRunTarget& target);

    // The namespace (cut so that the whole stays within 120 characters),
    // "-" and the first 12 characters of the fingerprint.
    static QString assetName(const QString& assetNamespace, const QString& fingerprint);
    QString assetName() const { return assetName(assetNamespace, fingerprint); }
    // The name the plan's build goes by when its trimmed namespace and its
    // fingerprint are both known.
    std::optional<QString> expectedAssetName() const;
};

} // namespace vosk
