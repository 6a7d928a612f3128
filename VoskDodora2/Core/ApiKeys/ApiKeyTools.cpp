/*
 * Implements two agent tools, one that registers an API key for an app and one that lists the
 * registered keys; neither puts a key's value into its answer. Both first resolve the call to a
 * Target, an iOS app with a key manager or a web app, and work on the registrations of the project
 * that owns it. After that the kinds part: an iOS app's values are looked up locally through
 * ApiKeyStore, a web app's entered names are awaited from WebsiteKeys. The definitions and
 * progress lines at the end describe the same two tools to the agent and the user.
 */
#include "Core/ApiKeys/ApiKeyTools.h"

#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ApiKeys/WebsiteKeys.h"
#include "Foundation/Paths.h"
#include "Core/ToolResults/ToolArguments.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Repositories/RepositoryProperty.h"
#include "Core/Repositories/ScopedRepository.h"

#include <QFileInfo>
#include <QUuid>

namespace vosk::ApiKeyTools {

namespace {

using duzudevi::Json;

const QString setKeyName = QStringLiteral("set_api_key");
const QString listKeysName = QStringLiteral("list_api_keys");

const QString setKeyDescription
    = QStringLiteral("Register an API key the app's code reads. The user is asked to enter its value in the app; you "
                     "never see it. An iOS app's value is encrypted into its ENCRYPTED_KEYS.plist; a web app's is kept "
                     "by Tarnwick's servers and reaches its server as an environment variable with ")
    + QStringLiteral("the next publish (Publish in Project Details); Run on this computer reads the project's own "
                     "environment instead, such as its .env file")
    + QStringLiteral(". Only a web app with a Dockerfile (a server app) can have keys; a static site can't. Call it "
                     "right after writing code that reads the key. The description must say where to get the key "
                     "online. Do not say in your response that a card or form was shown.");

const QString listKeysDescription
    = QStringLiteral("List the API keys registered for the app: each key's name, title, description, whether the user "
                     "has entered its value, and how the code reads it. Use it before registering a key that may "
                     "already be there.");

// Starts in mid-sentence because webAnswer puts it after the line that names the environment
// variable.
const QString firstPublishText
    = QStringLiteral("from the first publish after it's entered, with Publish in Project Details; Run on this "
                     "computer reads the project's own environment instead, such as its .env file.");

// Begins with a space and a verb because both tools put the app's name directly in front of it.
const QString staticSiteText
    = QStringLiteral(" is a static site. API keys are only for a web app with a server: a Dockerfile at the "
                     "repository's top level, whose server reads each key as an environment variable and calls the "
                     "service, so the key never reaches the browser. Add a Dockerfile and a small server if the site "
                     "needs the key (see API KEYS), or call the service without one.");

// The app a call acts on.
struct Target {
    // Decides where values are looked up, which usage text is shown and whether a Dockerfile
    // matters.
    enum class Kind { iOSApp, webApp };

    Kind kind;
    // Held by value, because the ProjectProbe it comes from is a temporary inside target and is
    // gone when that returns.
    RepositoryProbe probe;

