/*
 * Checks the client for the runtime service and the RemoteInstances layer on top of it, against a
 * fake backend. A call goes out with the session token, is repeated once after a 401, and ends in
 * a decoded value or a RuntimeAPIError of a certain kind. RemoteInstances adds labels, logging and
 * analytics, and swallows failures when it releases or touches an instance. Answers are queued per
 * method and path, so each test queues them before its call and then reads the recorded requests.
 */
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Core/BuildMachines/RemoteInstances.h"
#include "Core/BuildMachines/RuntimeAPIClient.h"
#include "Core/BuildMachines/RuntimeAPIError.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Json/JsonText.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VoskBackendFixture.h"

#include <QRegularExpression>

namespace vosk {
namespace {

using duzudevi::Json;
using testing::errorOf;
using testsupport::runTask;

// The token has a distinctive text so that a test can search the log for it.
const QByteArray instanceAnswer =
    R"({"instance_id":"xi-1","api_url":"https://machine.example","token":"instance-secret","created_at":"now"})";

class RuntimeAPIClientTests : public testing::VoskBackendFixture {
protected:
    RuntimeInstance createXcode()
    {
        return runTask(RuntimeAPIClient::createXcodeInstance("xcode_1", {{"tarnwick_instance_type", "xcode"}}, "5m"));
    }
    Json bodyOf(const testsupport::HttpRequest& request) { return duzudevi::JsonText::parse(request.body); }
};

TEST_F(RuntimeAPIClientTests, ACreationSendsSortedSnakeCaseBodyWithoutAppVersionAndReadsTheInstance)
{
    const auto tokens = signIn();
    backend.enqueue("POST", "runtime/xcode-instances", 200, instanceAnswer);

    EXPECT_EQ(createXcode(), (RuntimeInstance{"xi-1", "https://machine.example", "instance-secret", QString("now"),
                                              std::nullopt}));

    const QList<testsupport::HttpRequest> sent = backend.requests("POST", "runtime/xcode-instances");
    ASSERT_EQ(sent.size(), 1);
    // Compared as text, so the sorted order of the keys is part of what is checked.
    EXPECT_EQ(sent[0].body, R"({"display_name":"xcode_1","inactivity_timeout":"5m","labels":{"tarnwick_instance_type":"xcode"}})");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + tokens.accessToken.toUtf8());
    EXPECT_EQ(sent[0].header("x-client-type"), "quiver_box");
    EXPECT_EQ(sent[0].header("accept"), "application/json");
    EXPECT_TRUE(sent[0].header("x-app-version").isEmpty());
    ASSERT_EQ(analytics.client().events("runtime_xcode_instance_created").size(), 1);
    EXPECT_EQ(analytics.client().events("runtime_xcode_instance_created")[0].properties.value("instance_id"), "xi-1");
    // The instance token comes back to the caller but must not turn up in the log.
    EXPECT_FALSE(logsMention("instance-secret"));
}

TEST_F(RuntimeAPIClientTests, A401IsRetriedOnceWithARefreshedTokenAndASecondOneIsSignedOut)
{
    const auto tokens = signIn();
    // The first 401 makes the client refresh its token and send the same request again. The
    // authorization headers of the two requests therefore differ.
    backend.enqueue("PATCH", "runtime/instances/xi-1/last-used", 401, "{}");
    backend.enqueue("PATCH", "runtime/instances/xi-1/last-used", 200, "");
    runTask(RuntimeAPIClient::touchInstance("xi-1"));
    QList<testsupport::HttpRequest> sent = backend.requests("PATCH", "runtime/instances/xi-1/last-used");
    ASSERT_EQ(sent.size(), 2);
    // A touch has nothing to say but still sends an empty JSON object as its body.
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_NE(sent[1].header("authorization"), sent[0].header("authorization"));
    EXPECT_EQ(sent[0].header("authorization"), "Bearer " + tokens.accessToken.toUtf8());

    // Three answers are queued but only two may be used. A client that tried a third time would
    // get the 204 and succeed, and the test would fail.
    backend.enqueue("DELETE", "runtime/xcode-instances/xi-1", 401, "{}");
    backend.enqueue("DELETE", "runtime/xcode-instances/xi-1", 401, "{}");
    backend.enqueue("DELETE", "runtime/xcode-instances/xi-1", 204, "");
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::deleteXcodeInstance("xi-1")).kind(),
              RuntimeAPIError::Kind::signedOut);
    EXPECT_EQ(backend.count("DELETE", "runtime/xcode-instances/xi-1"), 2);
}

