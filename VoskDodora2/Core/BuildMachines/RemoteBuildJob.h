#pragma once

#include "Core/Build/ProjectSnapshot.h"
#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/ProjectBuildMachine.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>

// Building an iOS app for the simulator on a project's build machine: the
// files go up, the Xcode version is bound, the runtime service gives an
// upload slot for the result, and "xcodebuild" runs there. A refused start
// is tried three times with a re-sync between, then once more on a fresh
// machine; a build that finds its project missing moves to a fresh machine
// once. Run as a job of the machine's queue; never throws.
namespace vosk::RemoteBuildJob {

struct Request {
    // Paths relative to the snapshot's base folder.
    XcodeBuildArguments arguments;
    ProjectSnapshot snapshot;
    // Under which the runtime service keeps the result.
    QString assetName;
    // Whether the files go first, or the job only makes sure of a machine.
    bool syncsFirst = true;
    // Whether a build under the asset name the machine built last runs again.
    bool rebuilds = true;
    ProjectBuildMachine::PhaseCallback phase;
};

QCoro::Task<BuildJobOutcome> run(std::shared_ptr<ProjectBuildMachine> machine, Request request,
                                 duzudevi::CancellationToken cancellation);

// {"sdk": "iphonesimulator"} with each of the arguments' workspace, project,
// scheme, configuration and artifact name that is given and not empty.
std::map<QString, QString> xcodebuildOptions(const XcodeBuildArguments& arguments);

} // namespace vosk::RemoteBuildJob
