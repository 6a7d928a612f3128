/*
 * Checks the path of an add_integration call: its arguments become either an offer or a refusal,
 * the offer waits in the chat until it is finished, and the outcome is worded back to the agent.
 * The fixture holds three stored integrations and an offer store with a presenter, and the tests
 * share its project folder, where a file lists the integrations switched off. Most tests call the
 * steps directly; those that run the whole call have to let the event loop settle before they look
 * at the offer or the result.
 */
#include "Core/Integrations/Offers/AddIntegration.h"

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/IntegrationTools.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Integrations/IntegrationStore.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Storage/ProjectStateStore.h"

#include "StoredIntegrations.h"
#include "Support/AccessRequestStoreFixture.h"
#include "Support/ManualBootClock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::add_integration_tests {
namespace {

using duzudevi::DeviceIntegrationKind;
using duzudevi::Json;
using IntegrationTools::OfferRefusal;

// Real chats and projects with the app's offer store over them, and an
// integrations store in the test's folder.
class AddIntegrationTest : public testing::AccessRequestStoreFixture {
protected:
    // The body runs once every member below is built, so it can hand out the addresses of the
    // clock and presenter and store the three sample integrations. After it, tracker is on,
    // disabled is off altogether, and shop is on until a test switches it off for the project.
    AddIntegrationTest()
    {
        offers = std::make_unique<IntegrationOfferStore>(IntegrationOfferStore::Services{
            &sessions, &appState, &notifications, ChatLookup::project, offerSleeps.function(), clock.source()});
        offers->setPresenter(&presenter);
        stored(tracker);
        stored(disabled);
        stored(shop);
    }

    void stored(const duzudevi::Integration& integration) { integrations.add(integration, std::nullopt, std::nullopt); }

    QString projectFolder() const { return garden()->path(); }
    QString stateFolder() const { return duzudevi::ProjectStateStore::stateDirectory(projectFolder()); }
    // Writes the switches file by hand as an object whose "off" key holds the ids. Opening it for
    // writing empties it first, so a second call replaces the earlier list and does not add to it.
    // The folder is made first because QFile does not create missing folders.
    void switchOffInProject(const QStringList& ids) const
    {
        QDir().mkpath(stateFolder());
        QFile file(duzudevi::ProjectIntegrationSwitches::filePath(stateFolder()));
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with nothing switched off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"off", QJsonArray::fromStringList(ids)}}).toJson());
    }

    // Fills in the fixture's chat, project, stored integrations and device access, so a test
    // differs only in its arguments and in what it stored or switched off beforehand.
    std::variant<IntegrationOffer, OfferRefusal> make(const Json& arguments)
    {
        return IntegrationTools::makeOffer(arguments, gardenChat, projectFolder(), integrations, deviceAccess);
    }
    // Gives a null string when an offer was made, so a case that expects a refusal fails on the
    // comparison and std::get never throws.
    QString refusal(const Json& arguments)
    {
        const auto made = make(arguments);
        return std::holds_alternative<OfferRefusal>(made) ? std::get<OfferRefusal>(made).message : QString();
    }
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
    // refusal the test gets a default offer and fails with the refusal's text in the log.
    IntegrationOffer offer(const Json& arguments)
    {
        const auto made = make(arguments);
        EXPECT_TRUE(std::holds_alternative<IntegrationOffer>(made)) << refusal(arguments).toStdString();
        return std::holds_alternative<IntegrationOffer>(made) ? std::get<IntegrationOffer>(made) : IntegrationOffer();
    }

    // Holds pointers to the fixture's own stores, so what it returns must not outlive the test.
    IntegrationTools::AddIntegrationServices services()
    {
        return {&integrations, offers.get(), deviceAccess, std::nullopt};
    }

    duzudevi::Integration tracker = testing::mcpIntegration(QStringLiteral("tracker"), QStringLiteral("https://mcp.example.com/mcp"));
    // The lambda runs at once, so the member starts out already switched off and the constructor
    // can store it like the others.
    duzudevi::Integration disabled = [] {
        duzudevi::Integration off = testing::mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example.com/mcp"));
        off.isOn = false;
        return off;
    }();
    duzudevi::Integration shop = testing::webAPIIntegration(QStringLiteral("shop"), QStringLiteral("https://api.example.com/v1"));
    duzudevi::IntegrationStore integrations{AppIntegrationStore::setupIn(environment.temp.filePath("app/ZRIntegrations"))};
    // Photos is the one kind turned down here. Every other kind is still undecided, which does not
    // stop an offer: calendar and maps can be offered in the tests below.
    IntegrationTools::DeviceAccessOf deviceAccess = [](DeviceIntegrationKind kind) {
        return kind == DeviceIntegrationKind::photos ? DeviceAccess::denied : DeviceAccess::notDetermined;
    };
    QObject presenter;
    testing::ManualSleeps offerSleeps;
    testing::ManualBootClock clock;
    // Declared last, so it is destroyed first, before the presenter, sleeps and clock it was
    // given.
    std::unique_ptr<IntegrationOfferStore> offers;
};

