#pragma once

namespace vosk {

// The picker the workspace opens once the attachment menu has closed.
enum class PendingWorkspaceAttachmentPicker { images, files };

} // namespace vosk
