/*
 * Runs real chat turns from the view model through the shared agent runner to a fake model server,
 * and records the notifications, analytics and log lines that come out. The constructor installs
 * the process-wide parts first and then builds the chat and its view model on top of them; the
 * destructor takes them down in roughly the opposite order. A test queues answers with the script
 * helpers, starts a turn, waits for it, and reads the recorders. Answers must be queued before the
 * request that is to receive them.
 */
#pragma once

#include "Core/ChatSession/ChatViewModel.h"

#include "AgentRunner/AgentRunner.h"
#include "Core/Application/AppState.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/ChatSession/BackgroundContinuationRequestRegistry.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Storage/ChatModel.h"
#include "Json/JsonText.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "FakeModelServer.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"
#include "TestToolManager.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {

using duzudevi::AIProviderRequestFormat;
using testsupport::FakeModelServer;
using testsupport::ScriptedAnswer;
using Reason = duzudevi::ResumableChatPauseReason;

// Inline, so that every test file including this header shares one definition.
inline constexpr auto messagesFormat = AIProviderRequestFormat::anthropicMessages;
inline const duzudevi::ModelChoice premiumModel{duzudevi::AIProvider::premiumModels, QStringLiteral("hosted-messages")};

// Turns of real chats through the shared runner, which talks to the fake
// model server as the premium gateway. The chat lives in the project
// "Garden"; notifications go to a recording desktop.
class ChatTurnFixture : public ::testing::Test {
protected:
    ChatTurnFixture()
    {
        projects = tests::openChatsAndGardenProject(environment, locations);
        // Installed before the view model exists, so that no notification of a turn can reach the
        // real desktop.
        NotificationCenter::setShared(desktop);

        // The id matches the one in premiumModel. A pick that the catalogue does not know could
        // not be resolved to this format and server.
        duzudevi::AIProviderSettings::setPremiumModelCatalog(duzudevi::HostedModelCatalog(
            {duzudevi::HostedModel{QStringLiteral("hosted-messages"), QStringLiteral("Hosted Messages"), messagesFormat,
                                   std::optional<qint64>(200000), false}},
            std::nullopt));
        duzudevi::AIProviderSettings::setPremiumModelsEndpoint(
            duzudevi::HostedModelEndpoint{server.baseURL(), QStringLiteral("hosted-key"), {}, {}});
        tools->script.definitions = {testsupport::ToolManagerScript::readFileDefinition()};
        duzudevi::AgentRunner::shared().configure(tools);

        // The result of projectNamed is dereferenced, so openChatsAndGardenProject must have
        // created "Garden" by now.
        chat = duzudevi::ChatStore::shared().createThread(projects->projectNamed(QStringLiteral("Garden"))->id(),
                                                          QStringLiteral("Roses"));
        // Picked before the view model is made, so the chat already has its model when the view
        // model first looks at it.
        ChatModelPicks::shared().setPick(chat->id(), premiumModel);
        model = ChatSessionStore::shared().makeViewModel(chat);
    }

    ~ChatTurnFixture() override
    {
        // A stalled turn never ends by itself, so it is paused here; without that the wait below
        // would run into its time limit.
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        // The runner is shared and may still be winding down after the pause. Waiting keeps its
        // last callbacks from arriving after the model and the chat are released.
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        showChat(false);
        AgentBackgroundTasks::shared().setRefusesRunsForTesting(false);
        // These two calls need the chat's id, so they come before the chat is released.
        ChatSessionStore::shared().forgetViewModel(chat->id());
        ChatModelPicks::shared().removePick(chat->id());
        model.reset();
        chat.reset();
        NotificationCenter::setShared(nullptr);
        duzudevi::AIProviderSettings::resetForTesting();
        // Comes last because the chat belongs to one of these projects and to the store that is
        // closed here.
        tests::closeChatsAndProjects(projects);
    }

