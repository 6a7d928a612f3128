/*
 * Turns a chat's call to add an integration into an offer the user answers, and the answer into
 * text for the model. offerIntegration drives it: makeOffer checks the arguments against the
 * stored integrations and gives an offer or a refusal, the offer store waits for the user, and
 * offerOutcomeText words the result. A refusal is not thrown but becomes a failed outcome, whose
 * text tells the model what went wrong or what to try next. The texts about what is on are built
 * from the store and the project's switches as they stand at that moment.
 */
#include "Core/Integrations/Offers/AddIntegration.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/IntegrationStore.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Storage/ProjectStateStore.h"
#include "ToolEngine/VidivToolManager.h"

#include <QUrl>

#include <algorithm>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;
using duzudevi::Json;
using ShellSessions::trimmedStringArgument;
namespace Kinds = duzudevi::DeviceIntegrationKinds;

// makeOffer compares these case-sensitively, unlike the device argument, which is lowered first:
// "Calendar" is accepted as a device, "HTTP_API" is refused as a kind.
const QString mcpServerKind = QStringLiteral("mcp_server");
const QString httpAPIKind = QStringLiteral("http_api");
const QString deviceKind = QStringLiteral("device");

Json stringProperty(const char* description)
{
    return {{"type", "string"}, {"description", description}};
}

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// The offer carries addresses as text. Full encoding writes a space in a path as %20, for example,
// so the text can be parsed back into the address that was checked.
QString addressText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// The "device" argument, in any case, when it names one of the kinds.
std::optional<DeviceIntegrationKind> deviceArgument(const Json& arguments)
{
    const std::optional<QString> value = trimmedStringArgument(arguments, "device");
    return value ? Kinds::fromRawValue(value->toLower()) : std::nullopt;
}

// Accepts a JSON boolean as it is and the word "true" in any case as text, so both true and "True"
// ask for a key. A missing argument or any other text, such as "yes", counts as false, which
// leaves the offer without a key requirement.
bool requiresKeyArgument(const Json& arguments)
{
    const Json* value = ShellSessions::argument(arguments, "requires_api_key");
    if (value && value->is_boolean())
        return value->get<bool>();
    const std::optional<QString> spelled = trimmedStringArgument(value);
    return spelled && spelled->toLower() == QStringLiteral("true");
}

// Compares ids, not names or slugs, so two integrations with the same name are told apart.
bool isAmong(const QString& integrationID, const std::vector<Integration>& integrations)
{
    return std::any_of(integrations.begin(), integrations.end(),
                       [&integrationID](const Integration& integration) { return integration.id == integrationID; });
}

// What the store holds, read under its lock at once.
struct StoredIntegrations {
    std::vector<Integration> all;
    // Set when the store could not load what it holds. The list must then not be taken as
    // complete; makeOffer refuses before it searches it.
    bool unreadable = false;
};

StoredIntegrations readStored(duzudevi::IntegrationStore& store)
{
    // List and flag come from one locked call, so they describe the same moment. The result is a
    // copy that callers search after the lock is released, and a change made in the meantime does
    // not show in it.
    return store.withLock([](duzudevi::IntegrationStore::Locked& locked) {
        std::vector<Integration> all = locked.integrations();
        return StoredIntegrations{std::move(all), locked.unreadable()};
    });
}

// Words the refusal by where the integration is switched off, so the model can send the user to
// the right page. The order of the checks matters: one that is on in the project is ruled out
// first, so isOn being true after that means that only the project has it off. When isOn is false,
// the integration's own page is the place to go.
OfferRefusal alreadyAdded(const Integration& existing, const std::vector<Integration>& onInProject)
{
    if (isAmong(existing.id, onInProject))
        return {existing.name + QStringLiteral(" is already added (id ") + existing.slug
                + QStringLiteral("): its tools are under INTEGRATIONS in your instructions.")};
    if (existing.isOn)
        return {existing.name
                + QStringLiteral(" is already added, but switched off for this project in its Project Details → "
                                 "Integrations, where the user can switch it on.")};
    return {existing.name
            + QStringLiteral(" is already added, but switched off on its page in the Integrations tab, where the "
                             "user can switch Enabled on.")};
}

