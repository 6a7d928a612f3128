#pragma once

namespace duzudevi {
class ProjectLayout;
}

namespace vosk {

// Whether a project's top folder is shown as cards: only a folder that holds
// repositories is. A project that is one repository, or a folder without
// any, is shown as rows.
namespace ProjectFolderCards {

bool showsAsCards(const duzudevi::ProjectLayout& layout);

} // namespace ProjectFolderCards

} // namespace vosk
