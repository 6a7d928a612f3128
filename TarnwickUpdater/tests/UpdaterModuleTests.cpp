/*
 * Loads the built updater modules through the application's own update host and follows a check
 * from the request to the dialog. One test takes the shipped module, which has no feed; the other
 * takes a module with a test key and points it at a loopback service and a temporary install
 * through environment variables. Checks run on the event loop, so the tests start one and then
 * wait for a dialog or a request to appear. The fixture's sign-in flag decides whether requests
 * carry a token.
 */
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "ScopedUserDefaults.h"
#include "Support/ManualSleeps.h"
#include "Support/ScopedBackendConfiguration.h"
#include "TestSigning.h"
#include "UpdateTestParts.h"
#include "UpdaterTestLocations.h"
#include "Core/Updates/MacUpdates.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tarnwick::updater {
namespace {

// Hidden windows are passed over, so a dialog that was closed but not yet deleted is not taken for
// a new one. The result is null until the dialog shows, which lets waitUntil poll it.
QDialog* openDialog(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == objectName && window->isVisible())
            return qobject_cast<QDialog*>(window);
    return nullptr;
}

// The co_return makes this a coroutine, so the exception is kept in the task and reaches whoever
// awaits it, not the caller that merely asks for the token.
QCoro::Task<QString> staffToken(bool signedIn)
{
    if (!signedIn)
        throw std::runtime_error("signed out");
    co_return QStringLiteral("staff-token");
}

// Changes just the staff domain of the current configuration, to the one in the fixture account's
// address.
vosk::BackendConfiguration withStaffDomain()
{
    vosk::BackendConfiguration configuration = vosk::backendConfiguration();
    configuration.staffEmailDomain = QStringLiteral("tarnwick.example");
    return configuration;
}

// The application's update host over the modules as they are built.
class UpdaterModuleTest : public ::testing::Test {
protected:
    vosk::MacUpdates::Environment environment(const QString& modulePath)
    {
        vosk::MacUpdates::Environment environment;
        environment.pluginPath = modulePath;
        // The callbacks read m_signedIn when called, so a test can sign out later without building
        // a new environment. They hold this, so they must not be called once the fixture is gone.
        environment.currentAccount = [this] {
            return m_signedIn ? std::optional(vosk::VoskAccount{QStringLiteral("7"), QStringLiteral("ada@tarnwick.example"),
                                                                 std::nullopt})
                              : std::nullopt;
        };
        environment.accessToken = [this](double) { return staffToken(m_signedIn); };
        environment.sleep = m_sleeps.function();
        environment.isBusy = [] { return false; };
        return environment;
    }

    // These outlive the MacUpdates that a test body makes as a local, so its callbacks can still
    // reach the sleeps and the flag while it is destroyed.
    testsupport::ScopedUserDefaults m_defaults;
    vosk::testing::ScopedBackendConfiguration m_configuration{withStaffDomain()};
    vosk::testing::ManualSleeps m_sleeps;
    bool m_signedIn = false;
};

TEST_F(UpdaterModuleTest, TheShippedModuleLoadsAndSaysWhenItHasNoFeed)
{
    vosk::MacUpdates updates(environment(QStringLiteral(TARNWICK_SHIPPED_UPDATER_MODULE)));
    updates.loadPlugin();
    ASSERT_TRUE(updates.isAvailable());
    // Compared by name through the meta-object, which needs no header of the module's class.
    EXPECT_STREQ(updates.updater()->metaObject()->className(), "tarnwick::updater::TarnwickUpdater");
    EXPECT_TRUE(updates.canCheckForUpdates());

    testsupport::runTask(updates.checkForUpdates());
    ASSERT_TRUE(testsupport::waitUntil([] { return openDialog(QStringLiteral("updateNotice")) != nullptr; }));
    QDialog* notice = openDialog(QStringLiteral("updateNotice"));
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("notice"))->text(),
              "This build of Tarnwick has no update service.");
    notice->close();
    EXPECT_TRUE(updates.canCheckForUpdates());
}

