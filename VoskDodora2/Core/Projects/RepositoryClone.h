#pragma once

#include "Foundation/CancellationToken.h"
#include "Core/Projects/ProjectChangeJournal.h"
#include "Core/Projects/RemoteRepository.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace vosk::ProjectIntake {

// The analytics properties of one clone: "host" (lower-cased, empty when
// there is none), "into_project" and "requested_by".
QVariantMap cloneProperties(const RemoteRepository& remote, bool intoProject, bool requestedByAgent);

// Clones the repository into the destination folder through the git layer:
// into a hidden folder beside it, renamed into place only once whole, so that
// nothing ever finds a half-made repository there. Each step is recorded in
// a ProjectChangeJournal first, so that the next launch removes what a killed
// clone left. A destination that is taken is refused before anything is
// made; a failed clone leaves nothing. `list`, when given, runs once the
// clone is in place and before its record goes (it lists a new project);
// what it throws is passed on. Sends "repository_clone_started", then
// "repository_clone_succeeded" or "repository_clone_failed" (with
// "latency_ms", and for a failure "reason" and "error"), and passes a
// failure on unchanged.
QCoro::Task<void> performClone(RemoteRepository remote, QString destination, bool intoProject, bool requestedByAgent,
    duzudevi::CancellationToken cancellation = {}, std::function<void()> list = {});

// At launch, for the record of a clone the last process did not live to
// finish: the hidden folder it was cloning into goes; a new project's clone
// that was already in place but not yet listed is listed. The record goes.
void finishInterruptedClone(ProjectChangeJournal journal);

} // namespace vosk::ProjectIntake
