/*
 * Checks how a failed tool call becomes the sentence the model reads and the health recorded for
 * its integration. The fixture joins a store in a temporary folder, a connection pool and a fake
 * MCP server; outcomeOf runs failureOutcome against them, and notesState then reads the recorded
 * health. The big table covers failures that are settled without asking the server. The later
 * tests cover a server that says it does not know the tool: its list is read again, and the
 * sentence depends on whether the tool is still there. Handlers must be set before outcomeOf runs.
 */
#include "Core/Integrations/Calls/FailureOutcome.h"

#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStateSink.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"

#include "FakeMcpServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using duzudevi::IntegrationState;
using duzudevi::MCPError;
using testsupport::FakeMcpServer;
using vosk::IntegrationTools::failureOutcome;

namespace {

// Keeps the health in memory, where a test can read and clear it. An integration with no entry has
// no recorded state.
class RecordedHealth final : public duzudevi::IntegrationStateSink {
public:
    std::optional<IntegrationState> state(const QString& id) const override
    {
        const auto found = states.find(id);
        return found == states.end() ? std::nullopt : std::optional<IntegrationState>(found->second);
    }
    // Setting no state removes the entry, so state() answers nullopt afterwards, just as if none
    // had been set.
    void setState(const QString& id, std::optional<IntegrationState> state) override
    {
        if (state)
            states[id] = *state;
        else
            states.erase(id);
    }

    std::map<QString, IntegrationState> states;
};

// The title is "Create Note" whatever the name is. The expected sentences use the title, while the
// search in the server's list goes by the name.
duzudevi::CatalogTool catalogTool(const char* name, std::optional<duzudevi::ToolAnnotations> annotations = std::nullopt)
{
    duzudevi::CatalogTool tool;
    tool.name = QString::fromUtf8(name);
    tool.title = QStringLiteral("Create Note");
    tool.inputSchema = duzudevi::JSONValue::object({{"type", "object"}});
    tool.annotations = std::move(annotations);
    return tool;
}

// A hint left as nullopt is one the server did not state, which differs from a stated false.
duzudevi::ToolAnnotations hinted(std::optional<bool> readOnly, std::optional<bool> idempotent)
{
    duzudevi::ToolAnnotations annotations;
    annotations.readOnlyHint = readOnly;
    annotations.idempotentHint = idempotent;
    return annotations;
}

duzudevi::MCPAuthChallenge challengeFor(QStringList scopes)
{
    duzudevi::MCPAuthChallenge challenge;
    challenge.scopes = std::move(scopes);
    return challenge;
}

// A tool as the server lists it, in the protocol's own JSON: the counterpart of catalogTool, which
// is the app's side.
nlohmann::json listedTool(const char* name)
{
    return {{"name", name}, {"inputSchema", {{"type", "object"}}}};
}

} // namespace

class FailureOutcomeTest : public ::testing::Test {
protected:
    // The server starts first, because its certificate is what the next line trusts and its
    // address goes into the entries. The pool comes last, as it takes the client and the health
    // record.
    void SetUp() override
    {
        fake = FakeMcpServer::start();
        trust = std::make_unique<testsupport::ScopedCertificateTrust>(fake->certificate());
        // Neither callback does anything here: no file is set aside, and no device integration has
        // a catalog.
        store = std::make_unique<duzudevi::IntegrationStore>(duzudevi::IntegrationStoreSetup{
            folder.makeFolder("ZRIntegrations"), [](const QString&) { return std::optional<QString>(); },
            [](duzudevi::DeviceIntegrationKind) { return std::optional<duzudevi::IntegrationCatalog>(); }});
        pool = std::make_unique<duzudevi::MCPConnections>(client, states);
    }

    // The id must stay "notes-id", since notesState and the catalog lookup use it as well. The
    // auth decides whether a refusal is worded as a key or as a sign-in.
    vosk::IntegrationTools::Entry entry(duzudevi::MCPAuth auth = duzudevi::MCPAuth::none()) const
    {
        vosk::IntegrationTools::Entry made;
        made.integration.id = QStringLiteral("notes-id");
        made.integration.slug = QStringLiteral("notes");
        made.integration.name = QStringLiteral("Notes");
        made.integration.kind = duzudevi::IntegrationKind::mcp({fake->url(), std::move(auth)});
        return made;
    }