// No service of the person's answers at a link-local address; a cloud
// machine's metadata service does, with the machine's own credentials.
std::optional<OfferRefusal> linkLocalRefusal(const char* argument, const QUrl& url)
{
    if (!duzudevi::VidivToolManager::isLinkLocalHost(url.host()))
        return std::nullopt;
    return OfferRefusal{QString::fromLatin1(argument)
                        + QStringLiteral(" is a link-local address, where a cloud machine's metadata service answers: "
                                         "Tarnwick never adds one.")};
}

// The first stored integration of that address, as the predicate tells.
template<class SameAddress>
std::optional<OfferRefusal> existingRefusal(const StoredIntegrations& stored, const SameAddress& sameAddress,
                                            const std::function<std::vector<Integration>()>& onInProject)
{
    const auto existing = std::find_if(stored.all.begin(), stored.all.end(), sameAddress);
    if (existing == stored.all.end())
        return std::nullopt;
    // onInProject is called only once a match is found, so an offer for a new address does not ask
    // the store a second time.
    return alreadyAdded(*existing, onInProject());
}

// The offer's fields every server and web API offer takes from the arguments.
IntegrationOffer serviceOffer(const Json& arguments, const QString& chatID, IntegrationOffer::Kind kind)
{
    IntegrationOffer offer;
    offer.id = QUuid::createUuid();
    offer.chatID = chatID;
    offer.kind = kind;
    // A name left out becomes empty text and does not stop the offer, since the schema lets the
    // model leave it to the user or the service.
    offer.name = text(trimmedStringArgument(arguments, "name"));
    offer.headerNames = headerNames(ShellSessions::argument(arguments, "headers"));
    offer.requiresKey = requiresKeyArgument(arguments);
    return offer;
}

using OfferOrRefusal = std::variant<IntegrationOffer, OfferRefusal>;
using OnInProject = std::function<std::vector<Integration>()>;

OfferOrRefusal mcpServerOffer(const Json& arguments, const QString& chatID, const StoredIntegrations& stored,
                              const OnInProject& onInProject)
{
    IntegrationOffer offer = serviceOffer(arguments, chatID, IntegrationOffer::MCPServer{});
    // The address may be left out too: the offer then goes ahead with an empty url for the user to
    // fill in. The checks below apply only to an address that was given.
    if (const std::optional<QString> given = trimmedStringArgument(arguments, "url")) {
        const std::optional<QUrl> url = IntegrationsModel::normalizedAddress(*given);
        if (!url)
            return OfferRefusal{QStringLiteral("url must be an https address: Tarnwick reaches MCP servers over "
                                               "https only, never one that runs as a local command.")};
        const auto sameAddress = [&url](const Integration& integration) {
            const duzudevi::MCPServer* server = integration.kind.mcpServer();
            return server && server->url == *url;
        };
        // Asked before the link-local check, so an address that is already stored gets the answer
        // about the existing integration.
        if (std::optional<OfferRefusal> refusal = existingRefusal(stored, sameAddress, onInProject))
            return *refusal;
        if (std::optional<OfferRefusal> refusal = linkLocalRefusal("url", *url))
            return *refusal;
        offer.url = addressText(*url);
    }
    return offer;
}

OfferOrRefusal httpAPIOffer(const Json& arguments, const QString& chatID, const StoredIntegrations& stored,
                            const OnInProject& onInProject)
{
    IntegrationOffer offer = serviceOffer(arguments, chatID, IntegrationOffer::HTTPAPI{});
    if (const std::optional<QString> given = trimmedStringArgument(arguments, "url")) {
        const std::optional<QUrl> url = IntegrationsModel::normalizedAddress(*given);
        if (!url)
            return OfferRefusal{QStringLiteral("url must be an https address: Tarnwick calls APIs over https only.")};
        // Looks only at integrations that have a web API, so an MCP server stored under the same
        // address does not block this offer.
        const auto sameAddress = [&url](const Integration& integration) {
            const duzudevi::HTTPAPI* api = integration.kind.httpAPI();
            return api && api->baseURL == *url;
        };
        if (std::optional<OfferRefusal> refusal = existingRefusal(stored, sameAddress, onInProject))
            return *refusal;
        if (std::optional<OfferRefusal> refusal = linkLocalRefusal("url", *url))
            return *refusal;
        offer.url = addressText(*url);
    }
    // The document has its own address, which may be on another host than the API, so it goes
    // through the https and link-local checks separately. It is not compared with the stored
    // integrations: two APIs may name the same document, and only the base URL decides whether one
    // is already added. An offer may also carry a document without a base URL.
    if (const std::optional<QString> given = trimmedStringArgument(arguments, "openapi_url")) {
        const std::optional<QUrl> document = IntegrationsModel::normalizedAddress(*given);
        if (!document)
            return OfferRefusal{QStringLiteral("openapi_url must be an https address.")};
        if (std::optional<OfferRefusal> refusal = linkLocalRefusal("openapi_url", *document))
            return *refusal;
        offer.documentURL = addressText(*document);
    }
    return offer;
}

