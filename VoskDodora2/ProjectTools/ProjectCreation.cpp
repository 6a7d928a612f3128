/*
 * Completes with a fixed failure outcome; nothing is created and no argument is read.
 */
#include "ProjectTools/ProjectCreation.h"

namespace vosk::ProjectTools {

QCoro::Task<PackToolOutcome> createProject(duzudevi::Json, QString, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::failure(QStringLiteral("createProject is being built."));
}

} // namespace vosk::ProjectTools
