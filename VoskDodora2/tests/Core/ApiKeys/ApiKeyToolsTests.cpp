/*
 * Calls the set_api_key and list_api_keys tools with JSON parameters, as an agent would, and
 * compares the reply text word for word. Registering stores a key's name and words but never its
 * value; the reply tells whether the user has entered one, which is read from the key file for an
 * iOS app and from the backend for a web app. The first four tests go through call(), which runs
 * ApiKeyTools::execute on the Studio project. The last two check the tool definitions and progress
 * lines, which are computed from their arguments alone.
 */
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ApiKeys/ApiKeyTools.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Storage/ProjectStateStore.h"
#include "Json/JsonText.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;

// Begins with a space because the repository's name is put straight in front of it. Both tools use
// the same text: the refusal to register and the listing of a web app that lost its Dockerfile.
const QString staticSiteEnding
    = " is a static site. API keys are only for a web app with a server: a Dockerfile at the repository's top level, "
      "whose server reads each key as an environment variable and calls the service, so the key never reaches the "
      "browser. Add a Dockerfile and a small server if the site needs the key (see API KEYS), or call the service "
      "without one.";

// A project "Studio" holding an iOS app with the key manager ("App"), one
// without ("Kit"), a web app with a server ("Site"), a static site
// ("Static"), a game and an untagged repository; signed in as account "7".
class ApiKeyToolsTests : public VoskBackendFixture {
protected:
    ApiKeyToolsTests()
    {
        signIn();
        duzudevi::ProjectStateStore::forProjectFolder(studio).load();
        // App and Kit differ only in the key manager files, so the refusal for Kit can be traced
        // to them. Plain gets a repository but no type, and Static gets the web app type without a
        // Dockerfile.
        iOSApp(QStringLiteral("App"), true);
        iOSApp(QStringLiteral("Kit"), false);
        repository(QStringLiteral("Site"), RepoType::webApp);
        environment.temp.writeFile(QStringLiteral("projects/Studio/Site/Dockerfile"), "FROM node:20\n");
        repository(QStringLiteral("Static"), RepoType::webApp);
        repository(QStringLiteral("Game"), RepoType::game);
        testsupport::initRepository(environment.temp, QStringLiteral("projects/Studio/Plain"));
    }

