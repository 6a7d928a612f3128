// This computer's reminders as a chat's agent uses them: a real turn through
// the shared runner against the fake model server, the app's tool manager
// with its integration services and the system's device tools, down to
// Evolution Data Server's own task service on the test's private bus.

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/AppTools/AppToolManager.h"
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Core/DeviceData/Reminders/TaskLists.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"
#include "ToolEngine/VidivToolManager.h"

#include "Core/ChatSession/ChatTurnFixture.h"

#include <QUuid>

namespace vosk::testing::device_tool_turn_tests {
namespace {

using duzudevi::DeviceIntegrationKind;
using duzudevi::Json;

class DeviceToolTurnTest : public ChatTurnFixture {
protected:
    DeviceToolTurnTest()
    {
        // The person allowed Tarnwick to use their reminders.
        DeviceAccessControl::shared().answers().setAllowed(DeviceIntegrationKind::reminders, true);
        services = std::make_shared<IntegrationServices>(store, std::make_unique<duzudevi::HttpClient>(),
                                                         DeviceToolRunner::system(mapsClient));
        manager = AppToolManager::installInSharedRunner(
            std::make_shared<duzudevi::VidivToolManager>(environment.logger), services);
    }

    ~DeviceToolTurnTest() override
    {
        if (model->isProcessing())
            model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
        testsupport::waitUntil([] { return duzudevi::AgentRunner::shared().activeTraceIDs().isEmpty(); });
        AccessRequestStore::shared().withdraw(chat->id());
        duzudevi::AgentRunner::shared().configure(nullptr);
    }

    // The agent-facing name of one of the reminders' tools.
    std::string named(const QString& tool)
    {
        for (const IntegrationTools::Entry& entry : IntegrationTools::entries(std::nullopt, store))
            if (entry.integration.kind.deviceKind() == DeviceIntegrationKind::reminders && entry.names.contains(tool))
                return entry.names.at(tool).toStdString();
        ADD_FAILURE() << "the reminders offer no tool " << tool.toStdString();
        return tool.toStdString();
    }

    // The agent's next round calls one of the reminders' tools.
    void scriptRemindersCall(const QString& callID, const QString& tool, const Json& arguments)
    {
        scriptCall(callID, QStringLiteral("call_integration_tool"), {{"tool", named(tool)}, {"arguments", arguments}});
    }

    // Runs the turn to its end, allowing each call that changes things when it is asked about.
    void runTurn(const QString& prompt)
    {
        startTurn(prompt);
        ASSERT_TRUE(testsupport::waitUntil([&] {
            if (AccessRequestStore::shared().request(chat->id()))
                AccessRequestStore::shared().answer(chat->id(), true);
            return !model->isProcessing();
        }));
    }

    // The answer a tool result handed the model, read as JSON.
    static Json toolAnswer(const Json& body)
    {
        const std::string text = resultText(lastToolResult(body));
        const size_t start = text.find('{');
        if (start == std::string::npos) {
            ADD_FAILURE() << "the result holds no answer: " << text;
            return Json();
        }
        return duzudevi::JsonText::parse(QByteArray::fromStdString(text.substr(start)));
    }

    // The summary of the VTODO the task list keeps under the reminder's id; empty when it keeps none.
    static QString storedSummary(const QString& reminderID)
    {
        const QString listID = reminderID.section(u'/', 0, 0);
        const QByteArray uid = reminderID.section(u'/', 1).toUtf8();
        std::function<QString()> read = [listID, uid] {
            GObjectRef<ESource> source = TaskLists::source(EdsWorker::shared().registry(), listID);
            if (!source)
                return QString();
            GObjectRef<ECalClient> client = TaskLists::connect(source.get());
            GObjectRef<ICalComponent> todo;
            if (!e_cal_client_get_object_sync(client.get(), uid.constData(), nullptr, todo.out(), nullptr, nullptr))
                return QString();
            return QString::fromUtf8(i_cal_component_get_summary(todo.get()));
        };
        return testsupport::runTask(EdsWorker::shared().run(std::move(read)));
    }

    duzudevi::HttpClient mapsClient;
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(environment.temp.filePath("ZRIntegrations"))};
    std::shared_ptr<IntegrationServices> services;
    std::shared_ptr<AppToolManager> manager;
};

} // namespace

TEST_F(DeviceToolTurnTest, TheAgentsNewReminderLandsInTheTaskListAndItsAnswersReachTheModel)
{
    ASSERT_TRUE(testsupport::runTask(services->model().turnOnDevice(DeviceIntegrationKind::reminders)));
    const QString title = QStringLiteral("Repot the fern ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    scriptRemindersCall(QStringLiteral("toolu_create"), QStringLiteral("create"), {{"title", title.toStdString()}});
    scriptRemindersCall(QStringLiteral("toolu_find"), QStringLiteral("find"), {{"list", "system-task-list"}, {"query", title.toStdString()}});
    scriptText(QStringLiteral("Done."));
    runTurn(QStringLiteral("Remind me to repot the fern"));

    const std::vector<Json> sent = bodies();
    ASSERT_EQ(sent.size(), 3u);
    const Json created = toolAnswer(sent[1]);
    ASSERT_TRUE(created.contains("created")) << created.dump();
    EXPECT_EQ(created["created"]["title"], title.toStdString());
    EXPECT_EQ(created["created"]["list_id"], "system-task-list");
    const QString id = QString::fromStdString(created["created"]["id"].get<std::string>());
    EXPECT_EQ(storedSummary(id), title) << "the task list keeps no such reminder";

    const Json found = toolAnswer(sent[2]);
    ASSERT_TRUE(found.contains("reminders")) << found.dump();
    ASSERT_EQ(found["reminders"].size(), 1u) << found.dump();
    EXPECT_EQ(found["reminders"][0]["id"], id.toStdString());
    EXPECT_EQ(found["reminders"][0]["title"], title.toStdString());
}

} // namespace vosk::testing::device_tool_turn_tests