TEST_F(RuntimeAPIClientTests, WithoutBaseAddressOrSessionNothingIsSent)
{
    // Runs before signIn, so the missing session is what stops this call; the next one has a
    // session but no base address.
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::touchInstance("x")).message(),
              "Sign in to your Tarnwick account in Accounts to build and run apps.");
    signIn();
    // Replaces the configuration with one without an address until the end of the test.
    testing::ScopedBackendConfiguration none(configurationFor(QUrl()));
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::touchInstance("x")).message(),
              "The runtime service is not configured.");
    EXPECT_EQ(backend.count("PATCH", "runtime/instances/x/last-used"), 0);
}

TEST_F(RuntimeAPIClientTests, ErrorAnswersGiveTheirStatusAndMessage)
{
    signIn();
    // A plain detail text is shown for 409 but not for 500, where it only reaches the log. A
    // message inside a detail object is shown even for 503. A body that is not JSON, or a code
    // without a message, gives the general text and logs an empty detail.
    const struct {
        int status;
        QByteArray body;
        const char* message;
        const char* logged;
    } rows[] = {
        {409, R"({"detail":"Too many machines"})", "Too many machines", "Too many machines"},
        {500, R"({"detail":"internal"})", "The runtime service failed (HTTP 500).", "internal"},
        {503, R"({"detail":{"code":"busy","message":"Try later"}})", "Try later", "Try later"},
        {404, "<html>", "The runtime service failed (HTTP 404).", ""},
        {404, R"({"detail":{"code":"other"}})", "The runtime service failed (HTTP 404).", ""},
    };
    for (const auto& row : rows) {
        // Clears the warning of the previous row, so that the count of one below holds for each
        // row.
        logger->clear();
        backend.enqueue("DELETE", "runtime/ios-instances/i", row.status, row.body);
        const RuntimeAPIError error = errorOf<RuntimeAPIError>(RuntimeAPIClient::deleteIOSInstance("i"));
        EXPECT_EQ(error.kind(), RuntimeAPIError::Kind::http) << row.status;
        EXPECT_EQ(error.status(), row.status);
        EXPECT_EQ(error.message(), row.message);
        const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction("runtime_api");
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].message, "Runtime service request failed");
        EXPECT_EQ(warnings[0].field("detail"), row.logged);
        EXPECT_EQ(warnings[0].field("path"), "runtime/ios-instances/i");
        EXPECT_EQ(warnings[0].fields.value("status").toInt(), row.status);
    }

    // The caller gets all 400 characters of the message, while the log field is cut to 300.
    const QString longMessage(400, u'm');
    backend.enqueue("DELETE", "runtime/ios-instances/i", 409, QByteArray(R"({"detail":")") + longMessage.toUtf8() + "\"}");
    logger->clear();
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::deleteIOSInstance("i")).message(), longMessage);
    EXPECT_EQ(logger->eventsWithAction("runtime_api")[0].field("detail").size(), 300);
}

TEST_F(RuntimeAPIClientTests, AMissingAssetNamesTheRequestedBuild)
{
    signIn();
    // This code in the answer turns a 404 into a kind of its own, so callers can tell a build that
    // is gone from other missing things.
    const QByteArray missing = R"({"detail":{"code":"runtime_asset_not_found"}})";
    backend.enqueue("POST", "runtime/ios-instances", 404, missing);
    const RuntimeAPIError error = errorOf<RuntimeAPIError>(RemoteInstances::createIOSInstance("ns-app-42"));
    EXPECT_EQ(error.kind(), RuntimeAPIError::Kind::assetNotFound);
    // The answer does not name the build; the name in the message is the one that was asked for.
    EXPECT_EQ(error.message(), "The build ns-app-42 is no longer available and must be rebuilt.");
    // A missing asset leaves no runtime_api warning, unlike the other error answers, but the
    // failed creation is still counted in analytics.
    EXPECT_TRUE(logger->eventsWithAction("runtime_api").isEmpty());
    ASSERT_EQ(analytics.client().events("runtime_ios_instance_create_failed").size(), 1);
    EXPECT_EQ(analytics.client().events("runtime_ios_instance_create_failed")[0].properties.value("error_type"),
              "RuntimeAPIError");

    backend.enqueue("POST", "runtime/assets", 404, missing);
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::createAsset("a")).message(),
              "The build  is no longer available and must be rebuilt.");
}

