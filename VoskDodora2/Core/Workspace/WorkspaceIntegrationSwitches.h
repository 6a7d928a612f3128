#pragma once

#include <QString>

#include <optional>

namespace vosk {

class WorkspaceState;

// Brings the workspace's switched-off integrations in line with its
// project's switches file: at the start, when the switches changed and when
// the project's folder changed. Without a project or its folder, none is off.
namespace WorkspaceIntegrationSwitches {

void load(WorkspaceState& state, const std::optional<QString>& metaFolder = std::nullopt);

} // namespace WorkspaceIntegrationSwitches

} // namespace vosk
