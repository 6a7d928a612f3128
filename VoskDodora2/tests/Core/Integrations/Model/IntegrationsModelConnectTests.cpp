/*
 * Takes requests to connect a custom server through the whole model and checks what remains in the
 * store, the keychain and the model's own list. Successful connections use a server run by Node;
 * refusals, a failing store and a cancelled attempt use a scripted fake, whose recorded requests
 * show how far an attempt got. The rule throughout is all or nothing: a connected server has its
 * entry, catalog and header items, and a failed attempt leaves neither a keychain item nor a new
 * entry. A server's certificate must be trusted before the model connects to it.
 */
#include "ConnectingModel.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Integrations/IntegrationStoreError.h"
#include "NodeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QRegularExpression>

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using testsupport::FakeMcpServer;
using testsupport::NodeMcpServer;
using testsupport::runTask;
using vosk::testing::WireJson;
using vosk::CustomMCPAuthentication;
using vosk::CustomMCPConnectResult;
using vosk::CustomMCPServerRequest;
using vosk::IntegrationConnectError;
using vosk::MCPHeaderField;

namespace {

class ConnectingAServer : public vosk::testing::ConnectingModel { };

MCPHeaderField row(const QString& name, const QString& value)
{
    return {QUuid::createUuid(), name, value};
}

// The header items a connected server should have, by account suffix.
using ExpectedItems = std::map<QString, QString>;

// One way of entering credentials and what must be kept of it. A header shows up in two spellings:
// storedHeaderNames has the case as typed, such as X-Team, while the keys of items are in lower
// case, such as x-team.
struct KeptCredentials {
    const char* name;
    CustomMCPAuthentication authentication;
    std::optional<QString> enteredName;
    QStringList storedHeaderNames;
    ExpectedItems items;
    // Empty: the name the server gives itself.
    QString storedName;
};

class ConnectingTheReferenceServer : public vosk::testing::ConnectingModel,
                                     public ::testing::WithParamInterface<KeptCredentials> {
protected:
    void SetUp() override
    {
        // Asked before anything is started, so a machine that cannot run the package skips the
        // test with the reason and does not fail it. GTEST_SKIP returns from SetUp(), which leaves
        // server and trust empty, and the test body is not run.
        const QString unavailable = NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything);
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        server = NodeMcpServer::start(NodeMcpServer::Package::everything);
        trust.emplace(server->certificate());
    }

    std::unique_ptr<NodeMcpServer> server;
    // Optional because the certificate is known only once the server has started. Being declared
    // after the server, it is given up before the server goes away.
    std::optional<testsupport::ScopedCertificateTrust> trust;
};

} // namespace

