/*
 * Plays one agent turn in which the model offers a web API and the person accepts it, then checks
 * every side that should have noticed. Two loopback servers take part: the fake model server hands
 * out the scripted rounds, and the fake web API serves the OpenAPI document. The web API starts
 * before the application and outlives it, because its address goes into the document, the scripted
 * offer and the expected values. The helpers find the model, the added entry, the form's fields
 * and the end of the turn.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Screens/Integrations/IntegrationOfferBar.h"

#include "FakeWebAPIServer.h"
#include "RunTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <optional>

namespace vosk::screens {
namespace {

// A web API the agent offers in a chat of the project "Quince", added from
// the offer bar as a person does it: the bar's form comes filled from the
// offer, Add fetches the API's OpenAPI document from a web API over TLS on
// loopback, and the model hears what was added. The turns run against the
// fake model server.
class WebAPIOfferScreenTest : public ScreenTest<WebAPIOfferScreenTest> {
public:
    static inline const QString quince = QStringLiteral("Quince");
    static inline const QString documentPath = QStringLiteral("/v1/openapi.json");

    static ScreenSession::Options launchOptions()
    {
        // The answers are only attached to the model server here; the test queues the rounds
        // later, on the same shared object.
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(quince);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

    // Hides the base's set-up of the same name, so it has to call it itself, and does so last: the
    // web API already answers when the base's set-up runs.
    static void SetUpTestSuite()
    {
        api() = testsupport::FakeWebAPIServer::start();
        api()->route("GET", documentPath, [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
            responder->respondJson(200, shopDocument());
        });
        ScreenTest::SetUpTestSuite();
    }

    // The reverse of the set-up: the base's tear-down runs while the web API still exists, since
    // the document's handler reads api() on each request.
    static void TearDownTestSuite()
    {
        ScreenTest::TearDownTestSuite();
        api().reset();
    }

protected:
    // One operation, listing the shop's items, at the API's base address.
    static QByteArray shopDocument()
    {
        const QJsonObject listItems{{"operationId", "listItems"},
                                    {"summary", "Lists the shop's items"},
                                    {"responses", QJsonObject{{"200", QJsonObject{{"description", "the items"}}}}}};
        // The servers entry is the base address the offer names, and paths are relative to it:
        // "/items" under a base ending in "/v1" is "/v1/items".
        const QJsonObject document{{"openapi", "3.0.3"},
                                   {"info", QJsonObject{{"title", "Shop"}, {"version", "1"}}},
                                   {"servers", QJsonArray{QJsonObject{{"url", api()->url("/v1").toString()}}}},
                                   {"paths", QJsonObject{{"/items", QJsonObject{{"get", listItems}}}}}};
        return QJsonDocument(document).toJson(QJsonDocument::Compact);
    }

    // Records a failure and gives null when the workspace or its services are absent; the caller
    // must still stop on the null.
    static IntegrationsModel* modelOf(ChatScreen* screen)
    {
        ProjectWorkspaceView* workspace = workspaceOf(screen);
        IntegrationServices* services = workspace ? workspace->integrations() : nullptr;
        if (!services)
            ADD_FAILURE() << "the workspace was handed no integration services";
        return services ? &services->model() : nullptr;
    }

    // The web API the model holds at the base address; none before it was added.
    static std::optional<duzudevi::Integration> addedAPI(const IntegrationsModel& model)
    {
        for (const duzudevi::Integration& integration : model.webAPIs()) {
            // Null for an integration of another kind, so the address is compared only for HTTP
            // APIs.
            const duzudevi::HTTPAPI* httpAPI = integration.kind.httpAPI();
            if (httpAPI && httpAPI->baseURL == api()->url("/v1"))
                return integration;
        }
        return std::nullopt;
    }

    // Neither condition is enough alone: the view model can be idle while scripted rounds remain,
    // and the last round can be taken while its answer is still being processed.
    static bool turnEnded(ChatScreen* screen)
    {
        return waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); });
    }

    static QLineEdit* fieldNamed(QWidget* bar, const QString& accessibleName)
    {
        for (QLineEdit* field : bar->findChildren<QLineEdit*>())
            if (field->accessibleName() == accessibleName)
                return field;
        ADD_FAILURE() << "the bar has no field " << accessibleName.toStdString();
        return nullptr;
    }

    static std::unique_ptr<testsupport::FakeWebAPIServer>& api()
    {
        static std::unique_ptr<testsupport::FakeWebAPIServer> started;
        return started;
    }

    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

TEST_F(WebAPIOfferScreenTest, TheAgentsWebAPIOfferIsAddedFromTheOfferBarWithItsDocumentsOperations)
{
    ChatScreen* screen = startNewChat(quince);
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    ASSERT_FALSE(addedAPI(*model)) << "the web API is added before the offer";
    // The two-argument arg() fills both places in one pass, so a percent sign within the first
    // address can't be mistaken for the second place.
    const QString offer = QStringLiteral(R"({"kind": "http_api", "url": "%1", "openapi_url": "%2", "name": "Shop"})")
                              .arg(api()->url("/v1").toString(), api()->url(documentPath).toString());
    // Both rounds are queued before the message is sent: the first answers it with the tool call,
    // the second closes the turn after the tool's result.
    agentAnswers().pushToolCall(app().requestFormat(), QStringLiteral("add_integration"), offer.toUtf8());
    agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Done.")));
    sendFromComposer(screen, QStringLiteral("Connect the shop's API"));

    IntegrationOfferBar* bar = shownBar<IntegrationOfferBar>(screen);
    ASSERT_TRUE(bar);
    auto* title = bar->findChild<QLabel*>(QStringLiteral("offerTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Add HTTP API"));
    QLineEdit* address = fieldNamed(bar, QStringLiteral("URL"));
    QLineEdit* document = fieldNamed(bar, QStringLiteral("OpenAPI Document"));
    ASSERT_TRUE(address && document);
    EXPECT_EQ(address->text(), api()->url("/v1").toString()) << "the form is not filled from the offer";
    EXPECT_EQ(document->text(), api()->url(documentPath).toString());
    expectDrawn(bar, title);
    auto* add = bar->findChild<QAbstractButton*>(QStringLiteral("offerAdd"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->accessibleName(), QStringLiteral("Add API"));
    EXPECT_TRUE(screen->viewModel().isProcessing()) << "the agent's call waits for the answer";

    click(add);
    ASSERT_TRUE(turnEnded(screen)) << "the offer's outcome never reached the model";
    // The last agent round is the request that carries the tool's result back, which is why the
    // turn must have ended first; earlier, the last one could still be the request that drew the
    // offer.
    const QByteArray result = AgentRoundAnswers::agentRounds(app().modelRequests()).back().body;
    EXPECT_TRUE(result.contains("The user added Shop")) << result.toStdString();
    const std::optional<duzudevi::Integration> added = addedAPI(*model);
    ASSERT_TRUE(added) << "the model holds no web API at the offered address";
    EXPECT_EQ(added->name, QStringLiteral("Shop"));
    // httpAPI() can be followed without a check, as addedAPI returns only integrations that have
    // one.
    EXPECT_EQ(added->kind.httpAPI()->documentURL, api()->url(documentPath));
    const std::optional<duzudevi::IntegrationCatalog> catalog = model->catalog(*added);
    ASSERT_TRUE(catalog) << "the added web API has no tools";
    QStringList tools;
    for (const duzudevi::CatalogTool& tool : catalog->tools)
        tools.append(tool.name);
    // Looks for the operation's name within the joined names, so a tool name that adds something
    // around "listItems" passes too.
    EXPECT_TRUE(tools.join(u' ').contains(QStringLiteral("listItems"))) << tools.join(u' ').toStdString();
    EXPECT_TRUE(isGone<IntegrationOfferBar>(screen)) << "the answered offer's bar stays";
    EXPECT_FALSE(IntegrationOfferStore::shared().currentOffer(screen->viewModel().threadID()));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

} // namespace vosk::screens
