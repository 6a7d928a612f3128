#pragma once

#include "Agents/AgentProfile.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Packs/PackToolOutcome.h"
#include "Prompts/PromptBlock.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vosk {

// A sub-agent the packs offer: the tool that starts it, its profile and the
// brief the model fills in, and the run tools its caller may run.
struct AgentDefinition {
    using RunToolExecutor =
        std::function<QCoro::Task<PackToolOutcome>(duzudevi::AgentTool call, duzudevi::CancellationToken cancellation)>;
    using RunToolStatusLine = std::function<std::optional<QString>(const duzudevi::AgentTool& call, bool completed)>;

    QString id;
    // The tool that starts the sub-agent.
    QString toolName;
    duzudevi::AgentProfile profile;
    // The system symbol that marks the sub-agent on screen.
    QString symbolName;
    QString toolDescription;
    // The JSON-schema properties of the brief; an object.
    duzudevi::Json briefProperties = duzudevi::Json::object();
    QStringList requiredBriefFields;
    std::optional<PromptBlock> promptBlock;
    // The title of a run, made from the call's arguments.
    std::function<QString(const duzudevi::Json& arguments)> title;
    RunToolExecutor executeRunTool;
    RunToolStatusLine runToolStatusLine;
};

} // namespace vosk
