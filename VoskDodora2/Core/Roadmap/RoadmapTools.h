#pragma once

#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// The agent's tools that change the project's roadmap: "add_roadmap_items",
// "update_roadmap_item" and "remove_roadmap_items". Each answers the roadmap
// as stored after the change; a refused change answers why and leaves
// "roadmap.json" as it was.
namespace vosk::RoadmapTools {

inline const QString addItemsName = QStringLiteral("add_roadmap_items");
inline const QString updateItemName = QStringLiteral("update_roadmap_item");
inline const QString removeItemsName = QStringLiteral("remove_roadmap_items");

const QSet<QString>& toolNames();
std::vector<duzudevi::Json> definitions();
// Runs the call on the roadmap of the scope's project; the tickets it added
// get their glyphs drawn in the background.
PackToolOutcome run(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope);
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);
// The folder of the scope's project when the agent may change its roadmap;
// else throws the ToolFailure that says why not.
QString changeableProjectFolder(const duzudevi::AgentScope& scope);

} // namespace vosk::RoadmapTools
