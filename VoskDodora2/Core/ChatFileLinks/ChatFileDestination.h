#pragma once

#include "Core/ChatFileLinks/ArtifactFileLink.h"
#include "Core/ChatFileLinks/ChatFileTarget.h"

#include <variant>

namespace vosk {

// Where a chat file link opens: as a file of the chat's folders, or as an
// artifact when it lies in the chat's scratchpad.
using ChatFileDestination = std::variant<ChatFileTarget, ArtifactFileLink>;

} // namespace vosk