TEST_F(RuntimeAPIClientTests, AnswersThatDoNotDecodeAreInvalidButEmptyOnesSatisfyDeletesAndTouches)
{
    signIn();
    // Deletes and touches return nothing, so an empty body is enough for them.
    backend.enqueue("DELETE", "runtime/xcode-instances/a", 204, "");
    runTask(RuntimeAPIClient::deleteXcodeInstance("a"));
    // Any JSON will do for a touch, even an array where other calls expect an object; only text
    // that does not parse is refused, as the next answer shows.
    backend.enqueue("PATCH", "runtime/instances/a/last-used", 200, "[1,2]");
    runTask(RuntimeAPIClient::touchInstance("a"));
    backend.enqueue("PATCH", "runtime/instances/a/last-used", 200, "not json");
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::touchInstance("a")).kind(), RuntimeAPIError::Kind::invalidResponse);
    // The api_url is missing, and an instance without that member does not decode.
    backend.enqueue("POST", "runtime/xcode-instances", 200, R"({"instance_id":"x","token":"t"})");
    EXPECT_EQ(errorOf<RuntimeAPIError>(RuntimeAPIClient::createXcodeInstance("n", {}, "5m")).kind(),
              RuntimeAPIError::Kind::invalidResponse);
    backend.enqueue("POST", "runtime/assets", 200, R"({"signed_upload_url":"https://up.example/x","md5":"abc"})");
    EXPECT_EQ(runTask(RuntimeAPIClient::createAsset("app-1")), (RuntimeAsset{"https://up.example/x", QString("abc")}));
    EXPECT_EQ(backend.requests("POST", "runtime/assets")[0].body, R"({"name":"app-1"})");
}