// One refused call: its label, printed when the check fails, its arguments and the exact message
// the agent must get.
struct Refused {
    const char* what;
    Json arguments;
    QString message;
};

// Compares whole messages, since the agent acts on their wording: each says what is wrong and,
// where something can be done, who can do it and where.
TEST_F(AddIntegrationTest, WhatCannotBeOfferedIsRefusedWithWhatToDoInstead)
{
    // Both lines must come before the cases: the project switch makes the shop case say "switched
    // off for this project", and the stored calendar makes the calendar case say "already on".
    switchOffInProject({shop.id});
    stored(testing::deviceIntegration(DeviceIntegrationKind::calendar));
    // Shared by a plain http address and a command line given as the url, which are refused alike.
    const QString https = QStringLiteral("url must be an https address: Tarnwick reaches MCP servers over https only, "
                                         "never one that runs as a local command.");
    const Refused cases[] = {
        {"no kind", {{"url", "https://x.example.com"}}, "kind is required: mcp_server, http_api or device."},
        {"a kind in capitals", {{"kind", "MCP_SERVER"}}, "kind must be mcp_server, http_api or device."},
        {"plain http", {{"kind", "mcp_server"}, {"url", "http://mcp.example.com/mcp"}}, https},
        {"a local command", {{"kind", "mcp_server"}, {"url", "npx -y @acme/server"}}, https},
        {"an api over http", {{"kind", "http_api"}, {"url", "http://api.example.com"}},
         "url must be an https address: Tarnwick calls APIs over https only."},
        {"a document over http", {{"kind", "http_api"}, {"openapi_url", "http://api.example.com/openapi.json"}},
         "openapi_url must be an https address."},
        {"a server on in the project", {{"kind", "mcp_server"}, {"url", " HTTPS://MCP.example.com/mcp#top "}},
         "Tracker is already added (id tracker): its tools are under INTEGRATIONS in your instructions."},
        {"a server switched off altogether", {{"kind", "mcp_server"}, {"url", "https://notes.example.com/mcp"}},
         "Notes is already added, but switched off on its page in the Integrations tab, where the user can switch "
         "Enabled on."},
        {"an api switched off for the project", {{"kind", "http_api"}, {"url", "https://api.example.com/v1"}},
         "Shop is already added, but switched off for this project in its Project Details → Integrations, where the "
         "user can switch it on."},
        {"a server at the metadata service", {{"kind", "mcp_server"}, {"url", "https://169.254.169.254/mcp"}},
         "url is a link-local address, where a cloud machine's metadata service answers: Tarnwick never adds one."},
        {"an api at a link-local address", {{"kind", "http_api"}, {"url", "https://[fe80::1]/v1"}},
         "url is a link-local address, where a cloud machine's metadata service answers: Tarnwick never adds one."},
        {"a document at the metadata service",
         {{"kind", "http_api"}, {"openapi_url", "https://169.254.169.254/latest/openapi.json"}},
         "openapi_url is a link-local address, where a cloud machine's metadata service answers: Tarnwick never adds "
         "one."},
        {"no device named", {{"kind", "device"}},
         "device is required with kind device: calendar, reminders, contacts, photos, maps."},
        {"an unknown device", {{"kind", "device"}, {"device", "watch"}},
         "device is required with kind device: calendar, reminders, contacts, photos, maps."},
        {"a device already on", {{"kind", "device"}, {"device", "calendar"}},
         "Calendar is already on in this chat (id calendar): its tools are under INTEGRATIONS in your instructions."},
        {"a device this computer refuses", {{"kind", "device"}, {"device", "photos"}},
         "This computer does not let Tarnwick use Photos: the user turned it down, or it is not available here. They "
         "can allow it on its page in the Integrations tab; then offer it again."},
    };
    // No case is meant to change the stores, so their order does not matter; EXPECT lets the rest
    // run after one fails.
    for (const Refused& refused : cases)
        EXPECT_EQ(refusal(refused.arguments), refused.message) << refused.what;

    // An unreadable list stops every offer until the person sets it right.
    duzudevi::IntegrationStore damaged(AppIntegrationStore::setupIn(environment.temp.filePath("damaged")));
    // The store is built before its folder and list exist, so the broken list can only be noticed
    // when the store is asked later, not while it is being constructed.
    QDir().mkpath(environment.temp.filePath("damaged"));
    QFile list(environment.temp.filePath("damaged/integrations.json"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Not valid JSON: the object is never closed before the array ends.
    list.write("[{]");
    // Closing writes out what QFile has buffered; without it the store could find an empty file.
    list.close();
    // An MCP server without a url can be offered, as the next test shows, so this refusal can only
    // come from the unreadable list.
    const auto made = IntegrationTools::makeOffer({{"kind", "mcp_server"}}, gardenChat, projectFolder(), damaged, deviceAccess);
    ASSERT_TRUE(std::holds_alternative<OfferRefusal>(made));
    EXPECT_TRUE(std::get<OfferRefusal>(made).message.startsWith("The user's integrations couldn't be loaded"));
}

// Looks at the offer itself: which arguments are tidied, which are dropped and which do not apply
// to the kind.
TEST_F(AddIntegrationTest, AnOfferCarriesTheNormalisedAddressesAndWhatTheAgentFilledIn)
{
    // The six header entries come down to two. "Authorization" is left out, "x-api-key" repeats
    // "X-Api-Key" in another case and the first spelling stays, the empty string and the number 5
    // are skipped, and " X-Team \n" is trimmed.
    const IntegrationOffer server = offer({{"kind", "mcp_server"},
                                           {"url", " HTTPS://Docs.Example.com/mcp?x=1#frag "},
                                           {"name", " Docs "},
                                           {"headers", {"Authorization", "X-Api-Key", "x-api-key", "", " X-Team \n", 5}},
                                           {"requires_api_key", "TRUE"}});
    EXPECT_EQ(server.kind, IntegrationOffer::Kind(IntegrationOffer::MCPServer{}));
    EXPECT_EQ(server.chatID, gardenChat);
    // Scheme and host are lower-cased and the fragment goes, but the query stays, as it is part of
    // what the server is sent.
    EXPECT_EQ(server.url, QStringLiteral("https://docs.example.com/mcp?x=1"));
    EXPECT_EQ(server.name, QStringLiteral("Docs"));
    EXPECT_EQ(server.headerNames, (QStringList{"X-Api-Key", "X-Team"}));
    EXPECT_TRUE(server.requiresKey);
    EXPECT_FALSE(server.id.isNull());

    // As text, "TRUE" above counted as true but "yes" does not, so a key is then not asked for.
    const IntegrationOffer bare = offer({{"kind", "mcp_server"}, {"requires_api_key", "yes"}});
    EXPECT_EQ(bare.url, QString()) << "an MCP server without url is offered with an empty address";
    EXPECT_FALSE(bare.requiresKey);
    // Each offer gets an id of its own, even for the same kind in the same chat.
    EXPECT_NE(bare.id, server.id);

    const IntegrationOffer api = offer({{"kind", "http_api"},
                                        {"url", "https://pay.example.com"},
                                        {"openapi_url", "https://pay.example.com/openapi.json"},
                                        {"requires_api_key", true}});
    EXPECT_EQ(api.kind, IntegrationOffer::Kind(IntegrationOffer::HTTPAPI{}));
    EXPECT_EQ(api.documentURL, QStringLiteral("https://pay.example.com/openapi.json"));
    EXPECT_TRUE(api.requiresKey);

    // The device name is matched whatever its case. Name, headers and key mean nothing for a
    // device, so they are dropped without a refusal.
    const IntegrationOffer calendar =
        offer({{"kind", "device"}, {"device", "Calendar"}, {"name", "Mine"}, {"headers", {"X-Key"}}, {"requires_api_key", true}});
    EXPECT_EQ(calendar.kind, IntegrationOffer::Kind(DeviceIntegrationKind::calendar));
    EXPECT_EQ(calendar.name, QString());
    EXPECT_TRUE(calendar.headerNames.isEmpty());
    EXPECT_FALSE(calendar.requiresKey);

    // A missing argument arrives as a null pointer. That and a value that is no list both give an
    // empty list, not an error.
    EXPECT_TRUE(IntegrationTools::headerNames(nullptr).isEmpty());
    const Json notAList = "X-Api-Key";
    EXPECT_TRUE(IntegrationTools::headerNames(&notAList).isEmpty());
}

// Arguments with the line shown while the call runs and the one shown once it has finished.
struct Line {
    Json arguments;
    const char* running;
    const char* finished;
};

// The line is built from raw arguments, before any check of them, so it needs a wording for
// incomplete and wrong input too.
TEST(AddIntegrationLine, NamesWhatIsBeingAskedFor)
{
    // A device is named if the kind is device or missing, so {"device": "MAPS"} alone is enough,
    // while kind mcp_server ignores the device. Otherwise the name wins over the address, then
    // comes the host of url or openapi_url, as in docs.example.com. With neither, the wording
    // falls back on the kind, and on an MCP server when there is no kind.
    const Line lines[] = {
        {{{"device", "MAPS"}}, "Asking to turn on Location and Maps...", "Asked to turn on Location and Maps"},
        {{{"kind", "device"}, {"device", "photos"}}, "Asking to turn on Photos...", "Asked to turn on Photos"},
        {{{"kind", "mcp_server"}, {"device", "photos"}}, "Asking to add an MCP server...", "Asked to add an MCP server"},
        {{{"kind", "mcp_server"}, {"name", "Tracker"}, {"url", "https://mcp.example.com"}}, "Asking to add Tracker...",
         "Asked to add Tracker"},
        {{{"kind", "http_api"}, {"openapi_url", "https://docs.example.com/api.json"}}, "Asking to add docs.example.com...",
         "Asked to add docs.example.com"},
        {{{"kind", "http_api"}, {"url", "not an address"}}, "Asking to add an HTTP API...", "Asked to add an HTTP API"},
        {Json::object(), "Asking to add an MCP server...", "Asked to add an MCP server"},
    };
    // The second argument picks the tense: false for a call still running, true for one that has
    // finished.
    for (const Line& line : lines) {
        EXPECT_EQ(IntegrationTools::addIntegrationLine(line.arguments, false), QString::fromUtf8(line.running));
        EXPECT_EQ(IntegrationTools::addIntegrationLine(line.arguments, true), QString::fromUtf8(line.finished));
    }
}

// Passes each outcome straight to the wording, with no offer shown and no time passing, so "ten
// minutes" is only text here.
TEST_F(AddIntegrationTest, EveryWayAnOfferEndsIsToldToTheAgent)
{
    IntegrationOffer api = offer({{"kind", "http_api"}, {"url", "https://pay.example.com"},
                                  {"openapi_url", "https://pay.example.com/openapi.json"}, {"name", "Pay"}});
    // Maps can be offered because the fixture reports its access as undecided, not denied.
    const IntegrationOffer maps = offer({{"kind", "device"}, {"device", "maps"}});
    // Reads the project's folder and the stored integrations anew at each call, so the switch
    // written near the end of the test is seen by the last check.
    const auto text = [&](const IntegrationOfferOutcome& outcome, const IntegrationOffer& of) {
        return IntegrationTools::offerOutcomeText(outcome, of, projectFolder(), integrations);
    };
    // Compares the whole outcome, success flag included. The server's own sentence is put in as it
    // stands, and both addresses are named so that the agent can tell which ones it tried.
    EXPECT_EQ(text(IntegrationOfferOutcome::failed("The server answered 404."), api),
              PackToolOutcome::failure(
                  "The user tried to add Pay as you filled it in, at https://pay.example.com and "
                  "https://pay.example.com/openapi.json, and it failed: The server answered 404. Nothing was added, and "
                  "the card is gone. Find the right address, in the service's documentation say, and offer it again; if "
                  "the service itself is failing, tell the user."));
    EXPECT_EQ(text(IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::declined), api).message,
              "The user chose Not Now, so nothing was added. Do not offer it again unless they ask.");
    EXPECT_EQ(text(IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::declinedBefore), api).message,
              "The user turned this down earlier in the chat; it is not offered again until they next write.");
    EXPECT_EQ(text(IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::notAllowed), maps).message,
              "This computer did not let Tarnwick use Location and Maps, so it is not on. The user can allow it on its "
              "page in the Integrations tab; then offer it again.");
    EXPECT_EQ(text(IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::unanswered), api).message,
              "The user did not answer within ten minutes, so nothing was added.");
    EXPECT_EQ(text(IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::withdrawn), api), PackToolOutcome::failure("Stopped."));
    EXPECT_EQ(text(IntegrationOfferOutcome::of(IntegrationOfferOutcome::Kind::busy), api).message,
              "Another integration is being offered in this chat; offer this one once that is answered.");

    // An addition the project has switched off, and one without a catalog: no tools the agent sees.
    switchOffInProject({shop.id});
    // The text names the integration that was added, Shop, and not the offer's "Pay". The outcome
    // still counts as a success although the project has it switched off.
    EXPECT_EQ(text(IntegrationOfferOutcome::added(shop), api),
              PackToolOutcome::plain(true, "The user added Shop (id shop), with 0 tools, but it is switched off for this "
                                           "project in its Project Details → Integrations, where they can switch it on."));
}

