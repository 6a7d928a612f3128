#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The content of "always-allowed.json": {"folders": [...], "commands": [...],
// "runCommands": [...], "runCommandsWithVariables": [...], "network": true}.
// The first two lists are required; "runCommands" (the launch commands
// allowed to start apps, apart from the commands bash may run outside the
// sandbox), "runCommandsWithVariables" (those allowed with their launch
// file's variables, as RunCommandJson writes them) and "network" are
// optional and written only when there is such a grant, so files stay as
// they were and earlier versions still read them.
namespace vosk::AlwaysAllowedFile {

// The grants, network first, then folders, commands, run commands and run
// commands with variables in file order; none for text that is not such an
// object (a required list missing, a list holding anything but strings or,
// for "runCommandsWithVariables", anything but such objects, an optional list
// neither a list nor null, "network" neither a boolean nor null).
std::optional<QList<MacApprovals::Grant>> decode(const QByteArray& bytes);
// Whether the file holds a launch command's variable values, as an earlier
// app wrote them: it is to be written again with their digests.
bool holdsVariableValues(const QByteArray& bytes);
// Pretty-printed with sorted keys.
QByteArray encode(const QList<MacApprovals::Grant>& grants);

} // namespace vosk::AlwaysAllowedFile
