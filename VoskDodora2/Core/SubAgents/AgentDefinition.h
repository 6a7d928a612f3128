#pragma once

#include "Foundation/CancellationToken.h"

#include "Agents/AgentProfile.h"
#include "Core/ToolCalls/ToolCallContext.h"
#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Prompts/PromptBlock.h"
#include "Tools/AgentTool.h"
#include "Tools/ToolAttachment.h"

#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

namespace vosk {

// One sub-agent, completely: how the calling agent sees and starts it, how
// its brief and title are made from the call, the profile its run uses, and
// how the run's own tools are executed and described.
struct AgentDefinition {
    // The page the chat's browser shows when a call arrives.
    struct OpenPage {
        QUrl url;
        QString title;
        // "phone" or "desktop".
        QString viewport;

        bool operator==(const OpenPage&) const = default;
    };

    // What the brief is written from besides the call's input.
    struct BriefContext {
        std::optional<OpenPage> openPage;
        // The calling chat's latest user message.
        std::optional<QString> userRequest;
    };

    using BriefResult = std::variant<QString, ToolFailure>;
    // Keeps a picture for the run's report: the number now kept, or a refusal.
    using KeepResult = std::variant<int, ToolFailure>;
    using Keep = std::function<KeepResult(duzudevi::ToolAttachment picture)>;
    using RunToolExecutor =
        std::function<QCoro::Task<PackToolOutcome>(duzudevi::AgentTool call, ToolCallContext context, Keep keep,
            duzudevi::CancellationToken cancellation)>;
    using RunToolStatusLine = std::function<std::optional<QString>(const duzudevi::AgentTool& call, bool completed)>;

    QString id;
    // The tool that starts the sub-agent.
    QString toolName;
    duzudevi::AgentProfile profile;
    // The system symbol that marks the sub-agent on screen.
    QString symbolName;
    QColor accentColor;
    QString toolDescription;
    // The JSON-schema properties of the brief; an object.
    duzudevi::Json briefProperties = duzudevi::Json::object();
    QStringList requiredBriefFields;
    std::optional<PromptBlock> promptBlock;
    // How many pictures one run may keep; none means no limit.
    std::optional<int> maxKeptAttachments;
    std::function<BriefResult(const duzudevi::Json& input, const BriefContext& context)> brief;
    std::function<QString(const duzudevi::Json& input, const std::optional<OpenPage>& openPage)> title;
    // GUI thread.
    RunToolExecutor executeRunTool;
    RunToolStatusLine runToolStatusLine;

    // The sub-agent that looks at web pages in the chat's browser and reports
    // what it saw. Made once, on first use.
    static const AgentDefinition& webInspector();
};

} // namespace vosk
