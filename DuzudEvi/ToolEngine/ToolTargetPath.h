#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"

#include <QString>
#include <optional>

namespace duzudevi::ToolTargetPath {

// A path argument of a file tool that changes things, in two forms.
struct Target {
    // The standardized absolute path, as the tool's answers name it.
    QString resolved;
    // The parent folder with its links resolved and the final name as written:
    // the path whose reach was checked and that the tool acts on.
    QString acting;
};

// The target the path text names, or nothing when it lies outside the chat's reach.
std::optional<Target> withinReach(const QString& pathText, const AgentScope& scope);

// True when the item at the acting path is, or holds, one of the scope's
// folders, the home folder or the file system's root: removing or moving it
// would take a project's files with it.
bool holdsProtectedFolder(const QString& acting, const AgentScope& scope);

// A string argument; another type counts as missing.
std::optional<QString> stringArgument(const Json& parameters, const char* key);

} // namespace duzudevi::ToolTargetPath
