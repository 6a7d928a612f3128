/*
 * Runs APIKeysState against a temporary project folder and a fake backend, checking which apps and
 * keys it lists and what it knows of each value. Registrations and iOS values come from files on
 * disk, while for a website the backend's listing only tells which key names have a value. A test
 * first calls refresh with a scope, then reads the state through shown() and app(), or changes a
 * value through save() and checks the new state and the analytics event. Key positions and pending
 * counts in the tests depend on what the constructor registers.
 */
#include "Core/ApiKeys/APIKeysState.h"
#include "Core/ApiKeys/ApiKeyStore.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Storage/ProjectStateStore.h"

#include "GitCommandLine.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using AppKeysKind = APIKeysState::AppKeys::Kind;
// The id must match the one stored for Site in the setup. A single key is saved under this path
// with its name appended.
const QString listingPath = QStringLiteral("projects/p-1/api-keys");

ApiKeyEntry stateEntry(const char* key)
{
    return {QStringLiteral("ID-") + key, key, QString::fromUtf8(key).toLower(), std::nullopt};
}

// A project "Studio" with an iOS app that has the key manager ("App"), a
// website with a server ("Site", published as "p-1") and one without keys
// ("Blog"); signed in as account "7".
class APIKeysStateTests : public VoskBackendFixture {
protected:
    APIKeysStateTests()
    {
        signIn();
        duzudevi::ProjectStateStore::forProjectFolder(studio).load();
        testsupport::initRepository(environment.temp, QStringLiteral("projects/Studio/App"));
        environment.temp.writeFile(QStringLiteral("projects/Studio/App/App.xcodeproj/project.pbxproj"), "// x\n");
        environment.temp.writeFile(
            QStringLiteral("projects/Studio/App/App/Utils/ApiKeyManager.swift"), "struct K {}\n");
        // The key file starts as an empty dictionary, so no iOS key has a value until writeValue
        // below stores one for MAPS_KEY.
        environment.temp.writeFile(QStringLiteral("projects/Studio/App/App/ENCRYPTED_KEYS.plist"),
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("App"), studio);
        for (const QString& site : {QStringLiteral("Site"), QStringLiteral("Blog")}) {
            testsupport::initRepository(environment.temp, "projects/Studio/" + site);
            environment.temp.writeFile("projects/Studio/" + site + "/Dockerfile", "FROM node:20\n");
            RunConfigurationStore::setRepoType(RepoType::webApp, site, studio);
        }
        environment.temp.writeFile(QStringLiteral("app/ZRMeta/Studio/publish-projects.json"),
            R"({"links": {}, "previews": {}, "repositories": {"Site": {"7": "p-1"}}})");
        // The backend still knows the project when a save checks it.
        backend.setStandingAnswer("GET", QStringLiteral("projects/p-1"), {200, R"({"id":"p-1"})"});
        // The order matters, as tests address keys by index: App has MAPS_KEY at 0 and WEATHER_KEY
        // at 1, Site has STRIPE_KEY at 0 and MAIL_KEY at 1.
        const std::vector<std::pair<QString, const char*>> registered{
            {"App", "MAPS_KEY"}, {"App", "WEATHER_KEY"}, {"Site", "STRIPE_KEY"}, {"Site", "MAIL_KEY"}};
        for (const auto& [repository, key] : registered) {
            // registerEntry runs with the store's lock held by the caller. The guard lives for one
            // pass of the loop, so the lock is free again before the next entry.
            const std::scoped_lock held(ApiKeyStore::stateFile.lock());
            ApiKeyStore::registerEntry(studio, repository, stateEntry(key));
        }
        {
            const std::scoped_lock held(ApiKeyStore::stateFile.lock());
            ApiKeyStore::writeValue(
                {studio, QStringLiteral("App")}, appFolder, QStringLiteral("maps"), stateEntry("MAPS_KEY"));
        }
        // The setup's own announcements arrive while nothing is in scope.
        QCoreApplication::sendPostedEvents();
    }

    // Each app's repository key with its keys' names and states ("+" a value, "?" unknown, "-" none).
    std::vector<std::pair<QString, QStringList>> shown() const
    {
        std::vector<std::pair<QString, QStringList>> apps;
        for (const APIKeysState::AppKeys& app : state.apps()) {
            QStringList keys;
            // hasValue is tested first, so a question mark means no known value and marked
            // unknown, while a minus means known to be missing.
            for (const APIKeysState::Key& key : app.keys)
                keys << key.entry.key + (key.hasValue ? "+" : key.isUnknown ? "?" : "-");
            apps.emplace_back(app.repository.key, keys);
        }
        return apps;
    }
    // The repository must be in the current list, since the search result is dereferenced as it
    // is. The reference points into the state's own list, so copy the element before anything that
    // reloads.
    const APIKeysState::AppKeys& app(const QString& key) const
    {
        return *std::find_if(state.apps().begin(), state.apps().end(),
            [&key](const APIKeysState::AppKeys& app) { return app.repository.key == key; });
    }
    std::optional<QString> save(const QString& value, const QString& repository, int keyIndex)
    {
        // Taken by value because a save also updates the list, and the task still needs the app
        // and its key while it runs.
        const APIKeysState::AppKeys keysOf = app(repository);
        return testsupport::runTask(state.save(value, keysOf.keys.at(keyIndex), keysOf));
    }
    QVariantMap lastEvent(const QString& name)
    {
        const auto events = analytics.client().events(name);
        return events.isEmpty() ? QVariantMap() : events.last().properties;
    }

