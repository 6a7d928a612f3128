#pragma once

#include "Core/Build/ProjectSnapshot.h"
#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/ProjectBuildMachine.h"
#include "Core/DeviceInstalls/DeviceInstallProject.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <memory>

// The signing job of an install link on the project's build machine: sync,
// read the device build settings, derive the signing request, record the
// device build on the backend, follow the signed build the backend starts
// on the machine and confirm its link. Every ending is an outcome; after
// the record exists every ending completes it once.
namespace vosk::DeviceInstallBuild {

// Runs in the machine's queue, pinned to the account. Never throws.
QCoro::Task<BuildJobOutcome> run(std::shared_ptr<ProjectBuildMachine> machine, DeviceInstallProject project,
                                 ProjectSnapshot snapshot, QString accountID, duzudevi::CancellationToken cancellation);

} // namespace vosk::DeviceInstallBuild
