/*
 * Drives the integration bars and sheets through the running application: a test starts a chat,
 * queues the agent's rounds on the fake model server, sends a message from the composer and clicks
 * through what the screen then shows. Outcomes are read from the body of the agent's last model
 * request, the integrations model, the stores of open offers and questions, and the bars that are
 * gone. The suite shares one real MCP server, the trust in its certificate and one queue of
 * scripted answers, while the key and sign-in tests start servers of their own. An integration
 * added by one test stays in the model for the next ones, so the order of the tests matters and
 * the helpers look for the server before they add it.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarEditing.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/IntegrationTools.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Screens/AccessRequests/AccessRequestBar.h"
#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Screens/ChatView/ComposerLeadingControl.h"
#include "Screens/Integrations/IntegrationOfferBar.h"
#include "Screens/Integrations/IntegrationPromptSheet.h"
#include "Screens/Integrations/IntegrationQuestionBar.h"
#include "Screens/Integrations/IntegrationQuestionForm.h"
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Support/ManualSleeps.h"
#include "Views/Controls/ProminentButton.h"

#include "Core/Integrations/Model/ConnectingModel.h"
#include "Screens/Integrations/IntegrationKeySheet.h"
#include "Screens/Integrations/IntegrationSignInBar.h"

#include "FakeMcpServer.h"
#include "FakeOAuthServer.h"
#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <memory>
#include <optional>

namespace vosk::screens {
namespace {

// The model tests' loopback server scripts, for the servers of these tests.
struct LoopbackServerScripts : testing::ConnectingModel {
    using ConnectingModel::speakLegacyWithOneTool;
};

// The integrations' bars and sheets in a chat of the project "Orchard",
// against the pinned real MCP server ("everything") that the agent offers
// to add: the offer bar adds it, its prompt goes into the composer through
// the prompt sheet, and its tools' questions are answered in the question
// bar and form. The turns run against the fake model server.
class IntegrationBarsScreenTest : public ScreenTest<IntegrationBarsScreenTest> {
public:
    // The folder made in launchOptions() and the project passed to startNewChat() have to be the
    // same name, so both take it from here.
    static inline const QString orchard = QStringLiteral("Orchard");

    // Prepares the session that the whole suite shares: the project folder that the new chats are
    // started in, and the queue of scripted answers attached to the session's model server in its
    // request format.
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(orchard);
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

    // Starts the pinned server and trusts its certificate before the base set-up runs, so both are
    // in place for whatever that brings up. Where the server is unavailable, server() stays null
    // and SetUp() skips the tests, but the base set-up still runs and keeps its pair with the
    // tear-down.
    static void SetUpTestSuite()
    {
        if (NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything).isEmpty()) {
            server() = NodeMcpServer::start(NodeMcpServer::Package::everything);
            trust().emplace(server()->certificate());
        }
        ScreenTest::SetUpTestSuite();
    }

    // Undoes the set-up in reverse: the session ends while the server still runs and is trusted,
    // then the trust goes, then the server. Both resets do nothing when the server was never
    // started.
    static void TearDownTestSuite()
    {
        ScreenTest::TearDownTestSuite();
        trust().reset();
        server().reset();
    }

protected:
    using NodeMcpServer = testsupport::NodeMcpServer;

    void SetUp() override
    {
        ScreenTest::SetUp();
        // The base set-up can skip or fail the test by itself, and returning from it does not stop
        // this function, so its outcome is checked before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every test of the suite is skipped without the pinned server, including those that talk
        // only to fake servers. The helpers below can therefore dereference server() without a
        // check.
        if (!server())
            GTEST_SKIP() << NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything).toStdString();
    }

    // Gives the model of the workspace that shows the chat, or null with a recorded failure. The
    // failure does not end the test, so callers check the pointer. The model belongs to the
    // services and is only borrowed here.
    static IntegrationsModel* modelOf(ChatScreen* screen)
    {
        ProjectWorkspaceView* workspace = workspaceOf(screen);
        IntegrationServices* services = workspace ? workspace->integrations() : nullptr;
        if (!services)
            ADD_FAILURE() << "the workspace was handed no integration services";
        return services ? &services->model() : nullptr;
    }

    // The integration the model holds for the pinned server; none before it was added.
    static std::optional<duzudevi::Integration> addedServer(const IntegrationsModel& model)
    {
        return serverAt(model, server()->url());
    }

    // The agent's next round calls the tool; the round after it ends the turn.
    static void scriptToolCall(const QString& toolName, const QByteArray& arguments)
    {
        agentAnswers().pushToolCall(app().requestFormat(), toolName, arguments);
        // One tool call takes two rounds: the first request is answered with the call, and the
        // second, which carries the call's result, with the closing text. That is why the tests
        // look for a tool's result in the last agent request.
        agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Done.")));
    }

    // The name given here comes back twice in the offer test: as the name of the added integration
    // and in the outcome reported to the agent, "The user added Everything".
    static QByteArray offerArguments()
    {
        return QStringLiteral(R"({"kind": "mcp_server", "url": "%1", "name": "Everything"})")
            .arg(server()->url().toString())
            .toUtf8();
    }

    // Keeps just the agent's rounds out of all requests the model server received, so that back()
    // is the latest round of a turn and not some other request to the model.
    static QList<testsupport::HttpRequest> agentRequests() { return AgentRoundAnswers::agentRounds(app().modelRequests()); }

    static bool turnEnded(ChatScreen* screen)
    {
        // Both conditions are needed. The view model is also idle before a turn begins, and the
        // last scripted answer is taken while the turn is still being processed.
        return waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); });
    }

    // Allows the tool call that changes things, which the access request bar asks about.
    static void allowWhenAsked(ChatScreen* screen)
    {
        // The assertions in this helper leave only the helper. The calling test goes on and stops
        // at its own next assertion, usually the wait for the bar that should follow.
        AccessRequestBar* bar = shownBar<AccessRequestBar>(screen);
        ASSERT_TRUE(bar) << "the call that changes things was not asked about";
        for (QAbstractButton* button : bar->buttonRow()->buttons()) {
            if (button->text() == QStringLiteral("Allow")) {
                click(button);
                return;
            }
        }
        FAIL() << "the access request bar has no Allow";
    }

    // The pinned server added through an offer of the agent's in a new chat,
    // as the offer test does it, unless an earlier test added it.
    static ChatScreen* chatWithServerAdded(const QString& prompt)
    {
        ChatScreen* screen = startNewChat(orchard);
        if (!screen)
            return nullptr;
        IntegrationsModel* model = modelOf(screen);
        if (!model)
            return nullptr;
        // With the server already in the model the offer is left out, since a second one would try
        // to add the same address again. The chat then starts directly with the prompt.
        if (!addedServer(*model)) {
            scriptToolCall(QStringLiteral("add_integration"), offerArguments());
            sendFromComposer(screen, QStringLiteral("Connect the everything server"));
            IntegrationOfferBar* bar = shownBar<IntegrationOfferBar>(screen);
            if (!bar)
                return nullptr;
            click(bar->findChild<QAbstractButton*>(QStringLiteral("offerAdd")));
            // The offer's turn has to be over before the prompt is sent, so that the prompt starts
            // a turn of its own. The model is asked as well, because a turn also ends when the
            // offer did not lead to an added server.
            if (!turnEnded(screen) || !addedServer(*model)) {
                ADD_FAILURE() << "the offered server was not added";
                return nullptr;
            }
        }
        // The prompt's turn is only started here. The caller waits for its end with turnEnded()
        // before scripting the next one.
        sendFromComposer(screen, prompt);
        return screen;
    }

    // The agent-facing name of one of the pinned server's tools.
    static QString toolNamed(const duzudevi::Integration& integration, const QString& tool)
    {
        // The agent may know a tool by another name than the server does, so the scripts take the
        // name from the application's own tool entries. The integration's id is compared too, as
        // another server can have a tool of the same name. When nothing matches, the failure is
        // recorded and the server's own name is returned.
        for (const IntegrationTools::Entry& entry : IntegrationTools::entries(duzudevi::AgentScope::none())) {
            if (entry.integration.id == integration.id && entry.names.contains(tool))
                return entry.names.at(tool);
        }
        ADD_FAILURE() << "the server lists no tool " << tool.toStdString();
        return tool;
    }

    // The agent loads one of a server's tools by its name, calls it with the
    // arguments (a JSON object) and ends the turn.
    static void scriptIntegrationCall(const QString& tool, const QString& arguments = QStringLiteral("{}"))
    {
        // Queues three rounds in all: the search that loads the tool, the call itself and the
        // closing text. For a tool named "echo" these are tool_search with {"query": "echo"}, then
        // echo with {}, then "Done.".
        agentAnswers().pushToolCall(app().requestFormat(), QStringLiteral("tool_search"),
                                    QStringLiteral(R"({"query": "%1"})").arg(tool).toUtf8());
        scriptToolCall(tool, arguments.toUtf8());
    }

    // The composer's menu opened with its button, the integration's submenu
    // and the prompt chosen in it.
    static bool choosePrompt(ChatScreen* screen, const QString& integrationName, const QString& promptTitle)
    {
        auto* control = qobject_cast<ComposerLeadingControl*>(screen->inputBar()->leadingControl());
        if (!control || !activate(control))
            return false;
        bool chosen = false;
        // The menu runs its own loop: the prompt is chosen from inside it.
        QTimer::singleShot(0, control, [&] {
            chosen = openSubmenu(integrationName) && chooseMenuEntry(promptTitle);
            // A menu left open after a failed choice would keep its loop running and the click
            // below would never return, so it is closed and the failure shows as a false result.
            if (!chosen && control->attachmentMenu())
                control->attachmentMenu()->close();
        });
        click(control->menuButton());
        return waitUntil([&] { return chosen; });
    }

    // Works in two stages over repeated polls. The first poll that finds the entry clicks it and
    // remembers its submenu; the later ones only ask whether that submenu is visible. The entry is
    // thus clicked once, and the submenu has time to appear.
    static bool openSubmenu(const QString& title)
    {
        QMenu* submenu = nullptr;
        return waitUntil([&] {
            if (submenu)
                return submenu->isVisible();
            for (QMenu* shown : findAll<QMenu>()) {
                for (QAction* action : shown->actions()) {
                    // An entry without a submenu can carry the same title, and an entry that is
                    // not laid out has an empty rectangle with no point to click, so both are
                    // passed over.
                    if (action->text() == title && action->menu() && !shown->actionGeometry(action).isEmpty()) {
                        submenu = action->menu();
                        click(shown, shown->actionGeometry(action).center());
                        return false;
                    }
                }
            }
            return false;
        });
    }

    // A server of the test's added through the agent's offer in a new chat,
    // the offer's key typed into the bar when it is given; the new chat,
    // or none (and a failed test).
    static ChatScreen* chatWithOfferedServer(const QUrl& url, const QString& name, const std::optional<QString>& key,
                                             const std::function<void()>& whileAdding = {})
    {
        ChatScreen* screen = startNewChat(orchard);
        if (!screen)
            return nullptr;
        // The presence of a key decides the offer's "requires_api_key": "sk-first" gives true, no
        // key gives false. The three values are filled in by a single arg() call, so a percent
        // sign in the address is not mistaken for the place of a later value.
        scriptToolCall(QStringLiteral("add_integration"),
                       QStringLiteral(R"({"kind": "mcp_server", "url": "%1", "name": "%2", "requires_api_key": %3})")
                           .arg(url.toString(), name, key ? QStringLiteral("true") : QStringLiteral("false"))
                           .toUtf8());
        sendFromComposer(screen, QStringLiteral("Connect ") + name);
        IntegrationOfferBar* bar = shownBar<IntegrationOfferBar>(screen);
        if (!bar)
            return nullptr;
        if (key) {
            // The bar has other line edits, such as the address, so the key's field is recognised
            // by its hidden input. It has to be filled before Add is clicked.
            QLineEdit* keyField = nullptr;
            for (QLineEdit* field : bar->findChildren<QLineEdit*>()) {
                if (field->echoMode() == QLineEdit::Password)
                    keyField = field;
            }
            if (!keyField) {
                ADD_FAILURE() << "the offer bar has no key field";
                return nullptr;
            }
            type(keyField, *key);
        }
        click(bar->findChild<QAbstractButton*>(QStringLiteral("offerAdd")));
        // Runs after the click and before the wait for the turn's end. An offer that needs a
        // sign-in stays open until the browser's callback arrives, so a callback handed over after
        // the wait would come too late.
        if (whileAdding)
            whileAdding();
        if (!turnEnded(screen)) {
            ADD_FAILURE() << "the offer of " << name.toStdString() << " never ended";
            return nullptr;
        }
        return screen;
    }

    // Looks the server up by its exact address and returns a copy of the integration, which does
    // not follow later changes in the model. Integrations of other kinds have no server entry and
    // are passed over.
    static std::optional<duzudevi::Integration> serverAt(const IntegrationsModel& model, const QUrl& url)
    {
        for (const duzudevi::Integration& integration : model.mcpServers()) {
            const duzudevi::MCPServer* mcp = integration.kind.mcpServer();
            if (mcp && mcp->url == url)
                return integration;
        }
        return std::nullopt;
    }

    // The sign-in page's callback reaches the running application as the
    // desktop hands it a "tarnwick:" link the browser opened; a loopback
    // callback the browser follows itself.
    static void handOverSignInCallback(const testsupport::FakeOAuthServer& oauth, const QUrl& before)
    {
        // The caller passes the redirect it already knows, so that a second sign-in does not hand
        // over the first one's callback again. For a first sign-in that is an empty address, and
        // any redirect counts as new.
        if (!waitUntil([&] { return !oauth.lastAuthorizationRedirect().isEmpty() && oauth.lastAuthorizationRedirect() != before; })) {
            ADD_FAILURE() << "the browser never reached the authorization page";
            return;
        }
        const QUrl callback = oauth.lastAuthorizationRedirect();
        // An "http" callback is left alone, since the browser delivers it by itself; handing it
        // over as well would deliver it twice.
        if (callback.scheme() != QStringLiteral("http"))
            OpenURLChannel::handOver(QDBusConnection::sessionBus(), {callback});
    }

    // Takes the test's server out again, so that its bar stays out of the next tests' chats.
    static void remove(IntegrationsModel& model, const duzudevi::Integration& integration)
    {
        testsupport::runTask(model.remove(integration, {}));
    }

    // Null until SetUpTestSuite() starts the server. It is returned by reference so that set-up
    // and tear-down can fill and empty it.
    static std::unique_ptr<NodeMcpServer>& server()
    {
        static std::unique_ptr<NodeMcpServer> started;
        return started;
    }

    // Optional because the trust needs the certificate of a started server, and because it has to
    // end at a chosen moment, before the server does.
    static std::optional<testsupport::ScopedCertificateTrust>& trust()
    {
        static std::optional<testsupport::ScopedCertificateTrust> trusted;
        return trusted;
    }

    // One queue serves the whole suite. An answer that a test leaves untaken would be served to
    // the next test's agent, and turnEnded() would keep waiting for it.
    static AgentRoundAnswers& agentAnswers()
    {
        static AgentRoundAnswers answers;
        return answers;
    }
};

} // namespace

// Has to run before the other tests that use the pinned server, since it needs a model without it;
// googletest runs the tests of a suite in the order they are defined unless told to shuffle. The
// server it adds stays for the tests below.
TEST_F(IntegrationBarsScreenTest, TheAgentsOfferIsAnsweredInTheOfferBarAndAddsTheServer)
{
    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    ASSERT_FALSE(addedServer(*model)) << "the server is added before the offer";
    scriptToolCall(QStringLiteral("add_integration"), offerArguments());
    sendFromComposer(screen, QStringLiteral("Connect the everything server"));

    IntegrationOfferBar* bar = shownBar<IntegrationOfferBar>(screen);
    ASSERT_TRUE(bar);
    auto* title = bar->findChild<QLabel*>(QStringLiteral("offerTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Add MCP Server"));
    QLineEdit* address = bar->findChild<QLineEdit*>();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->text(), server()->url().toString()) << "the form is not filled from the offer";
    // The turn is held open by the unanswered tool call, so the second scripted answer is not
    // taken until the click on Add.
    EXPECT_TRUE(screen->viewModel().isProcessing()) << "the agent's call waits for the answer";
    expectDrawn(bar, title);
    // The pinned server is on this computer: the card says so before it is added.
    auto* local = bar->findChild<QLabel*>(QStringLiteral("offerLocalAddress"));
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->isVisibleTo(bar)) << "the card does not name an address on this computer";
    // Only the beginning is compared: the host, which is the loopback address the pinned server
    // runs on, and the class of address the card puts it in.
    EXPECT_TRUE(local->text().startsWith(QStringLiteral("127.0.0.1 is on this computer or a private network")))
        << local->text().toStdString();
    expectDrawn(bar, local);

    auto* add = bar->findChild<QAbstractButton*>(QStringLiteral("offerAdd"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->accessibleName(), QStringLiteral("Add Server"));
    click(add);
    ASSERT_TRUE(turnEnded(screen)) << "the offer's outcome never reached the model";
    // The last agent request is the one made after the offer was answered, so its body holds what
    // the agent was told about the outcome.
    const QByteArray result = agentRequests().back().body;
    EXPECT_TRUE(result.contains("The user added Everything")) << result.toStdString();
    const std::optional<duzudevi::Integration> added = addedServer(*model);
    ASSERT_TRUE(added) << "the model holds no integration for the offered server";
    EXPECT_EQ(added->name, QStringLiteral("Everything"));
    EXPECT_TRUE(isGone<IntegrationOfferBar>(screen)) << "the answered offer's bar stays";
    EXPECT_FALSE(IntegrationOfferStore::shared().currentOffer(screen->viewModel().threadID()));
    EXPECT_TRUE(app().modelServer().unexpectedRequests().isEmpty());
}

TEST_F(IntegrationBarsScreenTest, ThePromptSheetInsertsTheServersPromptIntoTheComposer)
{
    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    std::optional<duzudevi::Integration> added = addedServer(*model);
    // Adds the server when this test runs on its own or the offer test did not get that far. The
    // helper starts another chat, so the screen is replaced and the test goes on in the new one.
    if (!added) {
        screen = chatWithServerAdded(QStringLiteral("Thanks"));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(turnEnded(screen));
        added = addedServer(*model);
    }
    ASSERT_TRUE(added);
    // The prompts are read from the server separately from adding it. Until then the catalog or
    // its prompt list can be absent or empty, and the composer's menu would have no prompt to
    // choose.
    ASSERT_TRUE(waitUntil([&] {
        const auto catalog = model->catalog(*added);
        return catalog && catalog->prompts && !catalog->prompts->empty();
    })) << "the server's prompts were never read";
    // The two trailing spaces are deliberate: the insert has to replace them with one blank line,
    // so "Plan the harvest  " becomes "Plan the harvest", an empty line and the prompt's text.
    type(screen->inputBar()->textView(), QStringLiteral("Plan the harvest  "));

    ASSERT_TRUE(choosePrompt(screen, added->name, QStringLiteral("Arguments Prompt")));
    IntegrationPromptSheet* sheet = waitFor<IntegrationPromptSheet>();
    ASSERT_TRUE(sheet);
    // The menu shows the prompt's title, "Arguments Prompt", while the sheet holds it under the
    // name the server knows it by.
    EXPECT_EQ(sheet->prompt().name, QStringLiteral("args-prompt"));
    EXPECT_FALSE(sheet->insertButton()->isEnabled()) << "the required city is not filled in";
    sheet->setValue(QStringLiteral("city"), QStringLiteral("Lisbon"));
    ASSERT_TRUE(waitUntil([&] { return sheet->insertButton()->isEnabled(); }));
    // The sheet may be deleted when it closes. The guarded pointer then turns null, which the wait
    // below counts as closed instead of reading a dead object.
    const QPointer<IntegrationPromptSheet> shown(sheet);
    click(sheet->insertButton());

    ASSERT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); })) << "the sheet stays after the insert";
    EXPECT_EQ(screen->viewModel().draft().text(), QStringLiteral("Plan the harvest\n\nWhat's weather in Lisbon?"));
    // The chat is left blank, for the next test's new chat.
    screen->viewModel().draft().setText(QString());
}

TEST_F(IntegrationBarsScreenTest, AFormQuestionOfTheServersToolIsAnsweredInTheBarAndTheForm)
{
    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    if (!addedServer(*model)) {
        screen = chatWithServerAdded(QStringLiteral("Thanks"));
        // The helper leaves the turn of "Thanks" running; it has to end before new answers are
        // queued. The null check comes first because turnEnded() dereferences the screen.
        ASSERT_TRUE(screen && turnEnded(screen));
    }
    const std::optional<duzudevi::Integration> added = addedServer(*model);
    ASSERT_TRUE(added);
    scriptIntegrationCall(toolNamed(*added, QStringLiteral("trigger-elicitation-request")));
    sendFromComposer(screen, QStringLiteral("Ask me for my name"));
    // The access request comes before the question: the server's tool is not called until Allow is
    // clicked, and only the running tool asks for the name.
    allowWhenAsked(screen);

    IntegrationQuestionBar* bar = shownBar<IntegrationQuestionBar>(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->headlineLabel()->text(), added->name + QStringLiteral(" asks"));
    EXPECT_EQ(bar->primaryButton()->text(), QStringLiteral("Answer"));
    expectDrawn(bar, bar->headlineLabel());
    click(bar->primaryButton());

    IntegrationQuestionForm* form = waitFor<IntegrationQuestionForm>();
    ASSERT_TRUE(form);
    // The control is found by the name of the field in the server's question. The cast gives null
    // if the form chose another kind of widget for it.
    auto* name = qobject_cast<QLineEdit*>(form->control(QStringLiteral("name")));
    ASSERT_TRUE(name) << "the form has no text field for the name";
    type(name, QStringLiteral("Ada Lovelace"));
    ASSERT_TRUE(waitUntil([&] { return form->sendButton()->isEnabled(); }));
    click(form->sendButton());

    ASSERT_TRUE(turnEnded(screen)) << "the answer never reached the server's tool";
    // The tool writes the answers it received into its result. Finding the name there shows that
    // it went from the form to the server and came back to the agent.
    const QByteArray result = agentRequests().back().body;
    EXPECT_TRUE(result.contains("- Name: Ada Lovelace")) << "the server did not receive the name: " << result.toStdString();
    EXPECT_TRUE(isGone<IntegrationQuestionBar>(screen)) << "the answered question's bar stays";
    EXPECT_FALSE(IntegrationQuestionStore::shared().question(screen->viewModel().threadID()));
}

TEST_F(IntegrationBarsScreenTest, AURLQuestionOpensItsPageInTheBrowser)
{
    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    if (!addedServer(*model)) {
        screen = chatWithServerAdded(QStringLiteral("Thanks"));
        ASSERT_TRUE(screen && turnEnded(screen));
    }
    const std::optional<duzudevi::Integration> added = addedServer(*model);
    ASSERT_TRUE(added);
    // Names under ".invalid" are reserved and never resolve, so the page cannot exist. The bar's
    // headline is expected to show the host alone, without "/verify".
    const QUrl page(QStringLiteral("https://orchard.invalid/verify"));
    scriptIntegrationCall(toolNamed(*added, QStringLiteral("trigger-url-elicitation")),
                          QStringLiteral(R"({"url": "%1", "message": "Confirm the orchard"})").arg(page.toString()));
    sendFromComposer(screen, QStringLiteral("Have me confirm the orchard"));
    allowWhenAsked(screen);

    IntegrationQuestionBar* bar = shownBar<IntegrationQuestionBar>(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->headlineLabel()->text(), added->name + QStringLiteral(" wants to open orchard.invalid"));
    EXPECT_EQ(bar->primaryButton()->text(), QStringLiteral("Open"));
    // The browser's record can already hold pages, so the wait below looks for growth from this
    // count and not for a fixed number.
    const qsizetype openedBefore = app().browser().openedURLs().size();
    click(bar->primaryButton());

    ASSERT_TRUE(waitUntil([&] { return app().browser().openedURLs().size() > openedBefore; }))
        << "the page was not handed to the browser";
    EXPECT_EQ(app().browser().openedURLs().back(), page);
    // The same button has two roles in turn: "Open" hands the page to the browser, and "Done"
    // tells the waiting tool that the person has finished there. The second click must not come
    // before the text has changed.
    ASSERT_TRUE(waitUntil([&] { return bar->primaryButton()->text() == QStringLiteral("Done"); }))
        << "the bar does not wait for the person to finish on the page";
    click(bar->primaryButton());
    ASSERT_TRUE(turnEnded(screen)) << "the finished question never reached the server's tool";
    EXPECT_TRUE(isGone<IntegrationQuestionBar>(screen));
}

TEST_F(IntegrationBarsScreenTest, AnUnansweredQuestionTimesOutAndItsBarCloses)
{
    // The questions' ten minutes run out when the test says so.
    testing::ManualSleeps sleeps;
    // Puts the shared store back however the test ends, also when an assertion returns early. It
    // is declared after the sleeps and so destroyed before them, which takes the timed store out
    // of use while the sleeps it was given still exist.
    struct SharedQuestionsReset {
        ~SharedQuestionsReset() { IntegrationQuestionStore::setSharedForTesting(nullptr); }
    } reset;
    // Takes the application's services and replaces only the sleep, so the store behaves as usual
    // except that its waiting ends on command. It is installed before the chat starts, so that the
    // question is asked through it.
    IntegrationQuestionStore::Services timed = IntegrationQuestionStore::Services::application();
    timed.sleep = sleeps.function();
    IntegrationQuestionStore::setSharedForTesting(std::make_unique<IntegrationQuestionStore>(timed));

    ChatScreen* screen = startNewChat(orchard);
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    if (!addedServer(*model)) {
        screen = chatWithServerAdded(QStringLiteral("Thanks"));
        ASSERT_TRUE(screen && turnEnded(screen));
    }
    const std::optional<duzudevi::Integration> added = addedServer(*model);
    ASSERT_TRUE(added);
    scriptIntegrationCall(toolNamed(*added, QStringLiteral("trigger-elicitation-request")));
    sendFromComposer(screen, QStringLiteral("Ask me for my name"));
    allowWhenAsked(screen);

    IntegrationQuestionBar* bar = shownBar<IntegrationQuestionBar>(screen);
    ASSERT_TRUE(bar);
    // Checked first because the index below is unsigned: with no sleep recorded, size() - 1 would
    // wrap to a huge number.
    ASSERT_FALSE(sleeps.sleeps().empty());
    const std::size_t questionWait = sleeps.sleeps().size() - 1;
    // Taking the latest sleep rests on the question's wait being the last one started. The ten
    // minutes confirm it, so that a different wait is not run out by mistake.
    ASSERT_EQ(sleeps.sleeps()[questionWait].duration, std::chrono::minutes(10));
    sleeps.runOut(questionWait);

    EXPECT_TRUE(isGone<IntegrationQuestionBar>(screen)) << "the timed-out question's bar stays";
    ASSERT_TRUE(turnEnded(screen)) << "the timed-out question never reached the server's tool";
    const QByteArray result = agentRequests().back().body;
    // The server hears of the timeout as a cancelled question, and its tool finishes with a normal
    // result that the agent receives.
    EXPECT_TRUE(result.contains("User cancelled the elicitation dialog")) << result.toStdString();
    EXPECT_FALSE(IntegrationQuestionStore::shared().question(screen->viewModel().threadID()));
}

TEST_F(IntegrationBarsScreenTest, AKeyTheServerRefusesKeepsTheKeySheetWithItsRedLine)
{
    const std::unique_ptr<testsupport::FakeMcpServer> keyed = testsupport::FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust keyedTrust(keyed->certificate());
    // Shared between the test and the server's check, so that changing the value later changes
    // what the running server takes. It holds the whole header value, while the person types only
    // the part after "Bearer ".
    auto accepted = std::make_shared<QByteArray>("Bearer sk-first");
    LoopbackServerScripts::speakLegacyWithOneTool(
        *keyed, [accepted](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
            // No value lets the request through; a returned value is the challenge the request is
            // refused with. The header is compared whole, so a request without one is refused too.
            if (request.header(QByteArrayLiteral("authorization")) == *accepted)
                return std::nullopt;
            return QByteArrayLiteral("Bearer");
        });
    ChatScreen* screen = chatWithOfferedServer(keyed->url(), QStringLiteral("Fake Tools"), QStringLiteral("sk-first"));
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    const std::optional<duzudevi::Integration> added = serverAt(*model, keyed->url());
    ASSERT_TRUE(added) << "the keyed server was not added";

    // The server stops taking the key: the agent's next call of its tool is refused.
    *accepted = "Bearer sk-second";
    scriptIntegrationCall(toolNamed(*added, QStringLiteral("echo")));
    sendFromComposer(screen, QStringLiteral("Echo something"));
    allowWhenAsked(screen);
    ASSERT_TRUE(turnEnded(screen));
    // The state is waited for separately, because the end of the agent's turn does not say that
    // the model has already recorded the refusal.
    ASSERT_TRUE(waitUntil([&] { return model->state(added->id) == duzudevi::IntegrationState::keyRefused(); }))
        << "the refused call did not mark the key refused";

    IntegrationSignInBar* bar = shownBar<IntegrationSignInBar>(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->textLabel()->text(), QStringLiteral("Fake Tools did not accept its key"));
    ASSERT_EQ(bar->actionButton()->text(), QStringLiteral("Enter Key"));
    expectDrawn(bar, bar->textLabel());
    click(bar->actionButton());

    IntegrationKeySheet* sheet = waitFor<IntegrationKeySheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->integrationID(), added->id);
    QLineEdit* field = sheet->field(QStringLiteral("Authorization"));
    ASSERT_TRUE(field) << "the sheet has no field for the key";
    // A third key, neither the one first taken nor the one taken now, so that saving it has to be
    // refused.
    type(field, QStringLiteral("sk-wrong"));
    click(sheet->saveButton());
    // Both parts are needed: the sheet is also not saving before the save begins, and the message
    // alone does not show that the save is over.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isSaving() && sheet->errorMessage().has_value(); }))
        << "the refused key shows no red line";
    EXPECT_TRUE(sheet->isVisible()) << "a refused key closed the sheet";
    EXPECT_EQ(field->text(), QStringLiteral("sk-wrong")) << "the typed key is gone";
    EXPECT_TRUE(showsText(sheet, *sheet->errorMessage()));

    // The key the server takes now closes the sheet, and the bar goes with the refusal.
    const QPointer<IntegrationKeySheet> shown(sheet);
    // The sheet kept the refused key, so the field is emptied before the next one is typed;
    // otherwise the new text would join "sk-wrong".
    field->clear();
    type(field, QStringLiteral("sk-second"));
    click(sheet->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); })) << "the accepted key left the sheet open";
    EXPECT_TRUE(isGone<IntegrationSignInBar>(screen));
    // This server ends with the test, so its integration is taken out of the model that the suite
    // goes on using.
    remove(*model, *added);
}

TEST_F(IntegrationBarsScreenTest, TheSignInBarSignsInAgainThroughTheBrowser)
{
    const std::unique_ptr<testsupport::FakeOAuthServer> oauth = testsupport::FakeOAuthServer::start();
    const std::unique_ptr<testsupport::FakeMcpServer> guarded = testsupport::FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust oauthTrust(oauth->certificate());
    const testsupport::ScopedCertificateTrust guardedTrust(guarded->certificate());
    // The check below keeps this plain pointer. It stays valid because the OAuth server is
    // declared before the guarded one and is therefore destroyed after it.
    testsupport::FakeOAuthServer* issuer = oauth.get();
    LoopbackServerScripts::speakLegacyWithOneTool(
        *guarded, [issuer](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
            // The guarded server leaves the judgement of tokens to the OAuth server, so
            // invalidating them there makes the same header fail here without any change to this
            // check.
            if (issuer->acceptsAuthorization(request.header(QByteArrayLiteral("authorization"))))
                return std::nullopt;
            return issuer->challenge();
        });
    // The first sign-in runs from the offer bar, through the same browser.
    const qsizetype openedBefore = app().browser().openedURLs().size();
    // No key is given, so the offer says that none is required and the server's challenge starts
    // the sign-in instead. The callback is handed over while the offer is being added, with an
    // empty earlier redirect since none has happened yet.
    ChatScreen* screen = chatWithOfferedServer(guarded->url(), QStringLiteral("Guarded Tools"), std::nullopt,
                                               [&] { handOverSignInCallback(*oauth, {}); });
    ASSERT_TRUE(screen);
    IntegrationsModel* model = modelOf(screen);
    ASSERT_TRUE(model);
    const std::optional<duzudevi::Integration> added = serverAt(*model, guarded->url());
    ASSERT_TRUE(added) << "the offer's sign-in did not add the server";
    EXPECT_EQ(app().browser().openedURLs().size(), openedBefore + 1);

    // Its tokens no longer count, as after a revocation on the server's side.
    oauth->invalidateAccessTokens();
    // The test sets the state itself instead of having a call refused, which brings up the bar
    // without another turn of the agent.
    model->setState(duzudevi::IntegrationState::needsSignIn(std::nullopt), added->id);
    IntegrationSignInBar* bar = shownBar<IntegrationSignInBar>(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->textLabel()->text(), QStringLiteral("Guarded Tools sign-in needed"));
    ASSERT_EQ(bar->actionButton()->text(), QStringLiteral("Sign In"));
    // Read before the click: once the new sign-in has run, the first redirect is overwritten and
    // could no longer be told from the second.
    const QUrl firstCallback = oauth->lastAuthorizationRedirect();
    click(bar->actionButton());
    handOverSignInCallback(*oauth, firstCallback);

    ASSERT_TRUE(waitUntil([&] { return model->state(added->id) == duzudevi::IntegrationState::ready(); }))
        << "the sign-in did not complete";
    // One page from the offer's sign-in and one from the bar's, counted from before the chat, so a
    // page opened twice would show here.
    EXPECT_EQ(app().browser().openedURLs().size(), openedBefore + 2);
    // Only the beginning is compared, because the parameters of the sign-in follow the endpoint's
    // address.
    EXPECT_TRUE(app().browser().openedURLs().back().toString().startsWith(oauth->url(QStringLiteral("/authorize")).toString()));
    EXPECT_TRUE(isGone<IntegrationSignInBar>(screen)) << "the bar stays after the sign-in";
    remove(*model, *added);
}

} // namespace vosk::screens