    QString name() const { return duzudevi::Paths::lastComponent(probe.url); }
    // Names the project that owns the repository, which is where its registrations are filed, and
    // the repository's key there.
    ApiKeyStore::Owner owner() const { return {probe.owner, probe.ownerKey}; }
    ScopedRepository repository() const { return WebsiteKeys::repositoryOf(probe); }
    // Looks at the disk on each call and only at the repository's top level, so adding or deleting
    // the file counts from the next tool call.
    bool hasDockerfile() const { return QFileInfo::exists(duzudevi::Paths::appending(probe.url, "Dockerfile")); }
};

void addAppRepositoryProperty(Json& schema, const QStringList& choices, const QString& purpose)
{
    // Changes the schema in place, so the caller must have put "properties" and "required" there
    // already, even if empty.
    addRepositoryProperty(schema["properties"], schema["required"], choices,
        QStringLiteral("The app ") + purpose
            + QStringLiteral(": an iOS app made from the iOS App template, or a web app with a Dockerfile (a server app)."));
}

Json stringProperty(const QString& description)
{
    // A braced list of pairs that each start with a string becomes a JSON object, not an array.
    return {{"type", "string"}, {"description", description}};
}

// Resolves the repository named by the call, then finds its probe by key to learn its type. It
// reports each refusal as a ToolFailure, which both tools turn into their answer.
Target target(const duzudevi::AgentTool& call, const duzudevi::AgentScope& scope)
{
    const ScopedRepository repository = ScopedRepository::resolve(call.parameters, scope, QStringLiteral("an app"));
    const QString name = duzudevi::Paths::lastComponent(repository.url);
    const QString untagged = name + QStringLiteral(" is not tagged as an iOS app or a web app.");
    for (const RepositoryProbe& probe : ProjectProbe::make(scope).repositories) {
        if (probe.key != repository.key)
            continue;
        // A missing Dockerfile is no failure here, because the tools differ on it: setKey refuses,
        // while listKeys still names the keys already registered.
        if (probe.type == RepoType::webApp)
            return {Target::Kind::webApp, probe};
        if (probe.type != RepoType::iOSApp)
            throw ToolFailure(untagged);
        if (!probe.hasKeyManager)
            throw ToolFailure(name
                + QStringLiteral(" has no key manager: it needs Utils/ApiKeyManager.swift and ENCRYPTED_KEYS.plist in "
                                 "its app folder, as the iOS App template has. Without them there is nowhere to put "
                                 "a key; tell the user."));
        return {Target::Kind::iOSApp, probe};
    }
    // Reached when no probe carries the resolved key, which is answered like a repository of
    // another type.
    throw ToolFailure(untagged);
}

bool iOSAppHasValue(const Target& app, const ApiKeyEntry& entry)
{
    // Without an app folder the answer is no, and the keyring is not even asked.
    return app.probe.appFolder && ApiKeyStore::hasValue(entry, app.owner(), app.probe.appFolder);
}

QString webValueText(const WebsiteKeyValues& values, const QString& keyName)
{
    switch (values.kind) {
    case WebsiteKeyValues::Kind::known:
        // Only a known answer can say that a value is missing. The other two kinds say "not
        // known", so the agent does not take an outage for a key never entered.
        return values.names.contains(keyName) ? QStringLiteral("entered by the user")
                                              : QStringLiteral("not entered yet");
    case WebsiteKeyValues::Kind::signedOut:
        return QStringLiteral("not known: the user is signed out of Tarnwick, and keys can't be entered until they "
                              "sign in under Accounts");
    case WebsiteKeyValues::Kind::unreachable:
        break;
    }
    return QStringLiteral("not known right now (Tarnwick's servers couldn't be reached)");
}

QString iOSAnswer(const Target& app, const ApiKeyEntry& entry)
{
    // Whether the value is there is asked after registering, since a value can outlast an earlier
    // registration or already sit in the key file.
    return QStringLiteral("Registered ") + entry.key
        + (iOSAppHasValue(app, entry)
                ? QStringLiteral(". The user has already entered its value, so the app has it at its next build.")
                : QStringLiteral(". The user is being asked to enter its value in the app; you never see it. The app "
                                 "has it at its next build once entered."));
}

// An empty optional means the servers were not asked because the key is new. It shares the last
// answer with a known result that lacks the key.
QString webAnswer(const QString& keyName, const std::optional<WebsiteKeyValues>& values)
{
    const QString serverLine = QStringLiteral("The server reads it as the environment variable ") + keyName;
    if (values && values->kind == WebsiteKeyValues::Kind::known && values->names.contains(keyName))
        return QStringLiteral("Registered ") + keyName + QStringLiteral(". The user has already entered its value. ")
            + serverLine + QStringLiteral(" from the next publish.");
    // The key is registered all the same; only the state of its value is uncertain, so the answer
    // carries webValueText's explanation.
    if (values && values->kind != WebsiteKeyValues::Kind::known)
        return QStringLiteral("Registered ") + keyName + QStringLiteral(". Its value: ")
            + webValueText(*values, keyName) + QStringLiteral(". ") + serverLine + u' ' + firstPublishText;
    return QStringLiteral("Registered ") + keyName
        + QStringLiteral(". The user is being asked to enter its value in the app; you never see it. ") + serverLine
        + u' ' + firstPublishText;
}

// Builds the same layout for both kinds of app, with the two callbacks supplying the texts that
// differ. Both are called before this returns, so they may refer to the caller's locals.
QString listing(const std::vector<ApiKeyEntry>& entries, const std::function<QString(const ApiKeyEntry&)>& valueText,
    const std::function<QString(const ApiKeyEntry&)>& usageText)
{
    // The empty second line sets the heading off from the first entry, and each entry ends with an
    // empty line of its own.
    QStringList lines{QStringLiteral("Registered API keys (%1):").arg(entries.size()), QString()};
    int number = 0;
    for (const ApiKeyEntry& entry : entries) {
        // Numbering starts at 1. The title is joined on after arg has run, so a "%1" within a
        // title is left as it is.
        lines << QStringLiteral("[%1] ").arg(++number) + entry.title << QStringLiteral("    Key name: ") + entry.key;
        if (entry.description)
            lines << QStringLiteral("    Description: ") + *entry.description;
        lines << QStringLiteral("    Value: ") + valueText(entry) << QStringLiteral("    Usage: ") + usageText(entry)
              << QString();
    }
    return lines.join(u'\n');
}

QString iOSUsage(const ApiKeyEntry& entry)
{
    return QStringLiteral("ApiKeyManager.shared.get(key: \"") + entry.key + QStringLiteral("\")");
}

QString webUsage(const ApiKeyEntry& entry)
{
    return QStringLiteral("an environment variable of the server: process.env.") + entry.key
        + QStringLiteral(" in Node, os.environ[\"") + entry.key + QStringLiteral("\"] in Python");
}

// Checks the arguments before the repository and the repository before the store, so a refused
// call registers nothing. The parameters are taken by value because the coroutine's frame must own
// them across a suspension.
QCoro::Task<PackToolOutcome> setKey(duzudevi::AgentTool call, duzudevi::AgentScope scope)
{
    const std::optional<QString> keyName = ToolArguments::text(call.parameters, "key_name");
    if (!keyName)
        co_return PackToolOutcome::failure(QStringLiteral("key_name is required."));
    // The name has to work as an environment variable and is also put between quotes in the usage
    // lines, so other characters are refused before it is stored.
    if (!WebsiteKeys::isValidKeyName(*keyName))
        co_return PackToolOutcome::failure(QStringLiteral(
            "key_name must be uppercase letters, digits and underscores, as the code reads it (OPENAI_API_KEY)."));
    const std::optional<QString> title = ToolArguments::text(call.parameters, "title");
    if (!title)
        co_return PackToolOutcome::failure(QStringLiteral("title is required."));
    // An optional lets the target be filled inside the try block and used after it.
    std::optional<Target> app;
    try {
        app = target(call, scope);
    } catch (const ToolFailure& failure) {
        co_return failure.outcome();
    }
    if (app->kind == Target::Kind::webApp && !app->hasDockerfile())
        co_return PackToolOutcome::failure(app->name() + staticSiteText);

    // Must be read before registerEntry, or the key would always be found. It must also stay
    // outside the lock below, because registrations takes that lock itself.
    const std::vector<ApiKeyEntry> registered = ApiKeyStore::registrations(app->probe.owner, app->probe.ownerKey);
    const bool alreadyRegistered = std::any_of(
        registered.begin(), registered.end(), [&keyName](const ApiKeyEntry& entry) { return entry.key == *keyName; });
    // The fresh id is used only for a new key; registerEntry keeps the stored id when the name is
    // already there.
    const ApiKeyEntry entry{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), *keyName, *title,
        ToolArguments::text(call.parameters, "description")};
    try {
        // Held just for the read and write in registerEntry. The block ends before the
        // announcement and before the co_await further down, so the lock is never kept across a
        // suspension.
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(app->probe.owner, app->probe.ownerKey, entry);
    } catch (const std::exception& error) {
        co_return PackToolOutcome::failure(
            QStringLiteral("The key could not be registered: ") + duzudevi::UserFacingError::descriptionOf(error));
    }
    // Reached only after a successful write, as registerEntry leaves the announcement to its
    // caller.
    ApiKeyStore::announceChange(app->probe.owner);