TEST_F(RuntimeAPIClientTests, AnIOSInstanceCarriesLabelsAndNeedsAToken)
{
    signIn();
    backend.enqueue("POST", "runtime/ios-instances", 200,
                    R"({"instance_id":"ios-1","api_url":"https://sim.example","token":"tok"})");
    EXPECT_EQ(runTask(RemoteInstances::createIOSInstance("asset-1")),
              (IOSInstanceState{"ios-1", "https://sim.example", QString(), "tok"}));
    const Json body = bodyOf(backend.requests("POST", "runtime/ios-instances")[0]);
    EXPECT_EQ(body["asset_name"], "asset-1");
    EXPECT_EQ(body["inactivity_timeout"], "2m");
    const QString name = QString::fromStdString(body["display_name"].get<std::string>());
    // The name ends in a random id, so only its form can be checked: 36 characters, which is 32
    // hex digits and four hyphens.
    EXPECT_TRUE(QRegularExpression("^simulator_[0-9a-f-]{36}$").match(name).hasMatch()) << name.toStdString();
    // The label repeats the display name, so an instance can be matched by either of them.
    EXPECT_EQ(body["labels"], (Json{{"tarnwick_instance_name", name.toStdString()}, {"tarnwick_instance_type", "simulator"}}));

    // An empty token decodes without trouble, so it is RemoteInstances that refuses the instance,
    // and with a provider error.
    backend.enqueue("POST", "runtime/ios-instances", 200, R"({"instance_id":"ios-2","api_url":"https://sim.example","token":""})");
    const InstanceProviderError error = errorOf<InstanceProviderError>(RemoteInstances::createIOSInstance("asset-1"));
    EXPECT_EQ(error.message(), "Remote instance create failed: iOS instance missing token");
    // Both creations count, because the backend did make the second instance even though it could
    // not be used.
    EXPECT_EQ(analytics.client().events("runtime_ios_instance_created").size(), 2);
}

TEST_F(RuntimeAPIClientTests, ReleasesAndTouchesNeverFailTheirCaller)
{
    signIn();
    // A failed release is logged and goes no further. runTask would rethrow an error here and fail
    // the test.
    backend.enqueue("DELETE", "runtime/xcode-instances/x", 500, "{}");
    runTask(RemoteInstances::releaseXcodeInstance("x"));
    backend.enqueue("DELETE", "runtime/ios-instances/i", 500, "{}");
    runTask(RemoteInstances::releaseIOSInstance("i"));
    backend.enqueue("DELETE", "runtime/ios-instances/j", 200, R"({"deleted":true})");
    runTask(RemoteInstances::releaseIOSInstance("j"));
    EXPECT_EQ(logger->eventsWithAction("delete_xcode_instance").size(), 1);
    EXPECT_EQ(logger->eventsWithAction("delete_xcode_instance")[0].message, "Deleting the build machine failed");
    EXPECT_EQ(logger->eventsWithAction("delete_ios_instance").size(), 1);
    // Only the release of j succeeded, so one deletion is counted although two simulators were
    // released.
    EXPECT_EQ(analytics.client().events("runtime_ios_instance_deleted").size(), 1);

    backend.enqueue("PATCH", "runtime/instances/x/last-used", 500, "{}");
    // The result is true when the touch failed, so callers learn of the failure without having to
    // catch anything.
    EXPECT_TRUE(runTask(RemoteInstances::touchFailed("x")));
    backend.enqueue("PATCH", "runtime/instances/x/last-used", 200, "{}");
    EXPECT_FALSE(runTask(RemoteInstances::touchFailed("x")));
}

TEST(RemoteInstanceVocabularyTests, LabelsAndProviderErrors)
{
    const auto first = RuntimeAPIClient::instanceLabels(RuntimeAPIClient::InstanceKind::xcode);
    const auto second = RuntimeAPIClient::instanceLabels(RuntimeAPIClient::InstanceKind::xcode);
    // Each call makes a new name, so two instances of the same kind do not share one.
    EXPECT_NE(first.displayName, second.displayName);
    EXPECT_TRUE(QRegularExpression("^xcode_[0-9a-f-]{36}$").match(first.displayName).hasMatch());
    EXPECT_EQ(first.labels.at("tarnwick_instance_type"), "xcode");

    EXPECT_EQ(InstanceProviderError(InstanceProviderError::Kind::syncFailed, "x").message(), "Build machine sync failed: x");
    // An empty detail leaves the prefix as it is, with its colon and trailing space.
    EXPECT_EQ(InstanceProviderError(InstanceProviderError::Kind::buildFailed, "").message(), "Build machine build failed: ");
    EXPECT_EQ(InstanceProviderError(InstanceProviderError::Kind::assetFailed, "y").message(), "Build machine asset failed: y");
}

TEST(RemoteInstanceVocabularyTests, OnlyAnIOSAppRepositoryGetsOneLastingAssetNamespace)
{
    tests::ScopedProjectsEnvironment environment;
    const QString project = environment.projectFolder("My App");
    // An unknown repository gets no namespace, and asking must not create the configuration file
    // as a side effect.
    EXPECT_FALSE(RemoteInstances::ensureAssetNamespace(".", project));
    EXPECT_FALSE(QFile::exists(RunConfigurationStore::filePath(project)));

    RunConfigurationStore::setRepoType(RepoType::webApp, "Web", project);
    EXPECT_FALSE(RemoteInstances::ensureAssetNamespace("Web", project));
    // The entry is an iOS app whose namespace is present but empty. That has to count as missing,
    // so a new one is made and not the empty text returned.
    RunConfigurationStore::update(project, [](RunConfigurationDocument& document) {
        RepositoryRunConfiguration entry;
        entry.type = RepoType::iOSApp;
        entry.assetNamespace = QString();
        document.repositories["App"] = entry;
        return true;
    });
    const std::optional<QString> made = RemoteInstances::ensureAssetNamespace("App", project);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isEmpty());
    // The second call returns the value made by the first. A new one each time would cut the
    // repository off from assets stored under the earlier name.
    EXPECT_EQ(RemoteInstances::ensureAssetNamespace("App", project), made);
}

} // namespace
} // namespace vosk
