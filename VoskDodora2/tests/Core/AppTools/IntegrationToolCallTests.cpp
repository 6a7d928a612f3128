/*
 * Checks how a requested integration tool call is read, refused, dispatched and recorded. Two
 * tables cover the pure helpers: one turns raw parameters into arguments, the other decides
 * whether a call counts as reading. The fixture tests then put integrations and catalogs into the
 * store and send calls through the fixture's call(), which finds a tool by its integration's slug,
 * two underscores and the tool's name. Refusals made before dispatch record no event, while a
 * device call refused for lack of access does. The last tests follow a kept token to a local web
 * server, and a long device answer to its kept copy.
 */
#include "Core/Integrations/Calls/IntegrationToolCall.h"

#include "Core/Integrations/Calls/CharacterCount.h"
#include "Core/Integrations/Calls/KeptOutput.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPTokenRefresher.h"
#include "Storage/ProjectStateStore.h"

#include "Core/AppTools/IntegrationCallFixture.h"

#include "FakeWebAPIServer.h"
#include "InMemoryKeychainBackend.h"

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integration_tool_call_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::Integration;
using duzudevi::IntegrationCatalog;
using duzudevi::Json;
using duzudevi::JSONValue;
using IntegrationTools::callArguments;
using IntegrationTools::countsAsReadOnly;

// The one required string, title, lets a single wrong value trip the schema check: title 3 is
// reported as an integer where a string is needed. The failure table also prints this schema as
// JSON inside the messages it expects, so a change here changes those texts too.
JSONValue notesSchema()
{
    return JSONValue::object({{QStringLiteral("type"), "object"},
                              {QStringLiteral("properties"),
                               JSONValue::object({{QStringLiteral("title"), JSONValue::object({{"type", "string"}})}})},
                              {QStringLiteral("required"), JSONValue::array({"title"})}});
}

// The id and the slug differ on purpose: calls name the slug, as in notes__create_note, while the
// project switch and the kept token go by id-notes. asksBeforeChanges stays at its default, which
// the approval row of the failure table relies on.
Integration notesIntegration()
{
    Integration integration;
    integration.id = QStringLiteral("id-notes");
    integration.slug = QStringLiteral("notes");
    integration.name = QStringLiteral("Notes");
    integration.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://notes.example.com/mcp")), duzudevi::MCPAuth::none()});
    integration.addedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    return integration;
}

// Asking before changes is turned off, so the device tests reach the access check and the tool
// itself without an approval step in between. Tests store it without a catalog, and its
// list_calendars tool is still found.
Integration calendarIntegration()
{
    Integration integration;
    integration.id = QStringLiteral("calendar");
    integration.slug = QStringLiteral("calendar");
    integration.name = QStringLiteral("Calendar");
    integration.kind = duzudevi::IntegrationKind::device(duzudevi::DeviceIntegrationKind::calendar);
    integration.addedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    integration.asksBeforeChanges = false;
    return integration;
}

// Holds create_note alone, so notes__delete_note has a known integration but no matching tool. The
// failure table uses that name for its unknown-tool rows.
IntegrationCatalog notesCatalog()
{
    CatalogTool create;
    create.name = QStringLiteral("create_note");
    create.title = QStringLiteral("Create Note");
    create.inputSchema = notesSchema();
    IntegrationCatalog catalog;
    catalog.tools = {create};
    catalog.fetchedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    return catalog;
}

// readOnlyHint has three states. With no value the tool gets no annotations at all, rather than
// annotations with an empty hint. Setting http gives the tool an HTTP operation of its own, which
// sets it apart from a plain request tool of the same name.
CatalogTool toolWith(const QString& name, std::optional<bool> readOnlyHint, bool http = false)
{
    CatalogTool tool;
    tool.name = name;
    if (readOnlyHint) {
        duzudevi::ToolAnnotations annotations;
        annotations.readOnlyHint = readOnlyHint;
        tool.annotations = annotations;
    }
    if (http)
        tool.http = duzudevi::HTTPOperation{};
    return tool;
}