// Runs the whole call: offer shown, answered by the test, then worded, with the project's switch
// changed on the way.
TEST_F(AddIntegrationTest, ADeviceTurnedOnFromTheChatIsSwitchedOnInItsProjectToo)
{
    const duzudevi::Integration calendar = testing::deviceIntegration(DeviceIntegrationKind::calendar);
    stored(calendar);
    // The calendar is stored but off in this project, so it can be offered and is not refused as
    // already on. The other two ids show what the rewrite keeps, shop, and what it drops, an id
    // that no stored integration has.
    switchOffInProject({calendar.id, shop.id, QStringLiteral("long-removed")});

    // Empty until the call returns. It is shared so that the coroutine can still write to it
    // whenever it resumes.
    auto result = std::make_shared<std::optional<PackToolOutcome>>();
    // A lambda's captures live in the lambda object and not in the coroutine's frame, so run must
    // be a named variable that outlives the coroutine started from it.
    const std::function<QCoro::Task<>()> run = [&, result]() -> QCoro::Task<> {
        QCoro::Task<PackToolOutcome> offering = IntegrationTools::offerIntegration(
            {{"kind", "device"}, {"device", "calendar"}}, ToolCallContext{garden()->id(), gardenChat, gardenChat},
            projectFolder(), {}, services());
        *result = co_await std::move(offering);
    };
    QCoro::Task<> running = run();
    // Lets the call get as far as showing its offer, where it waits for an outcome.
    settle();
    const std::optional<IntegrationOffer> shown = offers->currentOffer(gardenChat);
    ASSERT_TRUE(shown.has_value()) << "the offer is in the chat's bar";
    EXPECT_EQ(shown->actionTitle(), QStringLiteral("Turn On Calendar?"));

    // Stands in for the person's answer. The waiting call picks it up in the event loop, so the
    // result is there only after settle.
    offers->finish(*shown, IntegrationOfferOutcome::added(calendar));
    settle();
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->success);
    // Start and end are checked apart, which leaves the number of tools between them open.
    EXPECT_TRUE((*result)->message.startsWith("The user turned on Calendar (id calendar), with "));
    EXPECT_TRUE((*result)->message.endsWith(" tools. It is listed under INTEGRATIONS in your instructions now."))
        << (*result)->message.toStdString();
    // Read back from the project's file, so it shows what was really written: calendar is gone
    // from the list and shop is still off.
    EXPECT_EQ(duzudevi::ProjectIntegrationSwitches::readOff(stateFolder()), QSet<QString>{shop.id})
        << "ids of integrations no longer stored are dropped as the switch is written";
}

