#pragma once

#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vosk::GameHapticLibrary {

// list_haptics, set_haptic and remove_haptic: the shared tool group that reads
// and edits a game's or web app's "src/haptics.js".
const QSet<QString>& toolNames();

// The three definitions for the repositories the packs asked the group for.
std::vector<duzudevi::Json> definitions(const QStringList& repositories);

// One call of the group in the chat's scope; refusals are failed outcomes.
PackToolOutcome run(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope);

// The call's progress line; none for a name outside the group.
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::GameHapticLibrary
