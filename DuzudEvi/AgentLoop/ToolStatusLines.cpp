/*
 * Builds the status lines of a batch through one shared loop, which the two public functions run
 * with a different completed flag. Each call's text comes from the library first, and the tool
 * manager is the fallback for tools the library has no type for.
 */
#include "AgentLoop/ToolStatusLines.h"

namespace duzudevi {

namespace {

std::vector<AgentToolStatusLine> statusLines(const std::vector<AgentTool>& tools, ToolManagerProtocol& toolManager,
                                             bool completed)
{
    std::vector<AgentToolStatusLine> lines;
    for (const AgentTool& tool : tools) {
        std::optional<QString> text = completed ? AgentToolStatusLine::completedText(tool)
                                                : AgentToolStatusLine::runningText(tool.name, tool.parameters);
        // A library tool without a text ("ask_user") shows none at all.
        if (!text && !tool.toolType())
            text = toolManager.statusText(tool, completed);
        // There can be fewer lines than calls, so a line is matched to its call by invocationID,
        // not by position.
        if (text)
            lines.push_back({tool.invocationID, *text});
    }
    return lines;
}

} // namespace

std::vector<AgentToolStatusLine> runningStatusLines(const std::vector<AgentTool>& tools,
                                                    ToolManagerProtocol& toolManager)
{
    return statusLines(tools, toolManager, false);
}

std::vector<AgentToolStatusLine> completedStatusLines(const std::vector<AgentTool>& tools,
                                                      ToolManagerProtocol& toolManager)
{
    return statusLines(tools, toolManager, true);
}

} // namespace duzudevi
