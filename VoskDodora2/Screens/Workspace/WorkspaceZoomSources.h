#pragma once

#include <QString>

// The workspace's views its sheets zoom out of, by the ids they are marked with.
namespace vosk::WorkspaceZoomSources {

// The project's details button: the project settings.
inline const QString settingsButton = QStringLiteral("workspace-settings-button");
// The uncommitted-changes bar: the commit sheet.
inline const QString changesBar = QStringLiteral("workspace-changes");

} // namespace vosk::WorkspaceZoomSources
