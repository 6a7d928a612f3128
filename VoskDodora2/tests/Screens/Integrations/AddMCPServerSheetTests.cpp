/*
 * Checks adding a custom MCP server at two levels: the form's plain rules, and the whole sheet
 * driven by mouse and keyboard. The form tests put an address, name, key and header rows in and
 * read the request and its analytics properties out. The sheet tests first script a loopback
 * server's answers, then open the sheet over the fixture's model, type, connect and wait for the
 * attempt to end. Results are read from the widgets, the stored integrations and the recorded
 * events. A second sheet in one test is built over the same model, so what the first one stored
 * still counts.
 */
#include "Screens/Integrations/AddMCPServerSheet.h"
#include "Screens/Integrations/CustomMCPServerForm.h"
#include "Screens/Integrations/CustomMCPServerView.h"
#include "Screens/Integrations/IntegrationAddressField.h"
#include "Screens/Integrations/IntegrationNameAndKeyFields.h"
#include "Screens/Integrations/IntegrationProjectsStep.h"

#include "Core/Integrations/Model/ConnectingModel.h"
#include "Core/Integrations/Model/FollowingWebSession.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Screens/Projects/PageActionButton.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "FakeOAuthServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/SettingsProjects.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::add_mcp_server_sheet_tests {
namespace {

using duzudevi::Integration;
using testsupport::FakeMcpServer;
using testsupport::FakeOAuthServer;

// Every call makes a fresh id, so a test that compares rows keeps one row and reuses it.
MCPHeaderField row(const QString& name, const QString& value)
{
    return {QUuid::createUuid(), name, value};
}

TEST(CustomMCPServerFormTest, TheAddressDecidesTheFooterAndWhetherConnectWorks)
{
    struct Case {
        const char* address;
        bool canConnect;
        bool showsFooter;
    };
    const std::vector<Case> cases{
        {"", false, false},
        {"  https://Tools.Example/mcp  ", true, false},
        {"http://tools.example/mcp", false, true},
        {"https:///mcp", false, true},
        {"tools.example", false, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.address);
        CustomMCPServerForm form;
        form.address = QString::fromUtf8(each.address);
        EXPECT_EQ(form.canConnect(), each.canConnect);
        EXPECT_EQ(form.addressFooter(),
                  each.showsFooter ? std::optional<QString>("Enter an https address.") : std::nullopt);
        // This matters for the one good address, which could connect a moment ago and must not
        // while a connect runs.
        form.isConnecting = true;
        EXPECT_FALSE(form.canConnect()) << "one connect at a time";
    }
}

// A name is sent with its outer spaces kept, but a name of spaces alone counts as none. A key
// alone is reported as "api_key"; as soon as a named header row joins it, the credentials become
// "headers". A row whose name is blank is dropped.
TEST(CustomMCPServerFormTest, TheRequestCarriesTheNameAndCredentialsAsTyped)
{
    struct Case {
        const char* what;
        QString name;
        QString apiKey;
        std::vector<MCPHeaderField> headers;
        std::optional<QString> sentName;
        QString credentials;
    };
    const MCPHeaderField team = row("X-Team", "blue");
    const std::vector<Case> cases{
        {"nothing entered", "", "", {}, std::nullopt, "none"},
        {"a name of spaces", "   ", " k-1 ", {}, std::nullopt, "api_key"},
        {"a name with spaces around", "  Tools ", "", {team}, QStringLiteral("  Tools "), "headers"},
        {"a key and a named row", "", "k-1", {team, row(" ", "dropped")}, std::nullopt, "headers"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        CustomMCPServerForm form;
        // The fragment is there to be removed: the request's address must end at "/mcp".
        form.address = QStringLiteral("https://tools.example/mcp#top");
        form.name = each.name;
        form.apiKey = each.apiKey;
        form.headers = each.headers;
        const std::optional<CustomMCPServerRequest> request = form.request();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->url, QUrl("https://tools.example/mcp"));
        EXPECT_EQ(request->name, each.sentName);
        const QVariantMap properties = CustomMCPServerForm::attemptProperties(*request);
        EXPECT_EQ(properties.value("credentials"), each.credentials);
        EXPECT_EQ(properties.value("kind"), "mcp_server");
        EXPECT_EQ(properties.value("source"), "tab");
        EXPECT_EQ(properties.value("host"), "tools.example");
    }
    // With both a key and rows, the key turns into a row itself: " k-1 " is trimmed, becomes
    // "Bearer k-1" under Authorization and goes ahead of the typed rows, so one typed row gives
    // two sent.
    CustomMCPServerForm keyAndRow;
    keyAndRow.address = QStringLiteral("https://tools.example/mcp");
    keyAndRow.apiKey = QStringLiteral(" k-1 ");
    keyAndRow.headers = {team};
    const std::optional<CustomMCPServerRequest> sent = keyAndRow.request();
    ASSERT_TRUE(sent);
    const auto* rows = std::get_if<CustomMCPAuthentication::Headers>(&sent->authentication.value);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rows.size(), 2u);
    EXPECT_EQ(rows->rows[0].name, "Authorization");
    EXPECT_EQ(rows->rows[0].value, "Bearer k-1");
    EXPECT_EQ(rows->rows[1], team);
}