    // The chat's view comes or goes in the active app, as a chat window tells
    // the unread marks (which share the record with the notifications).
    void showChat(bool onScreen)
    {
        if (onScreen)
            UnreadChatsStore::shared().chatAppeared(chat->id());
        else
            UnreadChatsStore::shared().chatDisappeared(chat->id());
        // The app's active state follows the chat's view, so a hidden chat also means an app in
        // the background.
        AppState::shared().setActive(onScreen);
    }
    QString chatsFolder() const { return environment.temp.filePath("app/ZRChats"); }
    QString resumableFile() const { return chatsFolder() + "/" + chat->id() + "/resumable.json"; }
    std::optional<duzudevi::ResumableChatRequest> storedRequest() const
    {
        // Both a missing file and one that cannot be parsed give no value, so a test can poll this
        // while the file is being written or removed.
        QFile file(resumableFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        try {
            return duzudevi::ResumableChatRequest::fromJson(
                duzudevi::JsonObjectReader(duzudevi::JsonText::parse(file.readAll())));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    duzudevi::ResumableChatRequest newRequest(const QString& prompt) const
    {
        duzudevi::ResumableChatRequest request;
        request.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        request.prompt = prompt;
        request.serverUserPrompt = prompt;
        // A snapshot of the history as it is before the turn. Entries that the turn adds do not
        // appear in it.
        request.conversationHistory = chat->conversationHistory();
        request.createdAt = duzudevi::Date::now();
        request.progressLog = std::vector<duzudevi::ResumableChatProgressLine>();
        return request;
    }
    // Returns while the turn is still running, so callers have to wait on the model before they
    // check results. An empty callback means that the test does not care about that moment.
    void startTurn(const QString& prompt, ChatViewModel::TurnCallback onStart = {},
                   ChatViewModel::TurnCallback onFailure = {})
    {
        model->processTurn(prompt, {}, chat->conversationHistory(), newRequest(prompt), true, std::move(onStart),
                           std::move(onFailure));
    }
    void scriptText(const QString& text)
    {
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(
                          FakeModelServer::textAnswerEvents(messagesFormat, text))}}));
    }
    // A tool call the agent makes, then a model that never answers again.
    void scriptToolCallThenStall()
    {
        // The two scripts are used in order: the first request gets the tool call, and the second,
        // which carries the tool's result, is left without an answer.
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                          messagesFormat, QStringLiteral("call_1"), QStringLiteral("read_file"),
                          R"({"file_path":"README.md"})"))}}));
        server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
    }
    // The agent's next answer: one call of the tool.
    void scriptCall(const QString& callID, const QString& tool, const duzudevi::Json& arguments)
    {
        // The arguments are passed as serialised JSON text, because that is how the event helper
        // takes them.
        server.script(FakeModelServer::route(messagesFormat),
                      ScriptedAnswer::stream({{FakeModelServer::eventStreamBody(FakeModelServer::toolCallAnswerEvents(
                          messagesFormat, callID, tool, QByteArray::fromStdString(arguments.dump())))}}));
    }
    // What the model was sent, request by request.
    std::vector<duzudevi::Json> bodies() const
    {
        std::vector<duzudevi::Json> all;
        for (const auto& request : server.requests())
            all.push_back(duzudevi::JsonText::parse(request.body));
        return all;
    }
    // The body must contain "tools": looking up a missing key in a const Json value with [] is
    // undefined.
    static QStringList toolNames(const duzudevi::Json& body)
    {
        QStringList names;
        for (const duzudevi::Json& tool : body["tools"])
            names.append(QString::fromStdString(tool["name"].get<std::string>()));
        return names;
    }
    // The content of the last tool result a request hands back.
    static duzudevi::Json lastToolResult(const duzudevi::Json& body)
    {
        // Overwritten by each match, so the last result wins. It stays null when the request
        // carries none.
        duzudevi::Json found;
        for (const duzudevi::Json& message : body["messages"]) {
            // Message content may be a plain string, which has no blocks to search.
            if (!message["content"].is_array())
                continue;
            for (const duzudevi::Json& block : message["content"])
                if (block.value("type", "") == "tool_result")
                    found = block["content"];
        }
        return found;
    }
    // A tool result is either a plain string or a list of blocks. For a list the first block's
    // text is taken, so the list must not be empty.
    static std::string resultText(const duzudevi::Json& content)
    {
        return content.is_string() ? content.get<std::string>() : content[0]["text"].get<std::string>();
    }
    // A turn whose model never answers, so it runs until the test ends it.
    QUuid startStalledTurn()
    {
        server.script(FakeModelServer::route(messagesFormat), ScriptedAnswer::stall(true));
        startTurn(QStringLiteral("Plant tulips"));
        // Satisfied by any earlier request, so this suits the first turn of a test. The run id is
        // read only after the wait, when the run is under way.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); }));
        return *model->activeRunID();
    }
    QList<RecordingAnalyticsClient::Event> events(const char* name)
    {
        return analytics.client().events(QString::fromLatin1(name));
    }
    bool logged(const QString& message) const
    {
        // Held in a local so that both iterators come from the same list.
        const auto events = environment.logger->events();
        return std::any_of(events.begin(), events.end(), [&](const auto& event) { return event.message == message; });
    }
    // Matches the start of the identifier, so a test can name the kind of notification without
    // knowing the rest.
    QList<LocalNotification> postedFor(const QString& prefix) const
    {
        QList<LocalNotification> found;
        for (const auto& notification : desktop->posted)
            if (notification.identifier.startsWith(prefix))
                found.append(notification);
        return found;
    }

    // Declared first and so destroyed last: the temporary folder and the logger outlive the
    // server, the chat and the view model below.
    tests::ScopedProjectsEnvironment environment;
    testsupport::ScopedUserDefaults defaults;
    ScopedRecordingAnalytics analytics;
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    FakeModelServer server;
    std::shared_ptr<testsupport::IncrementalTestToolManager> tools =
        std::make_shared<testsupport::IncrementalTestToolManager>();
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::shared_ptr<ChatViewModel> model;
};

} // namespace vosk::testing