    void repository(const QString& name, RepoType type) const
    {
        testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        RunConfigurationStore::setRepoType(type, name, studio);
    }
    // The app folder is the App folder in the repository, the one with Info.plist. With keyManager
    // it also gets the two files that registering requires: the Swift key manager and a key file
    // with an empty dictionary, so no key has a value yet.
    void iOSApp(const QString& name, bool keyManager) const
    {
        testsupport::initRepository(environment.temp, "projects/Studio/" + name);
        environment.temp.writeFile("projects/Studio/" + name + "/App.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
        environment.temp.writeFile("projects/Studio/" + name + "/App/Info.plist",
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>CFBundleIdentifier</key>)"
            R"(<string>com.example.Forecast</string></dict></plist>)");
        if (keyManager) {
            environment.temp.writeFile("projects/Studio/" + name + "/App/Utils/ApiKeyManager.swift", "struct K {}\n");
            environment.temp.writeFile("projects/Studio/" + name + "/App/ENCRYPTED_KEYS.plist",
                R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
        }
        RunConfigurationStore::setRepoType(RepoType::iOSApp, name, studio);
    }

    // Runs one tool call to its end and returns its outcome. The scope is the whole Studio folder,
    // so the parameters have to name the repository.
    PackToolOutcome call(const QString& name, const char* parameters) const
    {
        duzudevi::AgentTool tool{name, Json::parse(parameters), QStringLiteral("use-1"), QStringLiteral("inv-1")};
        return testsupport::runTask(
            ApiKeyTools::execute(std::move(tool), duzudevi::AgentScope(studio), duzudevi::CancellationToken()));
    }
    PackToolOutcome setKey(const char* parameters) const { return call(QStringLiteral("set_api_key"), parameters); }
    PackToolOutcome listKeys(const char* parameters) const { return call(QStringLiteral("list_api_keys"), parameters); }

    // Plays the user who types a value in the app. It writes to the App folder inside the
    // repository, which fits the iOS apps of this setup, and does nothing if the key name was not
    // registered first.
    void enterValue(const QString& repositoryKey, const QString& keyName, const QString& value) const
    {
        for (const ApiKeyEntry& entry : ApiKeyStore::registrations(studio, repositoryKey)) {
            if (entry.key != keyName)
                continue;
            const std::scoped_lock held(ApiKeyStore::stateFile.lock());
            ApiKeyStore::writeValue({studio, repositoryKey}, studio + "/" + repositoryKey + "/App", value, entry);
        }
    }
    // Gives Site a publish id for account 7, under which the tools ask for its entered keys. The
    // id goes into the JSON as it is, so it must need no escaping, and listings() counts requests
    // for p-1 only.
    void storeServerProject(const QString& id) const
    {
        environment.temp.writeFile(QStringLiteral("app/ZRMeta/Studio/publish-projects.json"),
            R"({"links": {}, "previews": {}, "repositories": {"Site": {"7": ")" + id.toUtf8() + R"("}}})");
    }
    int listings() const { return backend.count("GET", QStringLiteral("projects/p-1/api-keys")); }

    tests::ScopedProjectsEnvironment environment;
    QString studio = environment.projectFolder(QStringLiteral("Studio"));
};

TEST_F(ApiKeyToolsTests, SetKeyRefusalsComeInTheOrderOfItsChecks)
{
    // Some cases break more than one rule to pin the order: openai_api_key comes without a title,
    // yet the name's form is what is refused, and 1KEY has no repository and still gets the same
    // answer. A number or mere blanks count as no name at all.
    const std::vector<std::pair<const char*, QString>> cases{
        {R"({"title":"T","repository":"App"})", "key_name is required."},
        {R"({"key_name":"   ","title":"T","repository":"App"})", "key_name is required."},
        {R"({"key_name":7,"title":"T","repository":"App"})", "key_name is required."},
        {R"({"key_name":"openai_api_key","repository":"App"})",
            "key_name must be uppercase letters, digits and underscores, as the code reads it (OPENAI_API_KEY)."},
        {R"({"key_name":"1KEY","title":"T"})",
            "key_name must be uppercase letters, digits and underscores, as the code reads it (OPENAI_API_KEY)."},
        {R"({"key_name":"OPEN-AI","title":"T"})",
            "key_name must be uppercase letters, digits and underscores, as the code reads it (OPENAI_API_KEY)."},
        {R"({"key_name":"KEY","title":"  ","repository":"App"})", "title is required."},
        {R"({"key_name":"KEY","title":"T","repository":"Kit"})",
            "Kit has no key manager: it needs Utils/ApiKeyManager.swift and ENCRYPTED_KEYS.plist in its app folder, as "
            "the iOS App template has. Without them there is nowhere to put a key; tell the user."},
        {R"({"key_name":"KEY","title":"T","repository":"Game"})", "Game is not tagged as an iOS app or a web app."},
        {R"({"key_name":"KEY","title":"T","repository":"Plain"})", "Plain is not tagged as an iOS app or a web app."},
        {R"({"key_name":"KEY","title":"T","repository":"Static"})", "Static" + staticSiteEnding},
    };
    for (const auto& [parameters, expected] : cases)
        EXPECT_EQ(setKey(parameters), PackToolOutcome::failure(expected)) << parameters;
    // The refusals come before the store is written, so no file may exist after all of them.
    EXPECT_FALSE(QFile::exists(ApiKeyStore::stateFile.path(studio)));
}

TEST_F(ApiKeyToolsTests, AnIOSAppsKeyIsRegisteredAndListedWithItsValueState)
{
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::apiKeyStoreDidChange);
    EXPECT_EQ(listKeys(R"({"repository":"App"})"), PackToolOutcome::plain(true, "No API keys are registered for App."));
    // The blanks around the key name are trimmed, as the reply shows, which lets the later call
    // without them find the same entry.
    EXPECT_EQ(setKey(R"({"key_name":" OPENAI_API_KEY ","title":" OpenAI API Key ","description":"From the dashboard.",)"
                     R"("repository":"App"})"),
        PackToolOutcome::plain(true,
            "Registered OPENAI_API_KEY. The user is being asked to enter its value in the app; you never see it. The "
            "app has it at its next build once entered."));
    EXPECT_TRUE(setKey(R"({"key_name":"MAPS_KEY","title":"Maps","repository":"App"})").success);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(announced.size(), 2);
    EXPECT_EQ(announced.first().first().toString(), studio);

    const QString firstID = ApiKeyStore::registrations(studio, QStringLiteral("App")).front().id;
    EXPECT_EQ(firstID, firstID.toUpper());
    // With a value stored, registering the same key again reports it as entered instead of asking
    // the user once more.
    enterValue(QStringLiteral("App"), QStringLiteral("OPENAI_API_KEY"), QStringLiteral("sk-1"));
    EXPECT_EQ(setKey(R"({"key_name":"OPENAI_API_KEY","title":"OpenAI","repository":"App"})"),
        PackToolOutcome::plain(true,
            "Registered OPENAI_API_KEY. The user has already entered its value, so the app has it at its next build."));
    const std::vector<ApiKeyEntry> entries = ApiKeyStore::registrations(studio, QStringLiteral("App"));
    ASSERT_EQ(entries.size(), 2u);
    // The second registration kept the id and the first place but took the new title, and the
    // description is gone because it was left out.
    EXPECT_EQ(entries.front(), (ApiKeyEntry{firstID, "OPENAI_API_KEY", "OpenAI", std::nullopt}));