    // The outcome, with the state change it queued delivered.
    vosk::PackToolOutcome outcomeOf(const MCPError& error, const vosk::IntegrationTools::Entry& failing,
                                    const duzudevi::CatalogTool& tool)
    {
        // The pool is passed as a QPointer, which becomes null if the pool is destroyed, so the
        // task does not hold a dangling pointer.
        vosk::PackToolOutcome outcome = testsupport::runTask(
            failureOutcome(error, failing, tool, store.get(), QPointer<duzudevi::MCPConnections>(pool.get())));
        // Must come after the task and before the state is read; without it the test would still
        // see the old health.
        QCoreApplication::processEvents();
        return outcome;
    }

    std::optional<IntegrationState> notesState() const { return states->state(QStringLiteral("notes-id")); }

    // A legacy server whose tool list is the given one.
    void serveTools(nlohmann::json tools)
    {
        // The answer to the handshake that comes before the tool list. It gives a session id in a
        // header, as a server of this protocol version may.
        fake->onMethod("initialize", [](const FakeMcpServer::Call& call, auto responder) {
            const nlohmann::json result{{"protocolVersion", "2025-11-25"},
                                        {"serverInfo", {{"name", "notes"}, {"version", "1.0"}}}};
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, result), {{"mcp-session-id", "s1"}});
        });
        // The list is captured by value, because the handler runs long after this function has
        // returned.
        fake->onMethod("tools/list", [tools](const FakeMcpServer::Call& call, auto responder) {
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"tools", tools}}));
        });
        // The store has to know the integration under the id of the failing entry, so that the
        // list read again can be looked up there.
        store->add(entry().integration, std::nullopt, std::nullopt);
    }

    // Members are destroyed in reverse order: the pool goes before the client, the health record
    // and the store it works with, and the fake server goes last.
    std::unique_ptr<FakeMcpServer> fake;
    std::unique_ptr<testsupport::ScopedCertificateTrust> trust;
    testsupport::TemporaryFolder folder;
    std::unique_ptr<duzudevi::IntegrationStore> store;
    std::shared_ptr<RecordedHealth> states = std::make_shared<RecordedHealth>();
    duzudevi::HttpClient client;
    std::unique_ptr<duzudevi::MCPConnections> pool;
};

