#pragma once

#include "Core/BuildMachines/RemoteInstanceStates.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Making, keeping and letting go of remote instances through the runtime
// service. Any thread.
namespace vosk::RemoteInstances {

// A simulator that runs the uploaded build of that asset name. Throws the
// request's failure unchanged, or InstanceProviderError when the answer has no token.
QCoro::Task<IOSInstanceState> createIOSInstance(QString assetName);

// Delete the instance; a failure is logged, never passed on.
QCoro::Task<> releaseIOSInstance(QString instanceID);
QCoro::Task<> releaseXcodeInstance(QString instanceID);

// Marks the instance as used; true when that failed (the failure is dropped).
QCoro::Task<bool> touchFailed(QString instanceID);

// The repository's asset namespace, made and saved once for an iOS-app
// repository that has none; none for other repositories (nothing written).
std::optional<QString> ensureAssetNamespace(const QString& key, const QString& projectFolder);

} // namespace vosk::RemoteInstances