// Keeps the id and slug of notesIntegration() and replaces just the kind, so its request tool is
// called as notes__request.
Integration webAPI()
{
    Integration integration = notesIntegration();
    integration.kind = duzudevi::IntegrationKind::http(duzudevi::HTTPAPI{});
    return integration;
}

// One row of the table below: the raw call parameters and the arguments they must become. what
// names the row when it fails.
struct ArgumentsCase {
    const char* what;
    Json parameters;
    JSONValue expected;
};

// Text is replaced by its parsed value just when that value is an object. "[1,2]" and "12" parse
// as well, yet stay strings, while a bare 7 stays a number. Missing and null arguments both give
// an empty object. Keeping the other values unchanged lets the later schema check name the type it
// was given.
TEST(IntegrationCallArguments, ObjectsGivenAsTextAreReadAndNothingCountsAsAnEmptyObject)
{
    const JSONValue empty{JSONValue::Object()};
    // The brackets balance, so this is well-formed JSON with 100000 arrays inside one another. Its
    // depth alone must make it stay text.
    const std::string tooDeep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::vector<ArgumentsCase> cases{
        {"missing", Json::object(), empty},
        {"null", {{"arguments", nullptr}}, empty},
        {"an object", {{"arguments", {{"title", "Milk"}}}}, JSONValue::object({{"title", "Milk"}})},
        {"text holding an object", {{"arguments", R"({"title":"Milk","count":2})"}},
         JSONValue::object({{"title", "Milk"}, {"count", 2}})},
        {"text holding an array", {{"arguments", "[1,2]"}}, JSONValue(QStringLiteral("[1,2]"))},
        {"text holding a number", {{"arguments", "12"}}, JSONValue(QStringLiteral("12"))},
        {"text that is not JSON", {{"arguments", "milk, eggs"}}, JSONValue(QStringLiteral("milk, eggs"))},
        {"a number", {{"arguments", 7}}, JSONValue(7)},
        // Deeper than any reader of ours goes: a string, never a tree too deep to copy.
        {"text nesting too deep", {{"arguments", tooDeep}}, JSONValue(QString::fromStdString(tooDeep))},
    };
    for (const ArgumentsCase& each : cases)
        EXPECT_EQ(callArguments(each.parameters), each.expected) << each.what;
}

struct ReadOnlyCase {
    const char* what;
    Integration integration;
    CatalogTool tool;
    JSONValue arguments;
    bool expected;
};

// A hint wins where there is one: a POST hinted read-only still counts as reading. Without a hint
// an MCP tool counts as changing something, while a plain web request is judged by its method
// regardless of case, so "head" reads and "pOsT" does not. No method counts as reading. The last
// row shows that the name request is not enough, because a tool with its own operation is not a
// plain request.
TEST(IntegrationCallReadOnly, HintsDecideExceptForPlainWebRequestsWhichGoByTheirMethod)
{
    const JSONValue none{JSONValue::Object()};
    const std::vector<ReadOnlyCase> cases{
        {"an MCP tool hinted read-only", notesIntegration(), toolWith("list", true), none, true},
        {"an MCP tool hinted otherwise", notesIntegration(), toolWith("list", false), none, false},
        {"an MCP tool without hints", notesIntegration(), toolWith("list", std::nullopt), none, false},
        {"a plain request without a method", webAPI(), toolWith("request", std::nullopt), none, true},
        {"a plain HEAD request", webAPI(), toolWith("request", std::nullopt),
         JSONValue::object({{"method", "head"}}), true},
        {"a plain post request in any case", webAPI(), toolWith("request", std::nullopt),
         JSONValue::object({{"method", "pOsT"}}), false},
        {"a POST hinted read-only", webAPI(), toolWith("request", true), JSONValue::object({{"method", "POST"}}),
         true},
        {"an operation's tool named request", webAPI(), toolWith("request", std::nullopt, true), none, false},
    };
    for (const ReadOnlyCase& each : cases)
        EXPECT_EQ(countsAsReadOnly(each.integration, each.tool, each.arguments), each.expected) << each.what;
}

