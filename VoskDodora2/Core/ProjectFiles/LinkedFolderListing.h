#pragma once

#include <QString>

namespace vosk {

// Which folder a chat's link to a folder opens: the folder that holds the
// linked one, so the linked folder shows marked among its neighbours; a link
// to the root itself opens the root. The two are compared as places (links
// resolved, a trailing "/" ignored), so "/p/" under the root "/p" is the root.
namespace LinkedFolderListing {

QString folderToList(const QString& rootURL, const QString& linkedFolder);

} // namespace LinkedFolderListing

} // namespace vosk
