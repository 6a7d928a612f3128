#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// The folder of one integration inside the store's folder.
namespace IntegrationFolder {

// The store folder plus the id's file-safe name (hyphens kept); none when
// that name is empty, so an id from the file can never name the store
// folder itself.
std::optional<QString> path(const QString& storeFolder, const QString& integrationID);

// Deletes the folder with everything in it when it is a real folder
// directly inside the store folder; a link in its place is unlinked, never
// followed. Failures are ignored.
void remove(const QString& storeFolder, const QString& folder);

} // namespace IntegrationFolder
} // namespace duzudevi