    EXPECT_EQ(listKeys(R"({"repository":"App"})").message,
        "Registered API keys (2):\n"
        "\n"
        "[1] OpenAI\n"
        "    Key name: OPENAI_API_KEY\n"
        "    Value: entered by the user\n"
        "    Usage: ApiKeyManager.shared.get(key: \"OPENAI_API_KEY\")\n"
        "\n"
        "[2] Maps\n"
        "    Key name: MAPS_KEY\n"
        "    Value: not entered yet\n"
        "    Usage: ApiKeyManager.shared.get(key: \"MAPS_KEY\")\n");
    // For an iOS app the value state is read from the key file, so even signed in nothing is asked
    // of the backend.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ApiKeyToolsTests, AWebAppAsksTheBackendOnlyForAKeyRegisteredBefore)
{
    storeServerProject(QStringLiteral("p-1"));
    const QString serverLine = "The server reads it as the environment variable STRIPE_KEY";
    const QString firstPublish = " from the first publish after it's entered, with Publish in Project Details; Run on "
                                 "this computer reads the project's own environment instead, such as its .env file.";
    EXPECT_EQ(setKey(R"({"key_name":"STRIPE_KEY","title":"Stripe","description":"d","repository":"Site"})").message,
        "Registered STRIPE_KEY. The user is being asked to enter its value in the app; you never see it. " + serverLine
            + firstPublish);
    // A key that was not registered before gets its reply without a listing: the user is simply
    // asked to enter the value.
    EXPECT_EQ(listings(), 0);

    struct Case {
        const char* name;
        testsupport::FakeVoskBackend::Answer answer;
        QString registered;
        QString listedValue;
    };
    // STRIPE_KEY is already registered when these cases run, so its value is looked up each time.
    // A 503 doesn't stop the key from being registered or listed; only its value is reported as
    // not known.
    const std::vector<Case> cases{
        {"entered", {200, R"({"keys":[{"name":"STRIPE_KEY"}]})"},
            "Registered STRIPE_KEY. The user has already entered its value. " + serverLine + " from the next publish.",
            "entered by the user"},
        {"not entered", {200, R"({"keys":[]})"},
            "Registered STRIPE_KEY. The user is being asked to enter its value in the app; you never see it. "
                + serverLine + firstPublish,
            "not entered yet"},
        {"unreachable", {503, R"({"detail":"Down"})"},
            "Registered STRIPE_KEY. Its value: not known right now (Tarnwick's servers couldn't be reached). "
                + serverLine + firstPublish,
            "not known right now (Tarnwick's servers couldn't be reached)"},
    };
    for (const Case& testCase : cases) {
        // The answer is queued twice, since setKey and listKeys each fetch the listing once; three
        // cases make the six counted below.
        backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), testCase.answer);
        backend.enqueue("GET", QStringLiteral("projects/p-1/api-keys"), testCase.answer);
        EXPECT_EQ(
            setKey(R"({"key_name":"STRIPE_KEY","title":"Stripe","repository":"Site"})").message, testCase.registered)
            << testCase.name;
        EXPECT_EQ(listKeys(R"({"repository":"Site"})").message,
            "Registered API keys (1):\n\n[1] Stripe\n    Key name: STRIPE_KEY\n    Value: " + testCase.listedValue
                + "\n    Usage: an environment variable of the server: process.env.STRIPE_KEY in Node, "
                  "os.environ[\"STRIPE_KEY\"] in Python\n")
            << testCase.name;
    }
    EXPECT_EQ(listings(), 2 * int(cases.size()));

    // Without a session the reply says that the user has to sign in, not that the servers can't be
    // reached.
    VoskAuth::clearSession();
    EXPECT_EQ(setKey(R"({"key_name":"STRIPE_KEY","title":"Stripe","repository":"Site"})").message,
        "Registered STRIPE_KEY. Its value: not known: the user is signed out of Tarnwick, and keys can't be entered "
        "until they sign in under Accounts. "
            + serverLine + firstPublish);
}

