/*
 * Converts an attachment route to its text and back.
 */
#include "Core/Workspace/WorkspaceAttachmentRoute.h"

namespace vosk {

QString rawValue(WorkspaceAttachmentRoute route)
{
    switch (route) {
    case WorkspaceAttachmentRoute::sketch:
        return QStringLiteral("sketch");
    case WorkspaceAttachmentRoute::camera:
        return QStringLiteral("camera");
    }
    // Reached only by a value outside the enum; both routes return above.
    return {};
}

std::optional<WorkspaceAttachmentRoute> workspaceAttachmentRouteFromRawValue(const QString& rawValue)
{
    // Compares with rawValue's own results, so the two directions agree. The match is exact:
    // "camera" is found, "Camera" is not. A new route has to join this list as well as the switch.
    for (const WorkspaceAttachmentRoute route : {WorkspaceAttachmentRoute::sketch, WorkspaceAttachmentRoute::camera})
        if (vosk::rawValue(route) == rawValue)
            return route;
    return std::nullopt;
}

} // namespace vosk