    if (app->kind == Target::Kind::iOSApp)
        co_return PackToolOutcome::plain(true, iOSAnswer(*app, entry));
    // Only a key registered before can have a value on the backend.
    std::optional<WebsiteKeyValues> values;
    // For a new key the optional stays empty and the servers are not contacted.
    if (alreadyRegistered)
        values = co_await WebsiteKeys::values(app->repository());
    co_return PackToolOutcome::plain(true, webAnswer(*keyName, values));
}

// Answers from the registrations and adds the state of each value. Having no keys is a successful
// answer, not a failure.
QCoro::Task<PackToolOutcome> listKeys(duzudevi::AgentTool call, duzudevi::AgentScope scope)
{
    std::optional<Target> app;
    try {
        app = target(call, scope);
    } catch (const ToolFailure& failure) {
        co_return failure.outcome();
    }
    const std::vector<ApiKeyEntry> entries = ApiKeyStore::registrations(app->probe.owner, app->probe.ownerKey);
    if (entries.empty())
        co_return PackToolOutcome::plain(true, QStringLiteral("No API keys are registered for ") + app->name() + u'.');
    if (app->kind == Target::Kind::iOSApp) {
        const Target iOSApp = *app;
        const auto valueText = [&iOSApp](const ApiKeyEntry& entry) {
            return iOSAppHasValue(iOSApp, entry) ? QStringLiteral("entered by the user")
                                                 : QStringLiteral("not entered yet");
        };
        co_return PackToolOutcome::plain(true, listing(entries, valueText, &iOSUsage));
    }
    // Tested before the servers are asked: a site that lost its Dockerfile gets the names of its
    // keys and the way to make them work again, without any request.
    if (!app->hasDockerfile()) {
        QStringList names;
        for (const ApiKeyEntry& entry : entries)
            names << entry.key;
        co_return PackToolOutcome::plain(true,
            app->name() + QStringLiteral(" has keys registered (") + names.join(QStringLiteral(", "))
                + QStringLiteral("), but it is a static site now: none of them reaches it until it has a Dockerfile "
                                 "at its top level again. ")
                + app->name() + staticSiteText);
    }
    // One request serves the whole list; webValueText then looks up each key name in this single
    // answer.
    const WebsiteKeyValues values = co_await WebsiteKeys::values(app->repository());
    const auto valueText = [&values](const ApiKeyEntry& entry) { return webValueText(values, entry.key); };
    co_return PackToolOutcome::plain(true, listing(entries, valueText, &webUsage));
}

} // namespace

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{setKeyName, listKeysName};
    return names;
}

