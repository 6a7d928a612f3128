#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <optional>

class QMenu;
class QToolButton;

namespace vosk {

class ProjectWorkspaceView;
struct WorkspacePieces;

// The browser toolbar's "Publish" button, "Manage" while the site is live,
// and the More menu's "Preview Online", offered while the chat's page comes
// from one of the workspace's repositories: they open the publishing or the
// private preview of that repository. Main thread.
namespace BrowserPublishControl {

// The runtime toolbar's publish control.
void install(WorkspacePieces& pieces);

// The reached repository whose run or live site serves the chat's page.
std::optional<ScopedRepository> pageRepository(ProjectWorkspaceView& workspace);

// The button for the page's repository; none while the page comes from none.
QToolButton* make(ProjectWorkspaceView& workspace);

// "Preview Online", for the page's repository while it comes from one: its
// private preview's sheet over the workspace.
void addPreviewItem(QMenu& menu, ProjectWorkspaceView& workspace);

} // namespace BrowserPublishControl
} // namespace vosk
