// git_restore: throws uncommitted changes to tracked files away, returning
// them to HEAD; untracked files are never touched.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerChanges.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

// Discarding work cannot be undone, so the paths are never implied: the
// whole tree takes an explicit ".".
const Json* requiredPaths(const Json& parameters)
{
    const Json* value = UntypedJson::member(parameters, "paths");
    if (!value || value->is_null() || (value->is_array() && value->empty()))
        throw GitToolInputError(
            QStringLiteral("Missing required parameter: paths (use [\".\"] for every tracked file)"));
    return value;
}

QString restoredText(const QStringList& paths)
{
    const QString what = paths.isEmpty() ? QStringLiteral("every tracked file") : paths.join(QStringLiteral(", "));
    return QStringLiteral("Discarded uncommitted changes to ") + what
        + QStringLiteral("; tracked files there now match HEAD. Untracked files were left alone.");
}

} // namespace

QCoro::Task<QString> VidivToolManager::gitRestore(Json parameters, QString repository)
{
    const QStringList paths = repositoryPaths(requiredPaths(parameters), repository);
    co_await GitManager::restore(repository, paths);
    co_return restoredText(paths);
}

} // namespace duzudevi