// The offer store has a presenter here, so the missing call context is the reason for the refusal,
// not a missing screen.
TEST_F(AddIntegrationTest, ACallOfNoChatOffersNothing)
{
    QCoro::Task<PackToolOutcome> offering =
        IntegrationTools::offerIntegration({{"kind", "mcp_server"}}, std::nullopt, std::nullopt, {}, services());
    std::optional<PackToolOutcome> outcome;
    const std::function<QCoro::Task<>()> run = [&]() -> QCoro::Task<> { outcome = co_await std::move(offering); };
    QCoro::Task<> running = run();
    settle();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->message, "The chat that made this call could not be found, so nothing could be offered.");
    // The refusal comes before anything is shown, so no offer is left behind for a chat that does
    // not exist.
    EXPECT_TRUE(offers->offers().empty());
}

} // namespace
} // namespace vosk::add_integration_tests

namespace vosk::add_integration_tests {
namespace {

// The tool list offers add_integration only while a screen can show the offer.
TEST_F(AddIntegrationTest, TheToolIsOfferedOnlyWhileAScreenShowsOffers)
{
    // A second store, apart from the fixture's own, because that one has a presenter from the
    // start and this test needs the state before there is one.
    auto shared = std::make_unique<IntegrationOfferStore>(IntegrationOfferStore::Services{
        &sessions, &appState, &notifications, ChatLookup::project, offerSleeps.function(), clock.source()});
    // Ownership moves to the shared slot on the next line; this plain pointer is only for reaching
    // the store afterwards.
    IntegrationOfferStore* store = shared.get();
    IntegrationOfferStore::setSharedForTesting(std::move(shared));
    // The shared store goes before the fixture's chats and clocks it works with.
    const std::unique_ptr<void, void (*)(void*)> restore(store, [](void*) {
        // The deleter ignores its pointer and clears the shared slot, so it runs on every way out,
        // a failed ASSERT included. A unique_ptr calls its deleter only for a pointer that is not
        // null, which is why it holds the store.
        IntegrationOfferStore::setSharedForTesting(nullptr);
    });
    EXPECT_EQ(IntegrationTools::addIntegrationDefinition(), std::nullopt);

    // The same store gets a presenter, and the next question already gives the definition, so the
    // answer is worked out at each call and not kept.
    store->setPresenter(&presenter);
    const std::optional<Json> definition = IntegrationTools::addIntegrationDefinition();
    ASSERT_TRUE(definition.has_value());
    EXPECT_EQ(*definition, IntegrationTools::addIntegrationTool());
    EXPECT_EQ(definition->at("name"), "add_integration");
    // A reference into the definition above, which must stay alive while the schema is read. Only
    // kind is required, so a missing url or device is left for the offer's own checks.
    const Json& schema = definition->at("input_schema");
    EXPECT_EQ(schema.at("required"), Json::array({"kind"}));
    EXPECT_EQ(schema.at("additionalProperties"), false);
    EXPECT_EQ(schema.at("properties").at("kind").at("enum"), Json::array({"mcp_server", "http_api", "device"}));
}

} // namespace
} // namespace vosk::add_integration_tests