TEST_F(FailureOutcomeTest, SentenceAndHealthForEachFailure)
{
    // An integration with a header has a key the user can replace; one with none is treated as
    // signing in. The same error therefore leads to different advice in the table.
    const duzudevi::MCPAuth keys = duzudevi::MCPAuth::headers({QStringLiteral("X-Api-Key")});
    const duzudevi::MCPAuth signIn = duzudevi::MCPAuth::none();
    const MCPError network = MCPError::network(QStringLiteral("The network is down."));
    // A state of nullopt means that the failure must leave no health behind.
    struct Case {
        const char* what;
        MCPError error;
        duzudevi::MCPAuth auth;
        duzudevi::CatalogTool tool;
        QString message;
        std::optional<IntegrationState> state;
    };
    // A refusal asks for a new key or a new sign-in, and a sign-in keeps the missing scopes with
    // its state. An rpc error leaves the health alone, since the server did answer; without a
    // message it shows its code, as in "error -32603". Failures of the connection or of the answer
    // mark the integration unreachable. After a broken stream the warning that the tool may have
    // run is added unless a hint says it is read-only or idempotent; one true hint is enough, and
    // missing and false hints count alike.
    const Case cases[] = {
        {"a refused key", MCPError::unauthorized(std::nullopt), keys, catalogTool("create_note"),
         "Notes did not accept its key. Tell the user to enter a new one from the bar above the chat's composer, then "
         "try again.",
         IntegrationState::keyRefused()},
        {"an ended sign-in", MCPError::unauthorized(std::nullopt), signIn, catalogTool("create_note"),
         "Notes needs the user to sign in again. Tell them to sign in from the bar above the chat's composer, then try "
         "again.",
         IntegrationState::needsSignIn(std::nullopt)},
        {"a key without the scope", MCPError::insufficientScope(challengeFor({"write"})), keys, catalogTool("create_note"),
         "Notes's key does not allow Create Note. Tell the user to enter a key that allows it from the bar above the "
         "chat's composer, then try again.",
         IntegrationState::keyRefused()},
        {"a sign-in without the scope", MCPError::insufficientScope(challengeFor({"write"})), signIn,
         catalogTool("create_note"),
         "Notes's sign-in does not allow Create Note. Tell the user to sign in again from the bar above the chat's "
         "composer to allow it, then try again.",
         IntegrationState::needsSignIn(QStringList{"write"})},
        {"a question the app does not answer", MCPError::inputRequired(), signIn, catalogTool("create_note"),
         "Notes's Create Note asked for something Tarnwick does not give servers (a model's answer, or the project's "
         "folders), so it did not finish.",
         std::nullopt},
        {"an rpc failure with a message", MCPError::rpc(-32000, QStringLiteral("Title is taken"), std::nullopt), signIn,
         catalogTool("create_note"), "Notes's Create Note failed: Title is taken", std::nullopt},
        {"an rpc failure without a message", MCPError::rpc(-32603, QString(), std::nullopt), signIn,
         catalogTool("create_note"), "Notes's Create Note failed: error -32603", std::nullopt},
        {"a broken stream of a tool that changes things", MCPError::streamEnded(), signIn, catalogTool("create_note"),
         "Notes's Create Note failed: " + MCPError::streamEnded().errorDescription()
             + " It may or may not have run; check before calling it again.",
         IntegrationState::unreachable(MCPError::streamEnded().errorDescription())},
        {"a broken stream of an idempotent tool", MCPError::streamEnded(), signIn,
         catalogTool("create_note", hinted(std::nullopt, true)),
         "Notes's Create Note failed: " + MCPError::streamEnded().errorDescription(),
         IntegrationState::unreachable(MCPError::streamEnded().errorDescription())},
        {"a broken stream of a read-only tool", MCPError::streamEnded(), signIn,
         catalogTool("create_note", hinted(true, false)),
         "Notes's Create Note failed: " + MCPError::streamEnded().errorDescription(),
         IntegrationState::unreachable(MCPError::streamEnded().errorDescription())},
        {"a broken stream, hints false", MCPError::streamEnded(), signIn, catalogTool("create_note", hinted(false, false)),
         "Notes's Create Note failed: " + MCPError::streamEnded().errorDescription()
             + " It may or may not have run; check before calling it again.",
         IntegrationState::unreachable(MCPError::streamEnded().errorDescription())},
        {"a network failure", network, signIn, catalogTool("create_note"),
         "Notes's Create Note failed: " + network.errorDescription(), IntegrationState::unreachable(network.errorDescription())},
        {"an HTTP failure", MCPError::http(502, std::nullopt), signIn, catalogTool("create_note"),
         "Notes's Create Note failed: " + MCPError::http(502, std::nullopt).errorDescription(),
         IntegrationState::unreachable(MCPError::http(502, std::nullopt).errorDescription())},
        {"a time-out", MCPError::timedOut(QStringLiteral("The server did not answer in time.")), signIn,
         catalogTool("create_note"), "Notes's Create Note failed: The server did not answer in time.",
         IntegrationState::unreachable(QStringLiteral("The server did not answer in time."))},
        {"an unreadable answer", MCPError::invalidResponse(QStringLiteral("not JSON")), signIn, catalogTool("create_note"),
         "Notes's Create Note failed: " + MCPError::invalidResponse(QStringLiteral("not JSON")).errorDescription(),
         IntegrationState::unreachable(MCPError::invalidResponse(QStringLiteral("not JSON")).errorDescription())},
        {"no shared protocol version", MCPError::unsupportedVersions({"1999-01-01"}), signIn, catalogTool("create_note"),
         "Notes's Create Note failed: " + MCPError::unsupportedVersions({"1999-01-01"}).errorDescription(),
         IntegrationState::unreachable(MCPError::unsupportedVersions({"1999-01-01"}).errorDescription())},
        {"an address that is not https", MCPError::invalidURL(QStringLiteral("http://notes.example")), signIn,
         catalogTool("create_note"),
         "Notes's Create Note failed: " + MCPError::invalidURL(QStringLiteral("http://notes.example")).errorDescription(),
         IntegrationState::unreachable(MCPError::invalidURL(QStringLiteral("http://notes.example")).errorDescription())},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // The cases share one id, so a state left by an earlier row would otherwise show up in the
        // rows that expect none.
        states->states.clear();
        const vosk::PackToolOutcome outcome = outcomeOf(each.error, entry(each.auth), each.tool);
        EXPECT_EQ(outcome, vosk::PackToolOutcome::failure(each.message));
        EXPECT_EQ(notesState(), each.state);
    }
    EXPECT_TRUE(fake->calls().isEmpty()) << "only a server's word that it does not know the tool reads the list again";
}