// The sheet over the real model, a loopback MCP server and the person's
// projects, with analytics recorded.
class AddMCPServerSheetTest : public ConnectingModel {
protected:
    // Only the projects are prepared here. The model waits for open(), so a test can set the
    // server's answers first.
    AddMCPServerSheetTest()
    {
        projects.makeProject(QStringLiteral("Alpha"));
        projects.load();
    }

    // The model is made before the sheet, which takes it by reference. Tests that want another
    // sheet over the same stored integrations construct it directly, since calling this again
    // would run makeModel() again.
    void open(std::shared_ptr<MCPOAuthWebSession> webSession = nullptr)
    {
        makeModel();
        sheet = std::make_unique<AddMCPServerSheet>(*model, QPointer(projects.manager.get()),
                                                    ProjectIconStore::shared(), std::move(webSession));
        sheet->show();
    }

    CustomMCPServerView& form() const { return *sheet->form(); }

    // Selecting everything first makes the new text replace the old. Key clicks go through the
    // field as a person's typing does, so the signals for user edits fire, which setText would not
    // cause.
    void type(QLineEdit* field, const QString& text) const
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Presses Connect and returns once the attempt is over. The checks on the busy look run only
    // if the form is still connecting after the click, as an attempt may end at once. The spy's
    // wait() sees new signals only, so the loop asks isConnecting() before each wait and doesn't
    // hang on an attempt that has already ended.
    void connectAndWait() const
    {
        QSignalSpy ends(&form(), &CustomMCPServerView::connectingChanged);
        QTest::mouseClick(form().connectButton()->button(), Qt::LeftButton);
        if (form().isConnecting()) {
            EXPECT_EQ(form().connectButton()->button()->accessibleName(), "Connecting");
            EXPECT_FALSE(form().addressField()->lineEdit()->isEnabled());
            EXPECT_FALSE(form().connectButton()->button()->isEnabled());
        }
        while (form().isConnecting())
            ASSERT_TRUE(ends.wait(testsupport::hangLimitInMilliseconds));
    }

    // Lists how the attempts ended, in the order recorded: "added" for a success, the reported
    // reason for a failure. Other events, such as the start of an attempt, are left out. The list
    // grows over the whole test, so a refused try and then a good one give "needs_key", "added".
    QStringList attemptEnds()
    {
        QStringList ends;
        for (const auto& event : projects.analytics.client().events())
            if (event.name == "integration_added")
                ends.append(QStringLiteral("added"));
            else if (event.name == "integration_add_failed")
                ends.append(event.properties.value("reason").toString());
        return ends;
    }

