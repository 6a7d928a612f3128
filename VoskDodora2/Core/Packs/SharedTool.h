#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/Skills/Skill.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vosk {

struct SharedToolRequest;

// A tool group several packs may need for some of their repositories,
// offered once for every repository any pack asked it for.
enum class SharedTool { haptics, runCheck, apiKeys };

inline constexpr std::array allSharedTools{SharedTool::haptics, SharedTool::runCheck, SharedTool::apiKeys};

namespace SharedTools {

// The repositories of every request for the tool, in request order; a
// repository two requests name is listed twice.
QStringList requestedRepositories(SharedTool tool, const std::vector<SharedToolRequest>& requests);

// The progress line of a shared tool call ("load_skill", "run_app", the
// API-key and haptics tools).
std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished);

// "list_haptics", "set_haptic", "remove_haptic".
const QSet<QString>& hapticsToolNames();
// The tool definitions of a shared tool for the repositories that asked for it.
std::vector<duzudevi::Json> definitions(SharedTool tool, const QStringList& repositories);
// The definition of "load_skill" for the skills the packs offer.
std::optional<duzudevi::Json> loadSkillDefinition(const std::vector<Skill>& skills);
// Runs a shared tool call: "load_skill", "run_app", the API-key tools, else the haptics tools.
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation);

} // namespace SharedTools

} // namespace vosk
