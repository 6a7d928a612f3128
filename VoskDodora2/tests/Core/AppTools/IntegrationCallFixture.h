#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Calls/IntegrationToolCall.h"
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"

#include "Core/ChatSession/ChatTurnFixture.h"

namespace vosk::testing {

// Integration calls of a real chat, over a store of their own in the test's
// folder and services whose device tools the test decides.
class IntegrationCallFixture : public ChatTurnFixture {
protected:
    IntegrationCallFixture()
    {
        DeviceToolRunner devices;
        devices.access = [this](duzudevi::DeviceIntegrationKind) { return deviceAccess; };
        devices.run = [this](duzudevi::DeviceIntegrationKind, QString toolName, duzudevi::Json arguments,
                             duzudevi::AgentScope, duzudevi::CancellationToken) {
            return answerDeviceTool(toolName, std::move(arguments));
        };
        services = std::make_shared<IntegrationServices>(store, std::make_unique<duzudevi::HttpClient>(),
                                                         std::move(devices));
        states = &services->model();
    }

    // A call as the dispatcher hands it on, in the chat unless told otherwise.
    PackToolOutcome call(const duzudevi::Json& parameters, bool inChat = true,
                         const QString& searchToolName = QStringLiteral("search_integration_tools"),
                         std::optional<QString> projectFolder = std::nullopt)
    {
        duzudevi::AgentTool tool;
        tool.name = QStringLiteral("call_integration_tool");
        tool.toolUseId = QStringLiteral("toolu_1");
        tool.invocationID = QStringLiteral("invocation-1");
        tool.parameters = parameters;
        std::optional<ToolCallContext> context;
        if (inChat)
            context = ToolCallContext{std::nullopt, chat->id(), chat->id()};
        return testsupport::runTask(IntegrationTools::runIntegrationToolCall(
            tool, duzudevi::AgentScope(std::move(projectFolder)), context, services, metaFolder(), searchToolName,
            {}));
    }

    QString metaFolder() const { return environment.temp.filePath("app/ZRMeta"); }

    // The agent-facing name of one of the integration's tools.
    QString agentToolName(const duzudevi::Integration& integration, const QString& tool)
    {
        for (const IntegrationTools::Entry& entry : IntegrationTools::entries(std::nullopt, store))
            if (entry.integration.id == integration.id && entry.names.contains(tool))
                return entry.names.at(tool);
        ADD_FAILURE() << "no tool " << tool.toStdString();
        return tool;
    }

    // The agent's next call of a service's tool, through the meta-tool.
    void scriptIntegrationCall(const QString& callID, const QString& tool, const duzudevi::Json& arguments)
    {
        scriptCall(callID, QStringLiteral("call_integration_tool"),
                   {{"tool", tool.toStdString()}, {"arguments", arguments}});
    }

    QCoro::Task<PackToolOutcome> answerDeviceTool(QString toolName, duzudevi::Json arguments)
    {
        deviceCalls.append(toolName + " " + QString::fromStdString(arguments.dump()));
        PackToolOutcome answer = deviceAnswer;
        co_return answer;
    }

    // The "integration_tool_called" events sent so far, once the event loop delivered them.
    QList<RecordingAnalyticsClient::Event> toolEvents()
    {
        QCoreApplication::processEvents();
        return events("integration_tool_called");
    }

    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(environment.temp.filePath("ZRIntegrations"))};
    std::shared_ptr<IntegrationServices> services;
    // Where the calls' states go.
    IntegrationsModel* states = nullptr;
    DeviceAccess deviceAccess = DeviceAccess::allowed;
    PackToolOutcome deviceAnswer = PackToolOutcome::plain(true, QStringLiteral("{\"calendars\":[]}"));
    QStringList deviceCalls;
};

} // namespace vosk::testing
