#pragma once

#include "Core/Repositories/ScopedRepository.h"

#include <optional>

class QToolButton;

namespace vosk {

class ProjectWorkspaceView;
struct WorkspacePieces;

// The browser toolbar's "Publish" button, "Manage" while the site is live,
// offered while the chat's page comes from one of the workspace's
// repositories: its tap opens the publishing of that repository. Main thread.
namespace BrowserPublishControl {

// The runtime toolbar's publish control.
void install(WorkspacePieces& pieces);

// The reached repository whose run or live site serves the chat's page.
std::optional<ScopedRepository> pageRepository(ProjectWorkspaceView& workspace);

// The button for the page's repository; none while the page comes from none.
QToolButton* make(ProjectWorkspaceView& workspace);

} // namespace BrowserPublishControl
} // namespace vosk