OfferOrRefusal deviceOffer(const Json& arguments, const QString& chatID, const OnInProject& onInProject,
                           const DeviceAccessOf& deviceAccess)
{
    // An unknown device name and a missing one both give none here and get the same refusal, which
    // lists the names that work.
    const std::optional<DeviceIntegrationKind> kind = deviceArgument(arguments);
    if (!kind)
        return OfferRefusal{
            QStringLiteral("device is required with kind device: calendar, reminders, contacts, photos, maps.")};
    // A device integration's id is the raw value of its kind, the same word the model passes in,
    // so it can be looked up among those that are on without searching the store for it.
    const QString id = Kinds::rawValue(*kind);
    const QString name = Kinds::displayName(*kind);
    // Only a device that is on in this project is refused. One that is switched off still gets a
    // card, unlike a server or web API, because accepting it switches it on again in the project.
    if (isAmong(id, onInProject()))
        return OfferRefusal{name + QStringLiteral(" is already on in this chat (id ") + id
                            + QStringLiteral("): its tools are under INTEGRATIONS in your instructions.")};
    // Only a denied access stops the offer. With any other state the card is shown, and a refusal
    // that comes after that is reported through the notAllowed outcome.
    if (deviceAccess(*kind) == DeviceAccess::denied)
        return OfferRefusal{QStringLiteral("This computer does not let Tarnwick use ") + name
                            + QStringLiteral(": the user turned it down, or it is not available here. They can allow "
                                             "it on its page in the Integrations tab; then offer it again.")};
    IntegrationOffer offer;
    offer.id = QUuid::createUuid();
    offer.chatID = chatID;
    offer.kind = *kind;
    return offer;
}

