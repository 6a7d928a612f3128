#pragma once

#include <QString>

// Which names of a web app's folder belong to a published site.
namespace vosk::SiteEntryName {

// False for a hidden name (one that begins with "."), except ".well-known",
// the folder a site's well-known addresses live in. Hidden names hold the
// folder's tooling, its history and its credentials (".git", ".env", ".npmrc",
// ".docker", ".kube", ".config"), never pages.
bool belongsToSite(const QString& name);

} // namespace vosk::SiteEntryName