    tests::SettingsProjects projects;
    // Must stand before the trust below, whose initializer reads this server's certificate.
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust serverTrust{server->certificate()};
    // Declared last so that it is destroyed first, while the projects, the server and the
    // inherited model still exist.
    std::unique_ptr<AddMCPServerSheet> sheet;
};

TEST_F(AddMCPServerSheetTest, AKeyTheServerAsksForThenConnectsAndTheProjectsStepEndsTheSheet)
{
    // Returning nothing lets a request through, and returning a value refuses it with that
    // challenge. The bare "Bearer" here leads the form to ask for a key, unlike the OAuth server's
    // challenge in the sign-in test.
    speakLegacyWithOneTool(*server, [](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
        if (request.header(QByteArrayLiteral("authorization")) == "Bearer k-1")
            return std::nullopt;
        return QByteArrayLiteral("Bearer");
    });
    open();
    EXPECT_EQ(sheet->stack()->title(), "Add MCP Server");
    EXPECT_FALSE(form().connectButton()->button()->isEnabled());
    // Same host and port as the real server, so the scheme is the only thing wrong.
    type(form().addressField()->lineEdit(), QStringLiteral("http://") + server->url().authority() + "/mcp");
    EXPECT_FALSE(form().addressFooter()->isHidden());
    EXPECT_EQ(form().addressFooter()->text(), "Enter an https address.");
    type(form().addressField()->lineEdit(), " " + server->url().toString() + " ");
    EXPECT_TRUE(form().addressFooter()->isHidden());

    connectAndWait();
    EXPECT_TRUE(form().form().needsKey);
    EXPECT_FALSE(form().keyFooter()->isHidden());
    EXPECT_EQ(form().keyFooter()->text(), "This server needs an API key.");
    EXPECT_EQ(form().nameAndKeyFields()->keyField()->placeholderText(), "Required");
    // Asked of the sheet rather than the application, so the answer doesn't depend on the window
    // being active.
    EXPECT_EQ(sheet->focusWidget(), form().nameAndKeyFields()->keyField());
    EXPECT_TRUE(form().errorLine()->isHidden()) << "a needed key is no failure line";
    EXPECT_EQ(attemptEnds(), QStringList{"needs_key"});

    // Only the key is typed; the second attempt relies on the address still being in its field.
    type(form().nameAndKeyFields()->keyField(), QStringLiteral("k-1"));
    connectAndWait();
    EXPECT_EQ(attemptEnds(), (QStringList{"needs_key", "added"}));
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(sheet->addedID(), stored()[0].id);
    ASSERT_NE(sheet->projectsStep(), nullptr);
    EXPECT_EQ(sheet->projectsStep()->integrationID(), stored()[0].id);
    EXPECT_EQ(sheet->stack()->title(), "Added");
    const auto started = projects.analytics.client().events("integration_add_started");
    // Both attempts count as started; index 1 is the one that carried the key.
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[1].properties.value("credentials"), "api_key");
    EXPECT_EQ(started[1].properties.value("host"), "127.0.0.1");

    QSignalSpy finished(sheet.get(), &QDialog::finished);
    QTest::mouseClick(sheet->projectsStep()->doneButton()->button(), Qt::LeftButton);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AddMCPServerSheetTest, AFailureShowsOneRedLineAndKeepsWhatWasTyped)
{
    speakLegacyWithOneTool(*server);
    open();
    type(form().addressField()->lineEdit(), server->url().toString());
    // The ampersand and tags are there for the error line below, which has to show them as typed.
    type(form().nameAndKeyFields()->nameField(), QStringLiteral("R&D <b>Tools</b>"));
    connectAndWait();
    ASSERT_EQ(stored().size(), 1u);

    // The same server a second time, from a new sheet.
    sheet.reset();
    // The model is kept, so the server added by the first sheet is still stored and the second try
    // is a duplicate.
    sheet = std::make_unique<AddMCPServerSheet>(*model, QPointer(projects.manager.get()), ProjectIconStore::shared());
    sheet->show();
    type(form().addressField()->lineEdit(), server->url().toString());
    connectAndWait();
    EXPECT_FALSE(form().errorLine()->isHidden());
    EXPECT_EQ(form().errorLine()->textFormat(), Qt::PlainText);
    // No name was typed in this sheet, so the one in the message comes from the stored
    // integration. As rich text the tags would vanish from view.
    EXPECT_EQ(form().errorLine()->text(), "127.0.0.1: R&D <b>Tools</b> is already added.");
    EXPECT_EQ(form().addressField()->lineEdit()->text(), server->url().toString());
    EXPECT_EQ(sheet->projectsStep(), nullptr);
    EXPECT_EQ(attemptEnds().size(), 2);
}

