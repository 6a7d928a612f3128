#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"
#include "Json/Json.h"

#include <optional>

// A launch command's grant with its variables as JSON, as the per-chat
// approvals and "always-allowed.json" keep it: {"command": "npm start",
// "variables": {"NODE_ENV": "production"}}.
namespace vosk::MacApprovals::RunCommandJson {

duzudevi::Json encode(const Grant& grant);
// None for anything but such an object whose variables are all strings.
std::optional<Grant> decode(const duzudevi::Json& value);

} // namespace vosk::MacApprovals::RunCommandJson
