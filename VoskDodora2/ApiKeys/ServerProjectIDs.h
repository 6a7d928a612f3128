#pragma once

#include "Repositories/ScopedRepository.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The backend project that stands for a repository, per account, as the
// publishing store keeps it in the owning project's "publish-projects.json":
// the few reads and writes the website keys need of it.
namespace vosk::ServerProjectIDs {

inline const QString fileName = QStringLiteral("publish-projects.json");

// The stored id; none when nothing is stored or the file cannot be read.
std::optional<QString> stored(const ScopedRepository& repository, const QString& accountID);

// The stored id, or a new backend project (POST "projects" with the
// repository's display name) whose id is stored. Throws the request's
// failures, and the write's when the new id cannot be stored.
QCoro::Task<QString> resolve(ScopedRepository repository, QString accountID);

} // namespace vosk::ServerProjectIDs
