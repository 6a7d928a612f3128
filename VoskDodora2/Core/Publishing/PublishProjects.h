#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QString>

// Finds or creates the backend project that stands for a repository, per
// account.
namespace vosk::PublishProjects {

// The stored server project id, or a new backend project (POST "projects"
// with the repository's display name) whose id is then stored. Throws the
// request's failures, and the write's when the new id cannot be stored.
QCoro::Task<QString> projectID(ScopedRepository repository, QString accountID);

} // namespace vosk::PublishProjects