TEST_F(ApiKeyToolsTests, AWebAppThatLostItsDockerfileIsAStaticSiteAgain)
{
    // Registered while the Dockerfile is there; removing it later leaves the registrations in the
    // store, which is what the listing then reports.
    EXPECT_TRUE(setKey(R"({"key_name":"A_KEY","title":"A","repository":"Site"})").success);
    EXPECT_TRUE(setKey(R"({"key_name":"B_KEY","title":"B","repository":"Site"})").success);
    QFile::remove(studio + "/Site/Dockerfile");

    // Even a key that is already registered is refused now, as the check looks at the repository
    // as it is at the call.
    EXPECT_EQ(setKey(R"({"key_name":"A_KEY","title":"A","repository":"Site"})"),
        PackToolOutcome::failure("Site" + staticSiteEnding));
    // Listing succeeds with an explanation instead of failing, and names the keys in the order
    // they were registered.
    EXPECT_EQ(listKeys(R"({"repository":"Site"})"),
        PackToolOutcome::plain(true,
            "Site has keys registered (A_KEY, B_KEY), but it is a static site now: none of them reaches it until it "
            "has a Dockerfile at its top level again. Site"
                + staticSiteEnding));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ApiKeyToolsTests, TheRepositoryPropertyFollowsTheChoices)
{
    struct Case {
        QStringList choices;
        std::optional<Json> repository;
        Json setRequired;
        Json listRequired;
    };
    const QString ending
        = ": an iOS app made from the iOS App template, or a web app with a Dockerfile (a server app).";
    // The deciding choice is the dot, the project itself. Alone, it needs no repository property;
    // next to Site, the property is there but optional, and leaving it out means the project;
    // without the dot, as with App and Site, the repository is required.
    const std::vector<Case> cases{
        {{"."}, std::nullopt, Json::array({"key_name", "title"}), Json::array()},
        {{".", "Site"},
            Json{{"type", "string"}, {"enum", Json::array({".", "Site"})},
                {"description", "The app whose keys to list" + ending + " Left out, the project's own."}},
            Json::array({"key_name", "title"}), Json::array()},
        {{"App", "Site"},
            Json{{"type", "string"}, {"enum", Json::array({"App", "Site"})},
                {"description", "The app whose keys to list" + ending}},
            Json::array({"key_name", "title", "repository"}), Json::array({"repository"})},
    };
    for (const Case& testCase : cases) {
        const Json set = *ApiKeyTools::registerDefinition(testCase.choices);
        const Json list = *ApiKeyTools::listDefinition(testCase.choices);
        EXPECT_EQ(set["input_schema"]["required"], testCase.setRequired);
        EXPECT_EQ(list["input_schema"]["required"], testCase.listRequired);
        EXPECT_EQ(list["input_schema"]["properties"].contains("repository"), testCase.repository.has_value());
        if (testCase.repository) {
            EXPECT_EQ(list["input_schema"]["properties"]["repository"], *testCase.repository);
            EXPECT_EQ(set["input_schema"]["properties"]["repository"]["description"],
                "The app the key belongs to" + ending.toStdString()
                    + (testCase.choices.contains(".") ? " Left out, the project's own." : ""));
        }
    }
    const Json set = *ApiKeyTools::registerDefinition({"."});
    EXPECT_EQ(set["name"], "set_api_key");
    EXPECT_EQ(set["input_schema"]["properties"]["description"]["description"],
        "What the key is for, and where to create it online (\"Go to https://platform.openai.com/api-keys to create "
        "your OpenAI API key\").");
}

TEST_F(ApiKeyToolsTests, ProgressLinesNameTheKeyOrAnAPIKey)
{
    struct Case {
        const char* name;
        const char* parameters;
        QString running;
        QString finished;
    };
    // The name is shown as it was given, not trimmed: the blank in front of MAPS_KEY gives two
    // blanks after Registering. A number or a missing name falls back to the general wording.
    const std::vector<Case> cases{
        {"set_api_key", R"({"key_name":" MAPS_KEY"})", "Registering  MAPS_KEY...", "Asked for  MAPS_KEY"},
        {"set_api_key", R"({"key_name":7})", "Registering an API key...", "Asked for an API key"},
        {"set_api_key", "{}", "Registering an API key...", "Asked for an API key"},
        {"list_api_keys", "{}", "Listing the API keys...", "Listed the API keys"},
    };
    for (const Case& testCase : cases) {
        const duzudevi::AgentTool tool{testCase.name, Json::parse(testCase.parameters), "use-1", "inv-1"};
        EXPECT_EQ(ApiKeyTools::progressLine(tool, false), testCase.running) << testCase.parameters;
        EXPECT_EQ(ApiKeyTools::progressLine(tool, true), testCase.finished) << testCase.parameters;
    }
    // A tool other than these two gets no line at all, not an empty or general one.
    EXPECT_EQ(ApiKeyTools::progressLine({"set_haptic", Json::object(), "use-1", "inv-1"}, false), std::nullopt);
}

} // namespace
} // namespace vosk::testing