class IntegrationToolCallTest : public IntegrationCallFixture {
protected:
    // Writes the switch to the state folder derived from the project folder and the fixture's meta
    // folder, so a call made with that project folder finds it. The lock is held across the write
    // and released on return.
    void switchOffInProject(const QString& projectFolder, const QString& id)
    {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(projectFolder, metaFolder());
        const duzudevi::ProjectIntegrationSwitches::Lock lock(stateFolder);
        duzudevi::ProjectIntegrationSwitches::set(stateFolder, {id}, duzudevi::ProjectIntegrationSwitches::Switch::off,
                                                  id);
    }
};

// Each row stops at a different check, and the expected text shows which one. Rows without a
// project folder are not touched by the project switch, so the same notes__create_note is refused
// as switched off in one row and gets as far as its arguments in others. The last row has fitting
// arguments and fails just because there is no chat in which to ask for approval.
TEST_F(IntegrationToolCallTest, FailuresBeforeDispatchAreThePartsTextsAndSendNoEvent)
{
    // A copy with its own id and slug, so both integrations can be in the store together. It
    // shares the catalog, which makes journal__create_note a real tool whose integration is off,
    // not an unknown name.
    Integration off = notesIntegration();
    off.id = QStringLiteral("id-journal");
    off.slug = QStringLiteral("journal");
    off.name = QStringLiteral("Journal");
    off.isOn = false;
    store.add(notesIntegration(), notesCatalog(), std::nullopt);
    store.add(off, notesCatalog(), std::nullopt);
    const QString project = environment.projectFolder(QStringLiteral("Orchard"));
    switchOffInProject(project, QStringLiteral("id-notes"));

    struct Case {
        const char* what;
        Json parameters;
        // The name under which search is offered for this call. It must come back in the advice of
        // the unknown-tool message, which is why two rows differ in it alone.
        QString searchToolName;
        std::optional<QString> projectFolder;
        bool inChat;
        QString expected;
    };
    const QString schema = notesSchema().jsonString();
    const std::vector<Case> cases{
        {"no tool", Json::object(), "tool_search", std::nullopt, true,
         "tool is required: the name search_integration_tools gave."},
        {"a blank tool", {{"tool", "  "}}, "tool_search", std::nullopt, true,
         "tool is required: the name search_integration_tools gave."},
        {"a name no integration has, called directly", {{"tool", "notes__delete_note"}}, "tool_search", std::nullopt,
         true, "No integration tool is named notes__delete_note. Find it with tool_search."},
        {"a name no integration has, through the meta-tool", {{"tool", "notes__delete_note"}},
         "search_integration_tools", std::nullopt, true,
         "No integration tool is named notes__delete_note. Find it with search_integration_tools."},
        {"an integration off in the project", {{"tool", "notes__create_note"}}, "tool_search", project, true,
         "Notes is switched off for this project, in its Project Details → Integrations, so its tools cannot be "
         "used here."},
        {"an integration off altogether", {{"tool", "journal__create_note"}}, "tool_search", std::nullopt, true,
         "Journal is switched off on its page in the Integrations tab, where the user can switch Enabled on, so its "
         "tools cannot be used here."},
        {"arguments that do not fit", {{"tool", "notes__create_note"}, {"arguments", {{"title", 3}}}},
         "tool_search", std::nullopt, true,
         "The arguments do not fit notes__create_note's input schema:\n- title must be a string, not an integer.\nIts "
         "schema: "
             + schema},
        {"arguments as text that is not an object", {{"tool", "notes__create_note"}, {"arguments", "[1]"}},
         "tool_search", std::nullopt, true,
         "The arguments do not fit notes__create_note's input schema:\n- The arguments must be an object, not a "
         "string.\nIts schema: "
             + schema},
        {"a call that needs approval without a chat", {{"tool", "notes__create_note"}, {"arguments", {{"title", "Milk"}}}},
         "tool_search", std::nullopt, false,
         "The chat that made this call could not be found, so the user could not be asked to allow it."},
    };
    // The message is compared first as a standard string, which prints readably on a mismatch. The
    // second check compares the whole outcome, so anything beyond the text of a plain failure is
    // caught too.
    for (const Case& each : cases) {
        const PackToolOutcome outcome = call(each.parameters, each.inChat, each.searchToolName, each.projectFolder);
        EXPECT_EQ(outcome.message.toStdString(), each.expected.toStdString()) << each.what;
        EXPECT_EQ(outcome, PackToolOutcome::failure(each.expected)) << each.what;
    }
    EXPECT_TRUE(toolEvents().isEmpty());
}

