#pragma once

#include <QString>

namespace duzudevi::GitManager {

// The project a repository belongs to, against which its claims are made and
// beneath which its folders are opened: with projects anywhere, the project
// that contains it; otherwise the folder directly inside the user-projects
// folder that holds it, or the repository itself when it lies elsewhere.
// Never fails; safe on any thread.
QString projectFolder(const QString& repository);

} // namespace duzudevi::GitManager
