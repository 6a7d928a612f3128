/*
 * Completes with a fixed failure outcome; nothing is cloned and no argument is read.
 */
#include "ProjectTools/RepositoryCloning.h"

namespace vosk::ProjectTools {

QCoro::Task<PackToolOutcome> cloneRepository(duzudevi::Json, QString, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::failure(QStringLiteral("cloneRepository is being built."));
}

} // namespace vosk::ProjectTools