    // Members are set up in this order: studio needs environment, and appFolder needs studio.
    // state is made before the constructor body writes its files, and it lists nothing until
    // refresh runs.
    tests::ScopedProjectsEnvironment environment;
    QString studio = environment.projectFolder(QStringLiteral("Studio"));
    QString appFolder = studio + QStringLiteral("/App/App");
    APIKeysState state;
};

TEST_F(APIKeysStateTests, AppsComeIOSFirstWithWhatIsKnownOfEachValue)
{
    EXPECT_TRUE(state.apps().empty());
    EXPECT_EQ(state.missingKeyCount(), 0);
    EXPECT_FALSE(state.hasKeys());

    backend.enqueue("GET", listingPath, 200, R"({"keys":[{"name":"STRIPE_KEY"}]})");
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    // Blog comes before Site although the setup tags Site first, so the websites don't follow the
    // order of tagging.
    const std::vector<std::pair<QString, QStringList>> expected{
        {"App", {"MAPS_KEY+", "WEATHER_KEY-"}}, {"Blog", {}}, {"Site", {"STRIPE_KEY+", "MAIL_KEY-"}}};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(app("App").kind, AppKeysKind::iOSApp);
    EXPECT_EQ(app("Blog").kind, AppKeysKind::webApp);
    EXPECT_EQ(state.missingKeyCount(), 2);
    EXPECT_TRUE(state.hasKeys());
    // A website without keys causes no request.
    EXPECT_EQ(backend.requests().size(), 1);

    // A failed listing keeps what the last one said; a new scope forgets it.
    backend.enqueue("GET", listingPath, 500, R"({"detail":"Down"})");
    testsupport::runTask(state.reload());
    EXPECT_EQ(shown(), expected);
    // Signed out, no new listing can be fetched. Going to the App folder and back then shows
    // whether the old listing was really forgotten: both website keys turn unknown.
    VoskAuth::clearSession();
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio + "/App")));
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    EXPECT_EQ(shown().at(2), (std::pair<QString, QStringList>{"Site", {"STRIPE_KEY?", "MAIL_KEY?"}}));
    // Unknown keys are not counted as missing, so only WEATHER_KEY is left.
    EXPECT_EQ(state.missingKeyCount(), 1);

    // Without a root nothing is listed, and what was learned stays.
    testsupport::runTask(state.refresh(duzudevi::AgentScope::none()));
    EXPECT_TRUE(state.apps().empty());
}

TEST_F(APIKeysStateTests, AnOlderReloadFinishingLastIsDropped)
{
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    const qint64 before = state.refreshGeneration();
    // The gate holds back the first reload's answer until it is released, so the second reload,
    // whose answer is immediate, finishes first.
    auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("GET", listingPath,
        testsupport::FakeVoskBackend::Answer::heldBy(gate, 200, R"({"keys":[{"name":"MAIL_KEY"}]})"));
    backend.enqueue("GET", listingPath, 200, R"({"keys":[]})");

    const int asked = backend.count("GET", listingPath);
    // The wait below makes sure the first reload has sent its request and so has taken the held
    // answer; otherwise the second could take it and not finish before the release.
    QCoro::Task<> first = state.reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return backend.count("GET", listingPath) == asked + 1; }));
    testsupport::runTask(state.reload());
    gate->release();
    testsupport::runTask(std::move(first));

    EXPECT_EQ(state.refreshGeneration(), before + 2);
    // The late answer named MAIL_KEY. A minus here shows that the empty list of the newer reload
    // was kept.
    EXPECT_EQ(shown().at(2), (std::pair<QString, QStringList>{"Site", {"STRIPE_KEY-", "MAIL_KEY-"}}));
    EXPECT_TRUE(state.webValues().at("Site").empty());
}

