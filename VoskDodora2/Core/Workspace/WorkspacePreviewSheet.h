#pragma once

#include "Core/Publishing/PreviewRunSheetStart.h"
#include "Core/Publishing/PublishPreview.h"
#include "Core/Publishing/PublishRun.h"

#include <QString>
#include <QUrl>

#include <optional>

// The workspace's side of the preview sheet: how it opens for a repository's
// publish model, and which address its Open hands to the chat's browser.
namespace vosk::WorkspacePreviewSheet {

// Over a preview built earlier or a build under way the sheet opens
// stale; with neither, a new build starts and the sheet follows it.
PreviewRunSheetStart startFor(bool isPublishing, bool hasPreview);

// The sheet follows a build from the start when it opens for one, or over
// one under way.
bool isBuildingAtStart(PreviewRunSheetStart start, bool isPublishing);

// A ready phase's preview address, else the stored preview's link; each
// only when it is an http or https address with a host, as the chat's
// browser opens nothing else from here.
std::optional<QUrl> addressToOpen(const std::optional<PublishPhase>& phase, const std::optional<PublishPreview>& preview);

} // namespace vosk::WorkspacePreviewSheet
