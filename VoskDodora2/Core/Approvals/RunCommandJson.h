#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"
#include "Json/Json.h"

#include <optional>

// A launch command's grant with its variables as JSON, as the per-chat
// approvals and "always-allowed.json" keep it: {"command": "npm start",
// "variableNames": ["NODE_ENV"], "variablesDigest": "<SHA-256 hex>"}. An
// earlier app kept the values ({"command": ..., "variables": {"NODE_ENV":
// "production"}}): read, that form becomes the digest.
namespace vosk::MacApprovals::RunCommandJson {

duzudevi::Json encode(const Grant& grant);
// None for anything but such an object (names all texts, a digest of 64
// hexadecimal digits; or the earlier form, its values all texts).
std::optional<Grant> decode(const duzudevi::Json& value);
// Whether the value is in the earlier form, which holds the values.
bool holdsValues(const duzudevi::Json& value);

} // namespace vosk::MacApprovals::RunCommandJson
