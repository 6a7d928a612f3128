/*
 * Decides by canonical path whether a folder may be a project. isAllowedAsProject rules out the
 * root and the home folder, then asks touchesAppData, which makes an exception for folders below
 * the user-projects folder.
 */
#include "Core/Projects/ProjectFolderPolicy.h"

#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/Approvals/MacApprovals.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Core/Projects/IntakeError.h"

namespace vosk::ProjectFolderPolicy {

namespace {

// The user-projects folder itself does not count, only what lies below it: UserProjects/Game
// passes, UserProjects does not.
bool isInsideUserProjects(const QString& folder)
{
    const std::optional<QString> userProjects = duzudevi::Vidiv::userProjectsDirectory();
    return userProjects && MacApprovals::covers(*userProjects, folder)
        && MacApprovals::canonicalPath(*userProjects) != MacApprovals::canonicalPath(folder);
}

bool touchesAppData(const QString& folder)
{
    const std::optional<QString> appData = duzudevi::Vidiv::appDirectory();
    if (!appData)
        return false;
    // Checked first, so a folder that holds the app data is refused whatever the exception below
    // says.
    if (MacApprovals::covers(folder, *appData))
        return true;
    return MacApprovals::covers(*appData, folder) && !isInsideUserProjects(folder);
}

} // namespace

bool isAllowedAsProject(const QString& folder)
{
    const QString canonical = MacApprovals::canonicalPath(folder);
    if (canonical == QStringLiteral("/") || canonical == MacApprovals::canonicalPath(duzudevi::Paths::homeFolder()))
        return false;
    return !touchesAppData(folder);
}

void ensureAllowedAsProject(const QString& folder)
{
    if (!isAllowedAsProject(folder))
        throw ProjectIntake::IntakeError(ProjectIntake::IntakeError::Kind::folderNotAllowed,
            abbreviatingHome(duzudevi::Paths::standardized(folder)));
}

} // namespace vosk::ProjectFolderPolicy
