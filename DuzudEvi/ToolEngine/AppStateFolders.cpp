/*
 * Decides whether a path touches the application's own state, which tools must leave alone. The
 * constructor gathers canonical folders into two lists, protected ones and tool folders exempt
 * from them, and the queries only read these. A refusal checks both directions, a path around a
 * protected folder and a path inside one, and words the answer accordingly. Query paths are
 * compared as given, so callers must make them canonical first.
 */
#include "ToolEngine/AppStateFolders.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace duzudevi {

namespace {

bool appStateHolds(const QStringList& folders, const QString& path)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const QString& folder) { return Paths::contains(folder, path); });
}

} // namespace

AppStateFolders::AppStateFolders(const AgentScope& scope)
{
    if (const std::optional<QString> data = Vidiv::appDirectory())
        m_stateFolders.append(canonicalOrSelf(*data));
    m_stateFolders.append(canonicalOrSelf(Paths::parent(UserDefaults::defaultFilePath())));
    if (const std::optional<QString> projects = Vidiv::userProjectsDirectory())
        m_toolFolders.append(canonicalOrSelf(*projects));
    if (scope.scratchpad())
        m_toolFolders.append(canonicalOrSelf(*scope.scratchpad()));
}

bool AppStateFolders::liesIn(const QString& path) const
{
    // The exemption wins: a path in the projects folder is allowed even when that folder lies
    // within the data folder.
    return appStateHolds(m_stateFolders, path) && !appStateHolds(m_toolFolders, path);
}

bool AppStateFolders::holds(const QString& path) const
{
    // The arguments are the reverse of those in appStateHolds: here the path is the container.
    // Tool folders grant no exemption.
    return std::any_of(m_stateFolders.begin(), m_stateFolders.end(),
                       [&path](const QString& folder) { return Paths::contains(path, folder); });
}

std::optional<QString> AppStateFolders::refusal(const QString& path, const QString& subject) const
{
    if (holds(path))
        return holdsRefusal(subject);
    if (liesIn(path))
        return liesInRefusal(subject);
    return std::nullopt;
}

QString AppStateFolders::liesInRefusal(const QString& subject)
{
    return subject + QStringLiteral(" lies in the app's own data, which no tool changes, so nothing was changed.");
}

QString AppStateFolders::holdsRefusal(const QString& subject)
{
    return subject + QStringLiteral(" holds the app's own data, which no tool changes, so nothing was changed.");
}

QString AppStateFolders::canonicalOrSelf(const QString& path)
{
    const QString standardized = Paths::standardized(path);
    return AgentScope::canonicalPath(standardized).value_or(standardized);
}

} // namespace duzudevi
