#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The content of "always-allowed.json": {"folders": [...], "commands": [...],
// "network": true}. Both lists are required; "network" is optional and
// written only when the network is granted.
namespace vosk::AlwaysAllowedFile {

// The grants, network first, then folders and commands in file order; none
// for text that is not such an object (a list missing or holding anything
// but strings, "network" neither a boolean nor null).
std::optional<QList<MacApprovals::Grant>> decode(const QByteArray& bytes);
// Pretty-printed with sorted keys.
QByteArray encode(const QList<MacApprovals::Grant>& grants);

} // namespace vosk::AlwaysAllowedFile
