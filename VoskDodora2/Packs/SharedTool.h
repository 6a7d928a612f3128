#pragma once

#include "Tools/AgentTool.h"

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

} // namespace SharedTools

} // namespace vosk