TEST_F(AddMCPServerSheetTest, ASignInGivenUpLeavesTheFormEditingWithoutALine)
{
    const std::unique_ptr<FakeOAuthServer> oauth = FakeOAuthServer::start();
    const testsupport::ScopedCertificateTrust oauthTrust(oauth->certificate());
    FakeOAuthServer* issuer = oauth.get();
    // Lets through whatever authorization the OAuth server accepts and answers the rest with its
    // challenge, which sends the form to a web sign-in instead of the key field.
    speakLegacyWithOneTool(*server, [issuer](const testsupport::HttpRequest& request) -> std::optional<QByteArray> {
        if (issuer->acceptsAuthorization(request.header(QByteArrayLiteral("authorization"))))
            return std::nullopt;
        return issuer->challenge();
    });
    // The person gives up in the browser, which is reported as a reason but is no error to show:
    // the form goes back to editing with nothing stored.
    open(std::make_shared<FollowingWebSession>(FollowingWebSession::Person::givesUp));
    type(form().addressField()->lineEdit(), server->url().toString());
    connectAndWait();
    EXPECT_EQ(attemptEnds(), QStringList{"sign_in_cancelled"});
    EXPECT_TRUE(form().errorLine()->isHidden());
    EXPECT_TRUE(form().connectButton()->button()->isEnabled());
    EXPECT_TRUE(stored().empty());

    sheet.reset();
    sheet = std::make_unique<AddMCPServerSheet>(*model, QPointer(projects.manager.get()), ProjectIconStore::shared(),
                                                std::make_shared<FollowingWebSession>());
    sheet->show();
    type(form().addressField()->lineEdit(), server->url().toString());
    connectAndWait();
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(sheet->addedID(), stored()[0].id) << "signed in, the projects step follows";
}

TEST_F(AddMCPServerSheetTest, EscapeWaitsForTheConnectAndCloseCancelsIt)
{
    // The server holds its first answers back.
    std::vector<std::shared_ptr<testsupport::HttpResponder>> held;
    // Keeping the responder without answering leaves the request open, so the form stays
    // connecting for as long as the test needs.
    const auto hold = [&held](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
        held.push_back(std::move(responder));
    };
    server->onMethod(QStringLiteral("server/discover"), hold);
    server->onMethod(QStringLiteral("initialize"), hold);
    open();
    type(form().addressField()->lineEdit(), server->url().toString());
    // Return in the address field starts the connect just as the button does. connectAndWait() is
    // no use here, as the held answers would never let it finish.
    QTest::keyClick(form().addressField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(form().isConnecting());
    EXPECT_EQ(form().connectButton()->button()->accessibleName(), "Connecting");
    EXPECT_TRUE(sheet->closeButton()->isEnabled());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "no dismissal while connecting";

    // Close works where Escape was ignored: it hides the sheet at once and cancels the attempt.
    sheet->closeButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    // The cancelled attempt reports its end later, from the event loop, so the sheet being hidden
    // is not enough to check the event.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !attemptEnds().isEmpty(); }));
    EXPECT_EQ(attemptEnds(), QStringList{"cancelled"});
    EXPECT_TRUE(stored().empty());
}

} // namespace
} // namespace vosk::testing::add_mcp_server_sheet_tests
