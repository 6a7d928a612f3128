#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QString>

// Finds or creates the backend project that stands for a repository, per
// account. Main thread.
namespace vosk::PublishProjects {

// The stored server project id while the backend still knows it (GET
// "projects/{id}"); after a 404, or without a stored id, a new backend
// project (POST "projects" with the repository's display name) whose id is
// then stored. Requests are pinned to the account. Callers that ask for the
// same repository and account while a resolution runs wait for it and share
// its id or its failure. Throws the requests' failures, and the write's when
// the new id cannot be stored.
QCoro::Task<QString> projectID(ScopedRepository repository, QString accountID);

// The key that makes two resolutions the same one: the owner's path as
// given, "|", the repository key, "|", the account id.
QString resolutionKey(const ScopedRepository& repository, const QString& accountID);

} // namespace vosk::PublishProjects