TEST_P(ConnectingTheReferenceServer, StoresTheServerWithItsCatalogAndItsHeaderValuesInTheKeychain)
{
    const KeptCredentials& kept = GetParam();
    vosk::IntegrationsModel& integrations = makeModel();

    const CustomMCPConnectResult result
        = runTask(integrations.connect({server->url(), kept.enteredName, kept.authentication}, {}));

    // Fatal on purpose: the next line dereferences the integration, which a result of another kind
    // need not hold.
    ASSERT_EQ(result.kind, CustomMCPConnectResult::Kind::connected);
    const Integration& added = *result.integration;
    // The id must be a UUID in upper case without braces, in groups of 8, 4, 4, 4 and 12 digits.
    // The default text of a QUuid is in lower case with braces and would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(added.id)
                    .hasMatch());
    ASSERT_TRUE(added.kind.mcpServer());
    EXPECT_EQ(added.kind.mcpServer()->url, server->url());
    EXPECT_EQ(added.kind.mcpServer()->auth, duzudevi::MCPAuth::headers(kept.storedHeaderNames));
    EXPECT_TRUE(added.isOn);
    EXPECT_TRUE(added.asksBeforeChanges);
    EXPECT_FALSE(added.alwaysAllowed);
    EXPECT_FALSE(added.catalogID);
    // The result, the store and the model's list must all hold the same single entry, so a field
    // that was changed after storing, or not stored at all, shows up here.
    EXPECT_EQ(stored(), std::vector<Integration>{added});
    EXPECT_EQ(integrations.integrations(), std::vector<Integration>{added});
    EXPECT_EQ(integrations.state(added.id), duzudevi::IntegrationState::ready());

    const std::optional<duzudevi::IntegrationCatalog> catalog = store->catalog(added);
    ASSERT_TRUE(catalog);
    EXPECT_FALSE(catalog->tools.empty());
    ASSERT_TRUE(catalog->server);
    // Without an entered name, the expectation comes from the catalog just fetched, so the test
    // does not depend on what the package calls itself. An entered name wins and is trimmed: "
    // Everything \n" is stored as "Everything".
    EXPECT_EQ(added.name, kept.storedName.isEmpty() ? catalog->server->displayName() : kept.storedName);

    for (const auto& [name, value] : kept.items)
        EXPECT_EQ(secret(IntegrationSecretStore::headerAccount(added.id, name)), value) << name.toStdString();
    // The count shows that nothing besides the expected items was saved. In the case with four
    // rows it is 2: the blank name is dropped, and the second X-Api-Key value replaces the first.
    EXPECT_EQ(keychain->itemCount(), qsizetype(kept.items.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Credentials, ConnectingTheReferenceServer,
    ::testing::Values(
        KeptCredentials{"KeyWithALineBreak",
                        CustomMCPAuthentication::apiKey(QStringLiteral(" k-123\n")),
                        std::nullopt,
                        {QStringLiteral("Authorization")},
                        {{QStringLiteral("authorization"), QStringLiteral("Bearer k-123")}},
                        {}},
        KeptCredentials{"HeaderRowsBlankAndRepeated",
                        CustomMCPAuthentication::headers({row(QStringLiteral(" X-Team "), QStringLiteral("blue")),
                                                          row(QStringLiteral("   "), QStringLiteral("dropped")),
                                                          row(QStringLiteral("X-Api-Key"), QStringLiteral("first")),
                                                          row(QStringLiteral("X-Api-Key"), QStringLiteral(" second"))}),
                        QStringLiteral("  Everything \n"),
                        {QStringLiteral("X-Api-Key"), QStringLiteral("X-Team")},
                        {{QStringLiteral("x-api-key"), QStringLiteral(" second")},
                         {QStringLiteral("x-team"), QStringLiteral("blue")}},
                        QStringLiteral("Everything")}),
    [](const ::testing::TestParamInfo<KeptCredentials>& info) { return std::string(info.param.name); });

namespace {

// A request that must be turned down on its own content, together with the error that says why.
struct Refusal {
    const char* name;
    // The address as typed; %1 stands for the fake's port.
    QString address;
    CustomMCPAuthentication authentication;
    IntegrationConnectError expected;
};

class RefusingBeforeAnyRequest : public vosk::testing::ConnectingModel,
                                 public ::testing::WithParamInterface<Refusal> {
protected:
    std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    // Trusted although no request is expected: one sent by mistake would then get through the TLS
    // handshake and be recorded, where the test can see it.
    testsupport::ScopedCertificateTrust trust{server->certificate()};
};

} // namespace

TEST_P(RefusingBeforeAnyRequest, RefusesWithTheSentenceAndLeavesNoTrace)
{
    const Refusal& refusal = GetParam();
    Integration existing;
    existing.id = QStringLiteral("E1");
    existing.slug = QStringLiteral("team-tools");
    existing.name = QStringLiteral("Team Tools");
    existing.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://localhost:%1/mcp").arg(server->port())), duzudevi::MCPAuth::none()});
    store->add(existing, std::nullopt, std::nullopt);
    makeModel();
    const QString address = refusal.address.contains(QStringLiteral("%1")) ? refusal.address.arg(server->port())
                                                                             : refusal.address;
    const CustomMCPServerRequest request{QUrl(address), std::nullopt,
                                         refusal.authentication};

    // Only the expected type is caught; any other exception leaves the test body and fails the
    // test as well.
    try {
        runTask(model->connect(request, {}));
        FAIL() << "connected";
    } catch (const IntegrationConnectError& error) {
        // Compared as std::string so that a mismatch prints as readable text. The equality check
        // after it covers the case and the name that the error carries.
        EXPECT_EQ(error.message().toStdString(), refusal.expected.message().toStdString());
        EXPECT_TRUE(error == refusal.expected);
        // Matters for the value "blue\r\nX-Admin: 1": its line break must not find its way into
        // the sentence shown.
        EXPECT_FALSE(error.message().contains(u'\n'));
    }
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(keychain->itemCount(), 0);
    // The entry stored beforehand must be the only one left and must be unchanged, also in the
    // case that collided with it.
    EXPECT_EQ(stored(), std::vector<Integration>{existing});
}

// Each case has one thing wrong, so the expected error can come from that part alone: the header
// cases use a well-formed https address, and the cases about the address carry credentials that
// would be accepted.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusingBeforeAnyRequest,
    ::testing::Values(
        Refusal{"Http", QStringLiteral("http://127.0.0.1:%1/mcp"), CustomMCPAuthentication::apiKey(QStringLiteral("k")),
                IntegrationConnectError::invalidAddress()},
        Refusal{"NoHost", QStringLiteral("https:///mcp"), CustomMCPAuthentication::automatic(),
                IntegrationConnectError::invalidAddress()},
        Refusal{"StoredServerInOtherCaseWithFragment",
                QStringLiteral("HTTPS://LocalHost:%1/mcp#tools"), CustomMCPAuthentication::apiKey(QStringLiteral("k")),
                IntegrationConnectError::alreadyAdded(QStringLiteral("Team Tools"))},
        Refusal{"HeaderNameWithASpace", QStringLiteral("https://127.0.0.1:%1/mcp"),
                CustomMCPAuthentication::headers({row(QStringLiteral("X Team"), QStringLiteral("blue"))}),
                IntegrationConnectError::invalidHeaderName(QStringLiteral("X Team"))},
        Refusal{"HeaderValueStartingAnotherHeader", QStringLiteral("https://127.0.0.1:%1/mcp"),
                CustomMCPAuthentication::headers({row(QStringLiteral("X-Team"), QStringLiteral("blue\r\nX-Admin: 1"))}),
                IntegrationConnectError::invalidHeaderValue(QStringLiteral("X-Team"))},
        Refusal{"KeyHoldingANul", QStringLiteral("https://127.0.0.1:%1/mcp"),
                CustomMCPAuthentication::apiKey(QStringLiteral("k") + QChar(0) + QStringLiteral("x")),
                IntegrationConnectError::invalidHeaderValue(QStringLiteral("Authorization"))}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(ConnectingAServer, AnAdditionTheStoreRefusesTakesItsHeaderValuesAlong)
{
    // An integrations file that cannot be read: the store refuses every change.
    folder.writeFile(QStringLiteral("ZRIntegrations/integrations.json"), "{not json");
    const std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust trust(server->certificate());
    // The server answers properly, so nothing stands in the way until the model tries to store the
    // addition.
    speakLegacyWithOneTool(*server);
    vosk::IntegrationsModel& integrations = makeModel();

    const std::vector<MCPHeaderField> rows{row(QStringLiteral("X-Team"), QStringLiteral("blue"))};
    const CustomMCPServerRequest request{server->url(), std::nullopt, CustomMCPAuthentication::headers(rows)};
    EXPECT_THROW(runTask(integrations.connect(request, {})), duzudevi::IntegrationStoreError);

    // A recorded listing proves that the attempt got as far as the server's tools, so it did not
    // fail early on the unreadable file.
    EXPECT_FALSE(server->calls(QStringLiteral("tools/list")).isEmpty());
    // The X-Team value must not outlive the addition it belonged to; with no stored entry, nothing
    // would refer to the item any more.
    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_TRUE(integrations.integrations().empty());
}

TEST_F(ConnectingAServer, ACancelledAttemptEndsAsCancelledAndKeepsNothing)
{
    const std::unique_ptr<FakeMcpServer> server = FakeMcpServer::start();
    const testsupport::ScopedCertificateTrust trust(server->certificate());
    speakLegacyWithOneTool(*server);
    // The person gives up while the tools are being listed.
    duzudevi::CancellationToken cancellation;
    // Set after speakLegacyWithOneTool() so that this script takes the place of the listing set
    // there. The token is captured as a copy, and cancelling the copy has to reach the one passed
    // to connect(), so the copies share their state.
    server->onMethod(QStringLiteral("tools/list"),
                     [cancellation](const FakeMcpServer::Call& call,
                                    std::shared_ptr<testsupport::HttpResponder> responder) {
                         // Cancelling comes before the answer, so the token is already set when
                         // the listing reaches the model. The answer is still sent, so the request
                         // ends normally and is not left hanging.
                         cancellation.cancel();
                         const WireJson listing = {{"tools", WireJson::array()}};
                         FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, listing));
                     });
    vosk::IntegrationsModel& integrations = makeModel();

    const CustomMCPServerRequest request{server->url(), std::nullopt,
                                         CustomMCPAuthentication::apiKey(QStringLiteral("k"))};
    // Giving up has an error type of its own, so a caller can tell it from a refusal that needs a
    // sentence.
    EXPECT_THROW(runTask(integrations.connect(request, cancellation)), duzudevi::CancelledError);

    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_TRUE(stored().empty());
    // The listing that ran on ends the session it opened.
    waitForRequest(*server, QByteArrayLiteral("DELETE"));
}