// Turns the device integration on in the project it was switched off for,
// as the project's switches do; a failure is logged and changes nothing else.
void switchOnInProject(const QString& integrationID, const QString& projectFolder, duzudevi::IntegrationStore& store,
                       const std::optional<QString>& metaFolder)
{
    namespace Switches = duzudevi::ProjectIntegrationSwitches;
    try {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(projectFolder, metaFolder);
        // Read before the switches' lock: the store's lock is never taken inside it.
        QSet<QString> knownIDs;
        for (const Integration& integration : readStored(store).all)
            knownIDs.insert(integration.id);
        {
            const Switches::Lock lock(stateFolder);
            // A device that is not switched off in the project needs no write, and returning here
            // also skips the notification, so listeners hear only of a real change.
            if (!Switches::readOff(stateFolder).contains(integrationID))
                return;
            Switches::set(stateFolder, knownIDs, Switches::Switch::on, integrationID);
        }
        // Posted after the inner block has released the switches' lock, so a listener that reads
        // the switches straight away does not run into a lock held here.
        AppNotifications::shared().postProjectIntegrationSwitchesDidChange(projectFolder);
    } catch (const std::exception& error) {
        // The device stays added even so. addedText reads the switches afterwards and tells the
        // model that the integration is still off for this project, so the failure shows in the
        // answer as well as in the log.
        duzudevi::Vidiv::logger()->log(
            duzudevi::VidivLogLevel::warning,
            QStringLiteral("A device integration turned on in a chat could not be switched on in its project"),
            {{QStringLiteral("action"), QStringLiteral("switch_project_integration")},
             {QStringLiteral("device"), integrationID},
             {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

QString addedText(const Integration& integration, const std::optional<QString>& projectFolder,
                  duzudevi::IntegrationStore& store, const std::optional<QString>& metaFolder)
{
    // No entry can be made for some integrations; they are then reported with 0 tools instead of
    // failing the answer. The wording follows the count: "0 tools", "1 tool", "2 tools".
    const std::optional<Entry> entry = Entry::make(integration, store);
    const qsizetype tools = entry ? qsizetype(entry->tools.size()) : 0;
    // Read from the store now, not taken from the offer, so a switch changed while the user was
    // deciding is reflected. Any switching on has to be finished before this call.
    const bool onInProject = isAmong(integration.id, store.integrationsOn(projectFolder, metaFolder));
    return QStringLiteral("The user ")
        + (integration.kind.deviceKind() ? QStringLiteral("turned on") : QStringLiteral("added")) + u' '
        + integration.name + QStringLiteral(" (id ") + integration.slug + QStringLiteral("), with ")
        + QString::number(tools) + (tools == 1 ? QStringLiteral(" tool") : QStringLiteral(" tools"))
        + (onInProject ? QStringLiteral(". It is listed under INTEGRATIONS in your instructions now.")
                       : QStringLiteral(", but it is switched off for this project in its Project Details → "
                                        "Integrations, where they can switch it on."));
}

QString failedText(const IntegrationOffer& offer, const QString& message)
{
    // Names the addresses that were tried, so the model can see which to correct: with both given
    // they read "A and B", with one given it stands alone.
    QStringList addresses;
    for (const QString& address : {offer.url, offer.documentURL})
        if (!address.isEmpty())
            addresses.append(address);
    return QStringLiteral("The user tried to add ") + offer.title() + QStringLiteral(" as you filled it in, at ")
        + addresses.join(QStringLiteral(" and ")) + QStringLiteral(", and it failed: ") + message
        + QStringLiteral(" Nothing was added, and the card is gone. Find the right address, in the service's "
                         "documentation say, and offer it again; if the service itself is failing, tell the user.");
}

} // namespace

// The pointers are borrowed from the application's shared objects, so whoever uses these services
// must not delete them. The last value leaves the meta folder unset.
AddIntegrationServices AddIntegrationServices::application()
{
    return {&AppIntegrationStore::shared(), &IntegrationOfferStore::shared(), DeviceAccesses::current, std::nullopt};
}

Json addIntegrationTool()
{
    // These keys are the argument names that the functions in this file look up by text. Renaming
    // one here alone would make its value go unread without an error. The listed values of kind
    // and device have to match what makeOffer and deviceArgument accept, or the model would be
    // refused for following the schema.
    Json properties{
        {"kind",
         {{"type", "string"},
          {"enum", {"mcp_server", "http_api", "device"}},
          {"description",
           "mcp_server: a remote MCP server. http_api: a web API. device: one of this computer's own, named in "
           "device."}}},
        {"url", stringProperty("An MCP server's URL (https://mcp.example.com/mcp), or an HTTP API's base URL "
                               "(https://api.example.com/v1).")},
        {"name", stringProperty("What to call it. Left out, the server's own name, the document's title or the host.")},
        {"openapi_url", stringProperty("For http_api: its OpenAPI 3 document in JSON, whose operations become tools.")},
        {"device",
         {{"type", "string"},
          {"enum", {"calendar", "reminders", "contacts", "photos", "maps"}},
          {"description", "For device: which one."}}},
        {"requires_api_key",
         {{"type", "boolean"},
          {"description",
           "True when the service needs an API key or a token the user creates, as its documentation says for apps "
           "like this one (an OAuth sign-in it keeps for the apps it lists by name is not one Tarnwick can use). The "
           "card then asks for it and adds nothing without it. Leave it out when you do not know."}}},
        {"headers",
         {{"type", "array"},
          {"items", {{"type", "string"}}},
          {"description", "The names of the headers the service takes its key in (X-API-Key), when it does not take "
                          "it as a bearer token. The user fills in their values."}}},
    };
    // Only kind is required by the schema. That kind device also needs the device argument is not
    // expressed in it, so deviceOffer checks that itself.
    return {
        {"name", addIntegrationToolName},
        {"description",
         "Add an integration to Tarnwick, which gives you its tools in this chat and the user's others: a remote MCP "
         "server, by its URL; a web API you call with HTTP requests, by its base URL and its OpenAPI document if it "
         "has one; or one of this computer's own (calendar, reminders, contacts, photos, location and maps). Use it "
         "when the user asks to connect, add or set one up, or asks for something one would do that this chat has no "
         "integration for (what is on their calendar, say). It shows a card above the user's message field with what "
         "you fill in; they check it, enter any API key there themselves, and add it, or don't. The call waits for "
         "their answer; once added, the integration is listed under INTEGRATIONS in your instructions. Fill in what "
         "you know, from the service's documentation if need be, and leave the rest to the user. Only remote MCP "
         "servers over https can be added, never one that runs as a local command. Never put a key, token or "
         "password in it: if the service needs one, say in your reply where the user gets it."},
        {"input_schema",
         {{"type", "object"},
          {"properties", std::move(properties)},
          {"required", {"kind"}},
          {"additionalProperties", false}}},
    };
}

std::variant<IntegrationOffer, OfferRefusal> makeOffer(const Json& arguments, const QString& chatID,
                                                       const std::optional<QString>& projectFolder,
                                                       duzudevi::IntegrationStore& store,
                                                       const DeviceAccessOf& deviceAccess,
                                                       const std::optional<QString>& metaFolder)
{
    const std::optional<QString> kind = trimmedStringArgument(arguments, "kind");
    if (!kind)
        return OfferRefusal{QStringLiteral("kind is required: mcp_server, http_api or device.")};
    const StoredIntegrations stored = readStored(store);
    // Checked before any kind is handled, because a list that failed to load may lack integrations
    // the user already has, and one of those would then pass as new.
    if (stored.unreadable)
        return OfferRefusal{QStringLiteral(
            "The user's integrations couldn't be loaded, so none can be added until they are. Tell the user to open "
            "the Integrations tab and click Try Again, then offer it again.")};
    // Holds references to the parameters, so it may be used only during this call. It runs after
    // readStored has returned, never inside that function's locked section.
    const OnInProject onInProject = [&store, &projectFolder, &metaFolder] {
        return store.integrationsOn(projectFolder, metaFolder);
    };
    if (*kind == mcpServerKind)
        return mcpServerOffer(arguments, chatID, stored, onInProject);
    if (*kind == httpAPIKind)
        return httpAPIOffer(arguments, chatID, stored, onInProject);
    if (*kind == deviceKind)
        return deviceOffer(arguments, chatID, onInProject, deviceAccess);
    return OfferRefusal{QStringLiteral("kind must be mcp_server, http_api or device.")};
}

// Gives one text for each way an offer can end. Only an added integration counts as success; every
// other result is a failure whose text also steers the model, for example whether it may offer
// again.
PackToolOutcome offerOutcomeText(const IntegrationOfferOutcome& outcome, const IntegrationOffer& offer,
                                 const std::optional<QString>& projectFolder, duzudevi::IntegrationStore& store,
                                 const std::optional<QString>& metaFolder)
{
    using Kind = IntegrationOfferOutcome::Kind;
    switch (outcome.kind) {
    case Kind::added:
        if (outcome.integration)
            return PackToolOutcome::plain(true, addedText(*outcome.integration, projectFolder, store, metaFolder));
        // Without the integration there is nothing to describe, so this case ends in the same
        // general text as a withdrawn offer.
        break;
    case Kind::failed:
        return PackToolOutcome::failure(failedText(offer, outcome.message));
    case Kind::declined:
        return PackToolOutcome::failure(
            QStringLiteral("The user chose Not Now, so nothing was added. Do not offer it again unless they ask."));
    case Kind::declinedBefore:
        return PackToolOutcome::failure(QStringLiteral(
            "The user turned this down earlier in the chat; it is not offered again until they next write."));
    case Kind::notAllowed:
        return PackToolOutcome::failure(QStringLiteral("This computer did not let Tarnwick use ") + offer.title()
                                        + QStringLiteral(", so it is not on. The user can allow it on its page in the "
                                                         "Integrations tab; then offer it again."));
    // The ten minutes are only words here. The waiting itself happens in the offer store's ask, so
    // the two have to be changed together.
    case Kind::unanswered:
        return PackToolOutcome::failure(
            QStringLiteral("The user did not answer within ten minutes, so nothing was added."));
    case Kind::withdrawn:
        break;
    case Kind::busy:
        return PackToolOutcome::failure(
            QStringLiteral("Another integration is being offered in this chat; offer this one once that is answered."));
    }
    return PackToolOutcome::failure(QStringLiteral("Stopped."));
}

// Keeps the usable names in their given order and drops the rest without an error. For example, ["
// X-API-Key ", "x-api-key", 5, "Authorization"] gives just "X-API-Key".
QStringList headerNames(const Json* headers)
{
    QStringList names;
    if (!headers || !headers->is_array())
        return names;
    for (const Json& element : *headers) {
        if (!element.is_string())
            continue;
        const QString name = QString::fromStdString(element.get<std::string>()).trimmed();
        // HTTP header names ignore case, so repeats are found that way too. Authorization is left
        // out because it is the header a bearer token travels in, and this list is for keys sent
        // in some other header.
        if (name.isEmpty() || name.compare(QStringLiteral("Authorization"), Qt::CaseInsensitive) == 0
            || names.contains(name, Qt::CaseInsensitive))
            continue;
        names.append(name);
    }
    return names;
}

// Words the call for display from arguments that nothing has checked yet, so each missing or
// unreadable part has to fall back to something readable.
QString addIntegrationLine(const Json& arguments, bool finished)
{
    const std::optional<QString> kind = trimmedStringArgument(arguments, "kind");
    // A device name decides the wording when kind is device or missing. With kind mcp_server, a
    // stray device argument is ignored and the line names the server.
    if (const std::optional<DeviceIntegrationKind> device = deviceArgument(arguments);
        device && (!kind || *kind == deviceKind)) {
        const QString name = Kinds::displayName(*device);
        return finished ? QStringLiteral("Asked to turn on ") + name : QStringLiteral("Asking to turn on ") + name + "...";
    }
    QString subject = text(trimmedStringArgument(arguments, "name"));
    if (subject.isEmpty()) {
        std::optional<QString> address = trimmedStringArgument(arguments, "url");
        if (!address)
            address = trimmedStringArgument(arguments, "openapi_url");
        const QUrl url(text(address));
        subject = url.isValid() ? url.host() : QString();
    }
    // A missing kind does not equal httpAPIKind, so it is worded as an MCP server.
    if (subject.isEmpty())
        subject = kind == httpAPIKind ? QStringLiteral("an HTTP API") : QStringLiteral("an MCP server");
    return finished ? QStringLiteral("Asked to add ") + subject : QStringLiteral("Asking to add ") + subject + "...";
}

// The parameters are taken by value because the coroutine is suspended while the user decides, and
// references to a caller's variables could be gone by then. The objects behind the pointers in
// services are not copied and must outlive that wait.
QCoro::Task<PackToolOutcome> offerIntegration(Json arguments, std::optional<ToolCallContext> context,
                                              std::optional<QString> projectFolder,
                                              duzudevi::CancellationToken cancellation,
                                              AddIntegrationServices services)
{
    if (!context)
        co_return PackToolOutcome::failure(
            QStringLiteral("The chat that made this call could not be found, so nothing could be offered."));
    std::variant<IntegrationOffer, OfferRefusal> made = makeOffer(
        arguments, context->chatThreadID, projectFolder, *services.store, services.deviceAccess, services.metaFolder);
    // A refusal ends the call before the offer store is asked, so the user never sees a card for
    // it.
    if (const auto* refusal = std::get_if<OfferRefusal>(&made))
        co_return PackToolOutcome::failure(refusal->message);
    // Kept in the coroutine's frame because it is needed on both sides of the wait: for the
    // question, and afterwards for wording the outcome.
    const IntegrationOffer offer = std::get<IntegrationOffer>(made);

    QCoro::Task<IntegrationOfferOutcome> asking = services.offers->ask(offer, cancellation);
    const IntegrationOfferOutcome outcome = co_await std::move(asking);

    // Needed because deviceOffer also offers a device that this project has switched off, and
    // accepting the card alone would leave it off here. Servers and web APIs are left as they are,
    // and a chat without a project has no such switch to change. This has to come before the text
    // is made, which reports whether the integration is on.
    if (outcome.kind == IntegrationOfferOutcome::Kind::added && outcome.integration
        && outcome.integration->kind.deviceKind() && projectFolder)
        switchOnInProject(outcome.integration->id, *projectFolder, *services.store, services.metaFolder);
    co_return offerOutcomeText(outcome, offer, projectFolder, *services.store, services.metaFolder);
}

} // namespace vosk::IntegrationTools
