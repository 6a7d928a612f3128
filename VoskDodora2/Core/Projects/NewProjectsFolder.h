#pragma once

#include <QString>

#include <optional>

// The folder where new projects go when nobody names another place, learnt
// from the person's own choices and kept in the user defaults as a path and
// a bookmark (Base64 text), so a folder renamed in place is found again.
// Called on the GUI thread.
namespace vosk::NewProjectsFolder {

inline const QString pathKey = QStringLiteral("mac.newProjectsFolder.path");
inline const QString bookmarkKey = QStringLiteral("mac.newProjectsFolder.bookmark");

// The bookmarked folder, else the stored path while it names a folder, else
// none. A bookmark that found the folder elsewhere is renewed with the path.
std::optional<QString> newProjectsFolder();
// Whether the folder is the new-projects folder, by canonical path exactly:
// on this computer folders that differ in case are different folders.
bool isNewProjectsFolder(const QString& folder);
// Stores the folder's standardized path and a bookmark of it (the bookmark
// key is removed when none can be made). Never fails to its caller.
void rememberNewProjectsFolder(const QString& folder);

} // namespace vosk::NewProjectsFolder
