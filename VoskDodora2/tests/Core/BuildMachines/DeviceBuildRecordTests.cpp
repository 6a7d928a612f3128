/*
 * Checks the record of a device build: when its install link may be shown, how its expiry text is
 * read, and how the backend calls create the record, start its build and complete it. The link
 * tests work on plain records, while the route tests sign in, queue an answer and compare the body
 * that was sent. Every route call names the account it is meant for, and a mismatch with the
 * signed-in one stops the call. The last test covers the texts that failures turn into.
 */
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/BuildMachines/DeviceBuildRecord.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Foundation/InternetDateTime.h"
#include "Json/JsonText.h"
#include "Support/VoskBackendFixture.h"

#include <QTimeZone>

namespace vosk {
namespace {

using duzudevi::Json;
using testing::errorOf;
using testsupport::runTask;

// The expiry is optional and defaults to none, since a link counts without one.
DeviceBuildRecord recordWith(const QString& status, const QString& url, std::optional<QString> expiry = std::nullopt)
{
    return {"db-1", status, url, std::nullopt, std::move(expiry)};
}

TEST(DeviceBuildRecordLinkTests, OnlyAnUploadedHttpsLinkWithAHostCounts)
{
    EXPECT_EQ(recordWith("uploaded", "https://install.example/i/1").confirmedInstallURL(),
              QString("https://install.example/i/1"));
    // Each record breaks one condition: the scheme is not https, the status differs in case, the
    // status is another word, the host is empty, or the text is no link at all.
    for (const auto& record : {recordWith("uploaded", "http://install.example/i/1"), recordWith("Uploaded", "https://a.example/"),
                               recordWith("failed", "https://a.example/"), recordWith("uploaded", "https:///nohost"),
                               recordWith("uploaded", "not a url")})
        EXPECT_FALSE(record.confirmedInstallURL()) << record.status.toStdString() << " " << record.installUrl.toStdString();
}

TEST(DeviceBuildRecordLinkTests, ExpiriesReadWithOrWithoutFractionAndZone)
{
    const duzudevi::Date whole = duzudevi::Date::fromDateTime(QDateTime(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // A time without a zone is read as UTC. An offset is subtracted, so 02:00 at +02:00 is
    // midnight UTC and 0 seconds from the base, while a fraction such as .250 adds 0.25.
    const struct {
        const char* text;
        double secondsAfter;
    } rows[] = {{"2030-01-01T00:00:00Z", 0},        {"2030-01-01T00:00:00.250Z", 0.25}, {"2030-01-01T00:00:00", 0},
                {"2030-01-01T02:00:00+0200", 0},    {"2030-01-01T02:00:00+02:00", 0},   {"2030-01-01T00:00:00.5", 0.5}};
    for (const auto& row : rows) {
        const std::optional<duzudevi::Date> date = recordWith("uploaded", "https://a.example/", row.text).expiryDate();
        ASSERT_TRUE(date) << row.text;
        EXPECT_DOUBLE_EQ(date->secondsSinceReference(), whole.secondsSinceReference() + row.secondsAfter) << row.text;
    }
    // Text that cannot be read gives no date and does not throw, and an empty text does the same.
    EXPECT_FALSE(recordWith("uploaded", "https://a.example/", "soon").expiryDate());
    EXPECT_FALSE(recordWith("uploaded", "https://a.example/", "").expiryDate());
    // An unreadable expiry does not take the link away; the two are judged separately.
    EXPECT_TRUE(recordWith("uploaded", "https://a.example/", "soon").confirmedInstallURL());
}

class DeviceBuildRecordRouteTests : public testing::VoskBackendFixture { };

TEST_F(DeviceBuildRecordRouteTests, TheThreeRoutesSendTheirBodiesAndReadTheRecord)
{
    signIn();
    // The answer has a member that the record does not know, which must not stop it from decoding.
    backend.enqueue("POST", "projects/sp-1/device-builds", 200,
                    R"({"id":"db-1","status":"created","install_url":"","extra":1})");
    const DeviceBuildRecord created = runTask(DeviceBuildRecord::create(
        "sp-1", {{"bundle_identifier", "com.example.app"}, {"bundle_version", "3"}, {"title", "App"}}, "7"));
    EXPECT_EQ(created, (DeviceBuildRecord{"db-1", "created", "", std::nullopt, std::nullopt}));
    // Compared as text, so the order of the members counts too: the manifest keys go out sorted.
    EXPECT_EQ(backend.requests("POST", "projects/sp-1/device-builds")[0].body,
              R"({"manifest":{"bundle_identifier":"com.example.app","bundle_version":"3","title":"App"}})");

    // This answer spells the link installUrl where the others use install_url, and it has to
    // decode all the same.
    backend.enqueue("POST", "device-builds/db-1/exec", 200,
                    R"({"id":"db-1","status":"building","installUrl":"","exec_id":"ex-9"})");
    DeviceBuildExec exec{"xi-1", "App/App.xcodeproj", "App", "Release", Json{{"aps-environment", "development"}},
                         Json::array({Json{{"bundle_identifier", "com.example.app.widget"}, {"entitlements", Json::object()}}})};
    EXPECT_EQ(runTask(DeviceBuildRecord::startExec("db-1", exec, "7")).execId, QString("ex-9"));
    EXPECT_EQ(duzudevi::JsonText::parse(backend.requests("POST", "device-builds/db-1/exec")[0].body), exec.body());
    // One member for each of the six values given above, so none is dropped on the way.
    EXPECT_EQ(exec.body().size(), 6u);

    backend.enqueue("POST", "device-builds/db-1/complete", 200,
                    R"({"id":"db-1","status":"uploaded","install_url":"https://i.example/1","install_expires_at":"2030-01-01T00:00:00Z"})");
    const DeviceBuildRecord done = runTask(DeviceBuildRecord::complete("db-1", true, std::nullopt, "7"));
    EXPECT_EQ(done.confirmedInstallURL(), QString("https://i.example/1"));
    // Without an error text the body holds the status alone, with no empty error_message beside
    // it.
    EXPECT_EQ(backend.requests("POST", "device-builds/db-1/complete")[0].body, R"({"status":"uploaded"})");

    backend.enqueue("POST", "device-builds/db-1/complete", 200, R"({"id":"db-1","status":"failed","install_url":""})");
    // The text is cut from 2600 to 2000 characters. The letter takes one byte in UTF-8, so the
    // byte count checked below equals the character count.
    runTask(DeviceBuildRecord::reportFailure("db-1", QString(2600, u'e'), "7"));
    const Json failed = duzudevi::JsonText::parse(backend.requests("POST", "device-builds/db-1/complete")[1].body);
    EXPECT_EQ(failed["status"], "failed");
    EXPECT_EQ(failed["error_message"].get<std::string>().size(), 2000u);
}

TEST_F(DeviceBuildRecordRouteTests, FailuresOfTheRoutes)
{
    signIn();
    // Status 200 with an empty body is still an error here, because the caller needs a record
    // back.
    backend.enqueue("POST", "device-builds/db-1/complete", 200, "");
    EXPECT_EQ(errorOf<VoskAPIError>(DeviceBuildRecord::complete("db-1", false, QString("x"), "7")).kind(),
              VoskAPIError::Kind::invalidResponse);

    backend.enqueue("POST", "device-builds/db-1/exec", 422, R"({"detail":"No device registered"})");
    const VoskAPIError refused = errorOf<VoskAPIError>(DeviceBuildRecord::startExec("db-1", DeviceBuildExec{}, "7"));
    EXPECT_EQ(refused.status(), 422);
    // Two calls have failed by now, but only one event is logged under this action.
    EXPECT_EQ(logger->eventsWithAction("vosk_api").size(), 1);

    // The signed-in account is 7, so a call meant for 8 fails before anything is sent. The count
    // of one below comes from the first call of this test.
    const ToolFailure changed = errorOf<ToolFailure>(DeviceBuildRecord::complete("db-1", true, std::nullopt, "8"));
    EXPECT_EQ(changed.message(), "The Tarnwick account changed during the install request. Retry from the intended account.");
    EXPECT_EQ(backend.count("POST", "device-builds/db-1/complete"), 1);

    // Nothing reaches the caller of a failure report.
    runTask(DeviceBuildRecord::reportFailure("db-1", "x", "8"));
}

TEST_F(DeviceBuildRecordRouteTests, FailureTextsForTheModel)
{
    EXPECT_EQ(deviceInstallFailureText(ToolFailure("Pick a target.")), "Pick a target.");
    EXPECT_EQ(deviceInstallFailureText(VoskAPIError::http(500, "")), VoskAPIError::http(500, "").message());
    // Checked beforehand, so that the request seen at the end can only come from the signed-out
    // failure.
    EXPECT_FALSE(VoskAuth::isSignInRequested());
    EXPECT_EQ(deviceInstallFailureText(VoskAPIError::signedOut()),
              "Sign in to your Tarnwick account in Accounts to create an iPhone install link.");
    // Turning a signed-out error into text also asks for the sign-in, and that may take effect a
    // little later, hence the wait.
    EXPECT_TRUE(testsupport::waitUntil([] { return VoskAuth::isSignInRequested(); }));
}

} // namespace
} // namespace vosk