TEST_F(FailureOutcomeTest, AnUnknownToolIsReadAgainAndNamedGoneWhenTheListLacksIt)
{
    // The list has another tool but not create_note, so the reading succeeds and proves the tool
    // gone.
    serveTools(nlohmann::json::array({listedTool("list_notes")}));

    const vosk::PackToolOutcome outcome
        = outcomeOf(MCPError::rpc(-32602, QStringLiteral("Unknown tool: create_note"), std::nullopt), entry(),
                    catalogTool("create_note"));

    EXPECT_EQ(outcome, vosk::PackToolOutcome::failure(
                           "Notes no longer has Create Note; its tools were read again. Search for another."));
    // Exactly one reading: the failure must not lead to repeated requests.
    EXPECT_EQ(fake->calls("tools/list").size(), 1);
    // Looks in the store and not in the pool, to show that the new list outlives this call.
    const std::optional<duzudevi::IntegrationCatalog> stored = store->withLock(
        [](duzudevi::IntegrationStore::Locked& locked) { return locked.readCatalog(QStringLiteral("notes-id")); });
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->tool(QStringLiteral("list_notes"))) << "the list read again is stored";
}

TEST_F(FailureOutcomeTest, AToolStillListedAfterTheReReadKeepsTheServersMessage)
{
    // This time the failing tool is in the list, so the server's complaint must be about something
    // else.
    serveTools(nlohmann::json::array({listedTool("create_note")}));

    // The words "NOT FOUND" are matched whatever their case, and they set off the reading even
    // though they speak of a resource. As the tool is still listed, the model gets the server's
    // own message and is not told that the tool is gone.
    const vosk::PackToolOutcome outcome = outcomeOf(
        MCPError::rpc(-32601, QStringLiteral("Resource NOT FOUND"), std::nullopt), entry(), catalogTool("create_note"));

    EXPECT_EQ(outcome, vosk::PackToolOutcome::failure("Notes's Create Note failed: Resource NOT FOUND"));
    EXPECT_EQ(fake->calls("tools/list").size(), 1);
}

TEST_F(FailureOutcomeTest, AFailedReReadIsDropped)
{
    // The handshake itself fails, so the tool list is never reached.
    fake->onMethod("initialize", [](const FakeMcpServer::Call& call, auto responder) {
        FakeMcpServer::answerJson(*responder, FakeMcpServer::error(*call.id, -32603, "Starting up"));
    });
    store->add(entry().integration, std::nullopt, std::nullopt);

    // The message has no words such as "not found", just the tool's name. The outcome quotes this
    // first message and not "Starting up": a second failure must not hide the one the model has to
    // act on, nor may the tool be called gone when no list was read.
    const vosk::PackToolOutcome outcome = outcomeOf(
        MCPError::rpc(-32601, QStringLiteral("create_note?"), std::nullopt), entry(), catalogTool("create_note"));

    EXPECT_EQ(outcome, vosk::PackToolOutcome::failure("Notes's Create Note failed: create_note?"));
}

TEST_F(FailureOutcomeTest, OtherCodesAndMessagesAreNotReadAgain)
{
    // The code and the message must both fit before the list is read again. The first has fitting
    // words with a code that does not count; the second has a code that counts with words that say
    // nothing of a missing tool.
    const MCPError errors[] = {
        MCPError::rpc(-32603, QStringLiteral("Tool not found"), std::nullopt),
        MCPError::rpc(-32601, QStringLiteral("Try later"), std::nullopt),
    };
    for (const MCPError& error : errors)
        outcomeOf(error, entry(), catalogTool("create_note"));
    // Checked once after both errors, since a request made for either would still be in the
    // record.
    EXPECT_TRUE(fake->calls().isEmpty());
}