TEST_F(UpdaterModuleTest, TheHostsHeadersAndChecksReachTheFeedAndCanCheckFollowsTheCheck)
{
    testing::UpdateService service;
    testing::TemporaryInstall install;
    testsupport::TemporaryFolder data;
    // Declared before the MacUpdates below, so the variables are set before the module loads and
    // stay set until it is destroyed.
    const testsupport::ScopedEnvironmentVariable dataFolder("XDG_DATA_HOME", data.path().toUtf8());
    const testsupport::ScopedEnvironmentVariable feedUrl("TARNWICK_UPDATER_TEST_FEED_URL", service.feedUrl().toUtf8());
    const testsupport::ScopedEnvironmentVariable program("TARNWICK_UPDATER_TEST_PROGRAM", install.programPath().toUtf8());
    // The install is at 0.1.0 by default, so 9.0.0 counts as newer and is offered.
    const QByteArray archive = install.archiveOf(QStringLiteral("9.0.0"));
    const QByteArray feed = testing::UpdateService::feedOf(
        "9.0.0", service.url("/Tarnwick-9.0.0.tar.gz"), archive,
        QStringLiteral(", \"releaseNotesURL\": \"%1\"").arg(service.url("/notes.txt")));
    // The signature is served at once but the feed is held back, which publishFeed would not
    // allow. It covers these exact bytes, so the answers below must send the same feed.
    service.serve(QStringLiteral("/feed.json.sig"), testing::signWithTestKey(feed));
    service.serve(QStringLiteral("/notes.txt"), "<h1>Big</h1> & bold");
    std::shared_ptr<testsupport::HttpResponder> heldFeed;
    // Keeps the responder instead of answering, which freezes the check halfway so that its state
    // and its request can be looked at.
    service.server().route("GET", QStringLiteral("/feed.json"), [&](const auto&, auto responder) { heldFeed = responder; });

    m_signedIn = true;
    vosk::MacUpdates updates(environment(QStringLiteral(TARNWICK_TEST_KEY_UPDATER_MODULE)));
    updates.setInternalBuilds(true);
    updates.loadPlugin();
    ASSERT_TRUE(updates.isAvailable());
    // Made after the load, so it counts what the check changes and not what loading does.
    QSignalSpy changes(&updates, &vosk::MacUpdates::changed);

    testsupport::runTask(updates.checkForUpdates());
    ASSERT_TRUE(testsupport::waitUntil([&] { return heldFeed != nullptr; }));
    EXPECT_FALSE(updates.canCheckForUpdates()) << "a check runs";
    EXPECT_GE(changes.size(), 1);
    ASSERT_EQ(service.server().requests(QStringLiteral("/feed.json")).size(), 1);
    EXPECT_EQ(service.server().requests(QStringLiteral("/feed.json"))[0].header("authorization"), "Bearer staff-token");

    heldFeed->respond(200, feed);
    ASSERT_TRUE(testsupport::waitUntil([] { return openDialog(QStringLiteral("updateOffer")) != nullptr; }));
    // The check ends with the offer: another may start while the dialog is still open.
    EXPECT_TRUE(updates.canCheckForUpdates());
    QDialog* offer = openDialog(QStringLiteral("updateOffer"));
    EXPECT_EQ(offer->findChild<QPlainTextEdit*>(QStringLiteral("releaseNotes"))->toPlainText(), "<h1>Big</h1> & bold")
        << "release notes are plain text";
    ASSERT_NE(offer->findChild<QPushButton*>(QStringLiteral("install")), nullptr) << "the install is the user's";
    offer->findChild<QPushButton*>(QStringLiteral("later"))->click();
    // Choosing "later" must not have started the download.
    EXPECT_TRUE(service.server().requests(QStringLiteral("/Tarnwick-9.0.0.tar.gz")).isEmpty());

    // Signed out: the host clears the headers with an empty map.
    m_signedIn = false;
    updates.accountChanged();
    // Without this the wait below would end at once on the first request's responder, before the
    // second request came.
    heldFeed.reset();
    testsupport::runTask(updates.checkForUpdates());
    ASSERT_TRUE(testsupport::waitUntil([&] { return heldFeed != nullptr; }));
    // The server counts from its start, so the second check's request is at index 1.
    ASSERT_EQ(service.server().requests(QStringLiteral("/feed.json")).size(), 2);
    EXPECT_TRUE(service.server().requests(QStringLiteral("/feed.json"))[1].header("authorization").isEmpty());
    heldFeed->respond(200, feed);
    ASSERT_TRUE(testsupport::waitUntil([] { return openDialog(QStringLiteral("updateOffer")) != nullptr; }));
    // Closes the window this time, where the first offer was answered with a button; either way a
    // check must be possible again.
    openDialog(QStringLiteral("updateOffer"))->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return updates.canCheckForUpdates(); }));
}

} // namespace
} // namespace tarnwick::updater