// Follows a token from keep() to the request header. The fake server's base is /v1 and the call
// gives the path /me, so the request must arrive at /v1/me. The call has no method, which the
// read-only table counts as reading, and the server's route answers it as a GET.
TEST_F(IntegrationToolCallTest, AWebAPIThatSignsInSendsItsKeptTokenAsABearer)
{
    // setBackend() hands back the backend it replaces, and the destructor puts that one back. This
    // matters because the manager is shared by the whole process and a failed ASSERT leaves the
    // test early. It has to be set up before keep() stores the token.
    struct ScopedKeychain {
        ~ScopedKeychain() { duzudevi::KeychainManager::shared().setBackend(previous); }
        std::shared_ptr<duzudevi::KeychainBackend> previous;
    } const inMemory{duzudevi::KeychainManager::shared().setBackend(
        std::make_shared<testsupport::InMemoryKeychainBackend>())};
    const std::unique_ptr<testsupport::FakeWebAPIServer> api = testsupport::FakeWebAPIServer::start();
    api->route("GET", "/v1/me",
               [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                   responder->respond(200, R"({"name":"Ada"})", {{"Content-Type", "application/json"}});
               });
    Integration integration = webAPI();
    integration.kind = duzudevi::IntegrationKind::http(
        duzudevi::HTTPAPI{api->url("/v1"), duzudevi::MCPAuth::oauth(duzudevi::MCPOAuthConfiguration{}), std::nullopt});
    IntegrationCatalog catalog;
    catalog.tools = {toolWith(QStringLiteral("request"), std::nullopt)};
    catalog.fetchedAt = duzudevi::Date::fromUnixSeconds(1772360430);
    store.add(integration, catalog, std::nullopt);
    duzudevi::OAuthTokens tokens;
    tokens.accessToken = QStringLiteral("kept-token");
    tokens.tokenEndpoint = QUrl(QStringLiteral("https://auth.example.com/token"));
    // Tokens are kept under the integration's id, not its slug. The test stops here if keeping
    // fails, since the header check would then say nothing about sending.
    ASSERT_TRUE(services->tokenRefresher().keep(integration.id, tokens));

    const PackToolOutcome outcome = call({{"tool", "notes__request"}, {"arguments", {{"path", "/me"}}}});

    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    // The count has to hold before first() is used, because first() needs a list that is not
    // empty.
    ASSERT_EQ(api->requests().size(), 1);
    EXPECT_EQ(api->requests().first().header("authorization"), "Bearer kept-token");
}

