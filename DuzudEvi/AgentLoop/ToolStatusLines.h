#pragma once

#include "AgentLoop/ToolManagerProtocol.h"
#include "Tools/AgentTool.h"
#include "Tools/AgentToolStatusLine.h"

#include <vector>

namespace duzudevi {

// The lines the chat shows for a batch of calls, in batch order. The agent
// library's own tools have their texts here; for any other tool the manager
// is asked. A call without a text gets no line, and still runs.
std::vector<AgentToolStatusLine> runningStatusLines(const std::vector<AgentTool>& tools,
                                                    ToolManagerProtocol& toolManager);
std::vector<AgentToolStatusLine> completedStatusLines(const std::vector<AgentTool>& tools,
                                                      ToolManagerProtocol& toolManager);

} // namespace duzudevi
