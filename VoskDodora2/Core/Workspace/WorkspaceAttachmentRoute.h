#pragma once

#include <QString>

#include <optional>

namespace vosk {

// The attachment tool shown in a sheet of the workspace; its raw value is
// its identity.
enum class WorkspaceAttachmentRoute { sketch, camera };

QString rawValue(WorkspaceAttachmentRoute route);
// None for any text other than the two raw values.
std::optional<WorkspaceAttachmentRoute> workspaceAttachmentRouteFromRawValue(const QString& rawValue);

} // namespace vosk