// Runs the same call twice, first with access denied and then with limited access, which is enough
// for the tool to run. Both count as dispatched, so two events are expected although the device
// ran one call.
TEST_F(IntegrationToolCallTest, ADeviceToolRunsOnlyWithAccessAndEachDispatchedCallIsRecorded)
{
    store.add(calendarIntegration(), std::nullopt, std::nullopt);
    const Json listing{{"tool", "calendar__list_calendars"}};

    deviceAccess = DeviceAccess::denied;
    const PackToolOutcome refused = call(listing);
    EXPECT_EQ(refused.message, "The user turned off Tarnwick's access to Calendar in Tarnwick's Settings, so its tools "
                               "cannot work until they allow it again (Tarnwick's Settings → Integrations → Calendar).");
    EXPECT_TRUE(deviceCalls.isEmpty());

    deviceAccess = DeviceAccess::limited;
    EXPECT_EQ(call(listing), deviceAnswer);
    // The device gets the tool's bare name without the calendar prefix, and the missing arguments
    // reach it as an empty object.
    EXPECT_EQ(deviceCalls, QStringList{"list_calendars {}"});

    // Events may arrive after the call has returned, so the test waits for both. The wait also
    // guards the indexing below: entry 0 is the refused call and entry 1 the one that ran.
    ASSERT_TRUE(testsupport::waitUntil([&] { return toolEvents().size() == 2; }));
    const QList<RecordingAnalyticsClient::Event> recorded = toolEvents();
    EXPECT_EQ(recorded[0].properties.value("success"), false);
    EXPECT_EQ(recorded[0].properties.value("reason"), "not_allowed");
    EXPECT_FALSE(recorded[0].properties.contains("error"));
    EXPECT_EQ(recorded[0].properties.value("chat_id"), chat->id());
    EXPECT_EQ(recorded[1].properties.value("success"), true);
    EXPECT_FALSE(recorded[1].properties.contains("reason"));
    EXPECT_TRUE(recorded[1].properties.contains("latency_ms"));
    EXPECT_EQ(recorded[1].properties.value("kind"), "iphone");
}

// Checks both sides of the length limit, then the call without a chat. Keeping an answer aside
// needs a chat, because the kept text is read back by its id together with the chat's id.
TEST_F(IntegrationToolCallTest, ALongDeviceResultIsKeptAsideInItsChatOnly)
{
    store.add(calendarIntegration(), std::nullopt, std::nullopt);
    const Json listing{{"tool", "calendar__list_calendars"}};
    duzudevi::ToolAttachment picture;
    picture.caption = QStringLiteral("A day");
    deviceAnswer.attachments = {picture};
    deviceAnswer.affectedFilePath = QStringLiteral("/tmp/day.png");

    // Exactly at the limit the answer still comes back whole, attachments and file path included,
    // so the limit itself is allowed.
    deviceAnswer.message = QString(IntegrationTools::keepAsideCharacterLimit, u'x');
    EXPECT_EQ(call(listing), deviceAnswer);

    // Each flag is one character a person sees, made of two code units.
    deviceAnswer.message = QString(IntegrationTools::keepAsideCharacterLimit, u'x') + QStringLiteral("🇳🇴");
    // The text is now over the limit, but without a chat it is returned unchanged. With a chat the
    // same answer is replaced by a short message, keeps its picture and loses its file path.
    EXPECT_EQ(call(listing, false), deviceAnswer);
    const PackToolOutcome kept = call(listing);
    EXPECT_TRUE(kept.success);
    EXPECT_EQ(kept.attachments.size(), 1u);
    EXPECT_FALSE(kept.affectedFilePath);
    // The id is not known beforehand, so it is cut out of the message: "out-" and the eight
    // characters after it make 12. Building the full expected message from it then checks all the
    // text around the id.
    const QString id = kept.message.mid(kept.message.indexOf(QStringLiteral("out-")), 12);
    EXPECT_EQ(kept.message, IntegrationTools::keptOutputMessage(id, deviceAnswer.message, "Calendar's List calendars"));
    EXPECT_EQ(IntegrationTools::readKeptOutput(id, chat->id()), deviceAnswer.message);
}

} // namespace
} // namespace vosk::testing::integration_tool_call_tests
