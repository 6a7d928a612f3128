#pragma once

#include "Core/XcodeProjects/XcodeProjectAccess.h"
#include "Core/XcodeProjects/XcodeProjectError.h"
#include "Core/XcodeProjects/XcodeProjectTools.h"

#include <QString>
#include <variant>

// What each action of the four tools does once the call's project is found.
namespace vosk::XcodeProjectTools {

// The manager's failure as the model reads it.
QString failureText(const XcodeProjectError& error);
// One warning that the project file could not be written (else read).
void logProjectFileError(bool writing, const QString& description);
// The project folder, bounded by the repository.
ProjectFolder folderOf(const Project& project);

Result listTargets(const Project& project);
// A target's name, or a refusal.
std::variant<QString, Result> chooseTarget(const duzudevi::Json& parameters, const Project& project);
Result projectInfo(const duzudevi::Json& parameters, const Project& project);
Result listAssets(const Project& project);

Result packageAction(const QString& action, const duzudevi::Json& parameters, const Project& project,
                     const duzudevi::AgentScope& scope);
Result entitlementsAction(const QString& action, const duzudevi::Json& parameters, const Project& project);
Result extensionAction(const QString& action, const duzudevi::Json& parameters, const Project& project);

// A local package's folder from the "path" parameter, relative to the project folder; or a refusal.
std::variant<QString, Result> localPackagePath(const QString& path, const Project& project,
                                               const duzudevi::AgentScope& scope);

} // namespace vosk::XcodeProjectTools