TEST_F(APIKeysStateTests, AnIOSValueIsSavedReadBackAndCleared)
{
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    EXPECT_EQ(save(QStringLiteral("weather-ü"), "App", 1), std::nullopt);
    // The website's two keys are still to enter.
    EXPECT_EQ(lastEvent("api_key_saved"), (QVariantMap{{"cleared", false}, {"replaced", false}, {"pending_count", 2}}));
    EXPECT_EQ(shown().front().second, (QStringList{"MAPS_KEY+", "WEATHER_KEY+"}));
    EXPECT_EQ(testsupport::runTask(state.storedValue(app("App").keys.at(1), app("App"))), "weather-ü");

    EXPECT_EQ(save(QStringLiteral("other"), "App", 1), std::nullopt);
    EXPECT_EQ(lastEvent("api_key_saved").value("replaced"), true);
    // An empty value clears the key. MAPS_KEY had one from the setup, so three are now pending:
    // MAPS_KEY and the website's two. Clearing is not reported as a replacement.
    EXPECT_EQ(save(QString(), "App", 0), std::nullopt);
    EXPECT_EQ(lastEvent("api_key_saved"), (QVariantMap{{"cleared", true}, {"replaced", false}, {"pending_count", 3}}));
    EXPECT_EQ(shown().front().second, (QStringList{"MAPS_KEY-", "WEATHER_KEY+"}));

    // A key file that is not a list of keys is refused, and said so.
    environment.temp.writeFile(QStringLiteral("projects/Studio/App/App/ENCRYPTED_KEYS.plist"), "not a plist");
    EXPECT_EQ(save(QStringLiteral("x"), "App", 0), "ENCRYPTED_KEYS.plist is not a list of keys; fix or remove it.");
    EXPECT_EQ(lastEvent("api_key_save_failed").value("reason"), "write_failed");
}

TEST_F(APIKeysStateTests, AStoredValueThatDoesNotOpenReadsEmptyWithAWarning)
{
    environment.temp.writeFile(QStringLiteral("projects/Studio/App/App/ENCRYPTED_KEYS.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>WEATHER_KEY</key>)"
        R"(<string>bm90IGEgYm94</string></dict></plist>)");
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    const APIKeysState::Key weather = app("App").keys.at(1);
    // hasValue goes by the presence of the entry; whether it opens is found out only when the
    // value is read.
    ASSERT_TRUE(weather.hasValue);
    EXPECT_EQ(testsupport::runTask(state.storedValue(weather, app("App"))), "");
    EXPECT_EQ(environment.logger->eventsWithAction("read_api_key").size(), 1);
    // A website's value is never read back.
    EXPECT_EQ(testsupport::runTask(state.storedValue(app("Site").keys.at(0), app("Site"))), "");
    EXPECT_EQ(backend.count("GET", listingPath), 1);
}

TEST_F(APIKeysStateTests, AWebsiteValueIsSavedOnTheBackend)
{
    backend.setStandingAnswer("GET", listingPath, {200, R"({"keys":[]})"});
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    backend.enqueue("PUT", listingPath + "/MAIL_KEY", 200, "{}");
    backend.enqueue("GET", listingPath, 200, R"({"keys":[{"name":"MAIL_KEY"}]})");
    EXPECT_EQ(save(QStringLiteral("m"), "Site", 1), std::nullopt);
    EXPECT_EQ(shown().at(2), (std::pair<QString, QStringList>{"Site", {"STRIPE_KEY-", "MAIL_KEY+"}}));
    EXPECT_TRUE(state.webValues().at("Site").contains("MAIL_KEY"));
    // Pending are WEATHER_KEY and STRIPE_KEY. The web_app member belongs to website events: the
    // iOS events compared above are equal without it.
    EXPECT_EQ(lastEvent("api_key_saved"),
        (QVariantMap{{"cleared", false}, {"replaced", false}, {"pending_count", 2}, {"web_app", true}}));

    backend.enqueue("PUT", listingPath + "/MAIL_KEY", 503, R"({"detail":"Down"})");
    EXPECT_EQ(save(QStringLiteral("m"), "Site", 1), "The key couldn't be saved. Check your connection and try again.");
    EXPECT_EQ(lastEvent("api_key_save_failed").value("reason"), "backend_failed");
    VoskAuth::clearSession();
    EXPECT_EQ(save(QStringLiteral("m"), "Site", 1), "Sign in to your Tarnwick account in Accounts to save this key.");
    EXPECT_EQ(lastEvent("api_key_save_failed").value("reason"), "signed_out");
    EXPECT_EQ(lastEvent("api_key_save_failed").value("web_app"), true);
}

TEST_F(APIKeysStateTests, AChangeReloadsOnlyWhenItsFolderIsInTheScope)
{
    testsupport::runTask(state.refresh(duzudevi::AgentScope(studio)));
    const qint64 before = state.refreshGeneration();
    ApiKeyStore::announceChange(environment.projectFolder(QStringLiteral("Elsewhere")));
    // The predicate is never true, so this waits the full 30 milliseconds and gives a wrong reload
    // time to show up.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(state.refreshGeneration(), before);

    ApiKeyStore::announceChange(studio + "/");
    EXPECT_TRUE(testsupport::waitUntil([&] { return state.refreshGeneration() == before + 1; }));
}

} // namespace
} // namespace vosk::testing