std::optional<Json> registerDefinition(const QStringList& repositories)
{
    // Only the key name and title are required here. The description stays optional, as setKey
    // also accepts a call without one.
    Json schema{{"type", "object"},
        {"properties",
            {{"key_name",
                 stringProperty(QStringLiteral(
                     "The key's name, exactly as the code reads it (OPENAI_API_KEY, STRIPE_SECRET_KEY): uppercase "
                     "letters, digits and underscores. In an iOS app it is read with ApiKeyManager.shared.get(key:); "
                     "in a web app it is an environment variable of the server."))},
                {"title",
                    stringProperty(QStringLiteral("The key's title for the user (OpenAI API Key, Stripe API Key)."))},
                {"description",
                    stringProperty(
                        QStringLiteral("What the key is for, and where to create it online (\"Go to "
                                       "https://platform.openai.com/api-keys to create your OpenAI API key\")."))}}},
        {"required", Json::array({"key_name", "title"})}};
    // Comes after the literal because it adds to the "properties" and "required" built there.
    addAppRepositoryProperty(schema, repositories, QStringLiteral("the key belongs to"));
    return Json{{"name", setKeyName}, {"description", setKeyDescription}, {"input_schema", schema}};
}

std::optional<Json> listDefinition(const QStringList& repositories)
{
    // The empty object and array are needed as the places where the repository property is added.
    Json schema{{"type", "object"}, {"properties", Json::object()}, {"required", Json::array()}};
    addAppRepositoryProperty(schema, repositories, QStringLiteral("whose keys to list"));
    return Json{{"name", listKeysName}, {"description", listKeysDescription}, {"input_schema", schema}};
}

// Gives the line shown while a call runs and after it ends, for example "Registering MAPS_KEY..."
// and then "Asked for MAPS_KEY". Names other than these two tools get none.
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == setKeyName) {
        // The parameters are not validated at this point, so anything but an object with a text
        // "key_name" falls back to "an API key".
        const auto keyName = call.parameters.is_object() ? call.parameters.find("key_name") : call.parameters.end();
        const QString name = call.parameters.is_object() && keyName != call.parameters.end() && keyName->is_string()
            ? QString::fromStdString(keyName->get<std::string>())
            : QStringLiteral("an API key");
        return finished ? QStringLiteral("Asked for ") + name
                        : QStringLiteral("Registering ") + name + QStringLiteral("...");
    }
    if (call.name == listKeysName)
        return finished ? QStringLiteral("Listed the API keys") : QStringLiteral("Listing the API keys...");
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope scope, duzudevi::CancellationToken)
{
    if (call.name == setKeyName)
        co_return co_await setKey(std::move(call), std::move(scope));
    // Any name other than the registering tool's ends up here, so callers should pass on only the
    // names in toolNames.
    co_return co_await listKeys(std::move(call), std::move(scope));
}

} // namespace vosk::ApiKeyTools
