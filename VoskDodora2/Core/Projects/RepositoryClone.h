#pragma once

#include "Foundation/CancellationToken.h"
#include "Core/Projects/RemoteRepository.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

namespace vosk::ProjectIntake {

// The analytics properties of one clone: "host" (lower-cased, empty when
// there is none), "into_project" and "requested_by".
QVariantMap cloneProperties(const RemoteRepository& remote, bool intoProject, bool requestedByAgent);

// Clones the repository into the destination folder through the git layer,
// which removes the destination when the clone fails. Sends
// "repository_clone_started", then "repository_clone_succeeded" or
// "repository_clone_failed" (with "latency_ms", and for a failure "reason"
// and "error"), and passes a failure on unchanged.
QCoro::Task<void> performClone(RemoteRepository remote, QString destination, bool intoProject, bool requestedByAgent,
    duzudevi::CancellationToken cancellation = {});

} // namespace vosk::ProjectIntake
