/*
 * Runs whole update cycles against a loopback HTTPS service and a temporary install. A test
 * publishes a signed feed, starts a check, waits until the cycle is idle again, then looks at what
 * the scripted person was shown, which requests the server received and which files the install
 * holds. Timed steps are reached by advancing a manual clock, while transfers and unpacking really
 * run and are awaited with waitUntil. The fixture's settings feed both the decisions and the
 * cycle, so a test that edits them has to rebuild the pair before it checks.
 */
#include "CapturedUpdaterLog.h"
#include "ManualUpdaterClock.h"
#include "RunTask.h"
#include "TestSigning.h"
#include "UpdateTestParts.h"
#include "Install/Relaunch.h"
#include "Updater/UpdateCycle.h"
#include "Transfer/UpdateRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tarnwick::updater {
namespace {

using namespace std::chrono_literals;

const QMap<QString, QString> staffBearer{{QStringLiteral("Authorization"), QStringLiteral("Bearer staff-token")}};

// One updater over a real update service on loopback and a temporary install of its own.
class UpdateCycleTest : public ::testing::Test {
protected:
    UpdateCycleTest()
    {
        m_settings.feedUrl = m_service.feedUrl();
        m_settings.internalFeedUrl = m_service.url(QStringLiteral("/internal.json"));
        m_settings.publicKeys = {testing::testPublicKey()};
        m_settings.currentVersion = QStringLiteral("0.1.0");
        m_settings.programPath = m_install.programPath();
        makeCycle();
    }

    // Builds the decisions and the cycle anew from the present m_settings. The constructor calls
    // it once the settings are complete, and tests call it again after changing the keys or the
    // feed. The old cycle goes first because it was built on the decisions object that the next
    // line replaces.
    void makeCycle()
    {
        m_cycle.reset();
        m_decisions = std::make_unique<UpdaterDecisions>(m_settings, m_clock);
        m_decisions->setHost(&m_host);
        m_cycle = std::make_unique<UpdateCycle>(
            m_settings, m_clock, *m_decisions, m_person,
            [this](const QString& program) {
                // Records the relaunch for the test and then really starts the program. The
                // process id passed on belongs to a process that has already ended, so the start
                // doesn't have to wait for the test itself to exit.
                m_relaunched.append(program);
                Relaunch::startAfterExit(testing::endedProcessId(), program);
            },
            SkippedVersion(m_state.filePath(QStringLiteral("Updater.json"))));
    }

    QString archivePath(const QString& version) const { return QStringLiteral("/Tarnwick-%1.tar.gz").arg(version); }
    // Serves the archive of the version and a signed feed offering it.
    QByteArray publish(const QString& version, const QString& extraKeys = {})
    {
        // The feed takes its length and SHA-256 from these bytes. A test can therefore serve
        // altered bytes at the same path afterwards while the signed feed still describes the
        // originals.
        const QByteArray archive = m_install.archiveOf(version);
        m_service.serve(archivePath(version), archive);
        m_service.publishFeed(
            testing::UpdateService::feedOf(version, m_service.url(archivePath(version)), archive, extraKeys));
        return archive;
    }
    // Checks and waits until the updater is idle again, having shown something.
    bool checkUntilSettled(bool userInitiated = true)
    {
        // Being idle isn't proof enough that a check the person asked for has reported, so the
        // wait also needs one more offer or sentence than before: after one offer and two
        // sentences, the total must pass 3. A check nobody asked for may end silently, so there
        // idle is enough.
        const qsizetype shown = m_person.offers.size() + m_person.sentences.size();
        m_cycle->check(userInitiated);
        return testsupport::waitUntil([&] {
            return m_cycle->canCheck() && (m_person.offers.size() + m_person.sentences.size() > shown || !userInitiated);
        });
    }

    testing::UpdateService m_service;
    testing::TemporaryInstall m_install;
    testsupport::TemporaryFolder m_state;
    testing::ManualUpdaterClock m_clock;
    testing::ScriptedPerson m_person;
    QObject m_host;
    UpdaterSettings m_settings;
    // Members are destroyed in reverse order, so the cycle goes before the decisions, and both go
    // before the settings, person and clock they were built with.
    std::unique_ptr<UpdaterDecisions> m_decisions;
    std::unique_ptr<UpdateCycle> m_cycle;
    QStringList m_relaunched;
};

// Follows one update from check to relaunch. The host's "busy" property holds back the relaunch
// only: the new files are already in place while m_relaunched is still empty.
TEST_F(UpdateCycleTest, InstallsASignedUpdateAndRelaunchesOnceTheHostIsIdle)
{
    // The extra key starts with a comma because feedOf pastes it straight after the last key of
    // the item.
    publish(QStringLiteral("0.2.0"), QStringLiteral(", \"releaseNotesURL\": \"%1\"").arg(m_service.url("/notes.txt")));
    m_service.serve(QStringLiteral("/notes.txt"), "<b>Faster</b> builds");
    m_host.setProperty("busy", true);

    m_cycle->check(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_decisions->isWaitingForIdle(); }));

    ASSERT_EQ(m_person.offers.size(), 1);
    EXPECT_EQ(m_person.offers[0].item.version, "0.2.0");
    EXPECT_EQ(m_person.offers[0].notes, "<b>Faster</b> builds");
    EXPECT_TRUE(m_person.offers[0].canInstall);
    EXPECT_EQ(m_person.readyOffers, 1);
    // The last progress report equals the length in the feed, so progress ran to the end of the
    // archive.
    EXPECT_EQ(m_person.lastReceived, m_person.offers[0].item.length);
    EXPECT_TRUE(m_install.files().value(QStringLiteral("bin/Tarnwick")).contains("0.2.0"));
    // Clearing away the work folder and the old install may end after the wait for idle begins, so
    // this is polled, not checked once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return m_install.rootEntries() == QStringList{"Tarnwick"}; }))
        << "the work folder and the old install are left: " << m_install.rootEntries().join(u' ').toStdString();
    EXPECT_TRUE(m_relaunched.isEmpty()) << "busy: the relaunch waits";
    EXPECT_FALSE(m_cycle->canCheck());

    m_host.setProperty("busy", false);
    // Clearing the property alone isn't what the test relies on; the relaunch is expected once the
    // clock has moved on by ten seconds.
    m_clock.advance(10s);
    EXPECT_EQ(m_relaunched, QStringList{m_install.programPath()});
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(m_install.relaunchRecord()); }));
    QFile record(m_install.relaunchRecord());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // The installed script writes its version, a space and its arguments. The bare space before
    // the line end shows that it was started with none.
    EXPECT_EQ(record.readAll(), "0.2.0 \n") << "the new program started";
}

// Each case serves something that must be refused, then expects its own sentence, its own log
// detail and an untouched install. All cases share one fixture and run in order, so what one
// serves stays until a later one serves the same path: the 404 for the signature, for example,
// gives way when the next case publishes a feed.
TEST_F(UpdateCycleTest, RefusesWhatDoesNotVerifyAndLeavesTheInstallAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> serve;
        QString sentence;
        QString logged;
    };
    const QString unsignedFeed = QStringLiteral("The update information isn't signed by Tarnwick, so it was ignored.");
    const QString damaged = QStringLiteral("The downloaded update is damaged. Nothing was installed.");
    const QString notInstalled = QStringLiteral("The update couldn't be installed. Tarnwick was left as it was.");
    const QString archiveUrl = m_service.url(archivePath(QStringLiteral("0.2.0")));
    const std::vector<Case> cases{
        {"feed changed after signing",
         [&] {
             publish(QStringLiteral("0.2.0"));
             const QByteArray archive = m_install.archiveOf(QStringLiteral("0.3.0"));
             // Only the feed is replaced here. The signature still covers the 0.2.0 feed, while
             // the bytes now offer 0.3.0.
             m_service.serve(QStringLiteral("/feed.json"), testing::UpdateService::feedOf("0.3.0", archiveUrl, archive));
         },
         unsignedFeed, QStringLiteral("no trusted key signs the feed")},
        {"signed by another key",
         [&] {
             const QByteArray archive = publish(QStringLiteral("0.2.0"));
             // Built from the same version, address and archive, this feed is byte for byte the
             // one just published, so the key is the only thing wrong with the signature.
             const QByteArray feed = testing::UpdateService::feedOf("0.2.0", archiveUrl, archive);
             m_service.serve(QStringLiteral("/feed.json.sig"), testing::signWithOtherKey(feed));
         },
         unsignedFeed, QStringLiteral("feed_signature_invalid")},
        {"no signature",
         [&] {
             publish(QStringLiteral("0.2.0"));
             m_service.server().route("GET", QStringLiteral("/feed.json.sig"), [](const auto&, auto responder) {
                 responder->respond(404, "missing");
             });
         },
         unsignedFeed, QStringLiteral("feed.json.sig")},
        {"a signed feed that does not decode", [&] { m_service.publishFeed("{\"items\": [{\"version\": 2}]}"); },
         QStringLiteral("The update information couldn't be read."), QStringLiteral("items[0].version")},
        {"archive with another hash",
         [&] {
             QByteArray archive = publish(QStringLiteral("0.2.0"));
             // Flipping one bit in the middle keeps the length right, which leaves the hash as the
             // check that catches it.
             archive[archive.size() / 2] = char(archive[archive.size() / 2] ^ 0x20);
             m_service.serve(archivePath(QStringLiteral("0.2.0")), archive);
         },
         damaged, QStringLiteral("its SHA-256 is not the feed's")},
        {"archive over its length",
         [&] {
             const QByteArray archive = publish(QStringLiteral("0.2.0"));
             m_service.serve(archivePath(QStringLiteral("0.2.0")), archive + QByteArray(4096, 'x'));
         },
         damaged, QStringLiteral("longer than")},
        {"archive cut short",
         [&] {
             const QByteArray archive = publish(QStringLiteral("0.2.0"));
             m_service.serve(archivePath(QStringLiteral("0.2.0")), archive.left(archive.size() - 10));
         },
         damaged, QStringLiteral("bytes, not")},
        {"a signed archive that is not an install",
         [&] {
             // Feed, length and hash all agree with this archive, so it passes the download checks
             // and is refused only for what it holds.
             const QByteArray archive = m_install.archiveWithoutMarkerOf(QStringLiteral("0.2.0"));
             m_service.serve(archivePath(QStringLiteral("0.2.0")), archive);
             m_service.publishFeed(testing::UpdateService::feedOf("0.2.0", archiveUrl, archive));
         },
         notInstalled, QStringLiteral("it has no .tarnwick-user-install")},
        {"a signed archive that does not unpack",
         [&] {
             const QByteArray archive = "not a tar.gz";
             m_service.serve(archivePath(QStringLiteral("0.2.0")), archive);
             m_service.publishFeed(testing::UpdateService::feedOf("0.2.0", archiveUrl, archive));
         },
         notInstalled, QStringLiteral("unpacking failed")},
        {"an older version", [&] { publish(QStringLiteral("0.0.9")); }, QStringLiteral("Tarnwick 0.1.0 is the newest version."),
         QStringLiteral("left out 0.0.9: not newer than 0.1.0")},
        {"the same version", [&] { publish(QStringLiteral("0.1.0")); }, QStringLiteral("Tarnwick 0.1.0 is the newest version."),
         QStringLiteral("left out 0.1.0")},
    };
    // Taken once before the loop, so every case is compared with the first install and a change
    // made by an early case can't become the new normal.
    const QMap<QString, QByteArray> before = m_install.files();
    for (const Case& each : cases) {
        testing::CapturedUpdaterLog log;
        each.serve();
        ASSERT_TRUE(checkUntilSettled()) << each.name;
        ASSERT_FALSE(m_person.sentences.isEmpty()) << each.name;
        // Sentences pile up over the cases, so only the last one belongs to this check.
        EXPECT_EQ(m_person.sentences.last(), each.sentence) << each.name;
        EXPECT_TRUE(log.contains(each.logged)) << each.name << "\n" << log.lines().join('\n').toStdString();
        EXPECT_EQ(m_install.files(), before) << each.name;
        // The work folder goes once the last part of the refused update lets it go.
        EXPECT_TRUE(testsupport::waitUntil([&] { return m_install.rootEntries() == QStringList{"Tarnwick"}; }))
            << each.name << ": " << m_install.rootEntries().join(u' ').toStdString();
        EXPECT_TRUE(m_relaunched.isEmpty()) << each.name;
    }
}

// The feed is properly signed and offers a newer version, so the empty key list is the only ground
// for refusal. The person still gets a sentence, since checkUntilSettled needs something shown,
// but the archive is never requested.
TEST_F(UpdateCycleTest, NoTrustedKeyMeansNothingIsEverInstalled)
{
    m_settings.publicKeys.clear();
    // The cycle from the constructor was built while the test key was still in the settings.
    makeCycle();
    testing::CapturedUpdaterLog log;
    publish(QStringLiteral("0.2.0"));
    ASSERT_TRUE(checkUntilSettled());
    EXPECT_TRUE(m_person.offers.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("this build trusts no update key")));
    EXPECT_TRUE(m_service.server().requests(archivePath(QStringLiteral("0.2.0"))).isEmpty());
}

// Covers three rules for extra headers: the configured HTTPS feed receives them, a redirect target
// on another origin doesn't, and a plain HTTP feed doesn't either. The second service listens on
// its own port, which makes it another origin even on the same address.
TEST_F(UpdateCycleTest, HeadersGoOverHttpsOnlyAndNeverAcrossARedirectToAnotherOrigin)
{
    testing::UpdateService elsewhere;
    // This feed is newer and signed with the trusted key, so if the redirect were followed to the
    // end it could lead to an offer. The empty offer list therefore speaks for the redirect being
    // refused.
    elsewhere.publishFeed(testing::UpdateService::feedOf("0.2.0", elsewhere.url("/a.tar.gz"), "archive"));
    m_service.server().route("GET", QStringLiteral("/feed.json"), [&](const auto&, auto responder) {
        responder->respond(302, {}, {{"Location", elsewhere.feedUrl().toUtf8()}});
    });
    m_cycle->requests().setHeaders(staffBearer);

    ASSERT_TRUE(checkUntilSettled());
    ASSERT_EQ(m_service.server().requests(QStringLiteral("/feed.json")).size(), 1);
    EXPECT_EQ(m_service.server().requests(QStringLiteral("/feed.json"))[0].header("authorization"), "Bearer staff-token");
    // Holds whether the other origin was contacted or not; what counts is that no request there
    // carries the header.
    for (const testsupport::HttpRequest& request : elsewhere.server().requests())
        EXPECT_TRUE(request.header("authorization").isEmpty()) << request.path.toStdString();
    EXPECT_TRUE(m_person.offers.isEmpty());
    EXPECT_EQ(m_person.sentences.last(), "Tarnwick couldn't reach its update service. Try again later.");

    testsupport::LoopbackHttpServer plain;
    m_settings.feedUrl = plain.url(QStringLiteral("/feed.json")).toString();
    makeCycle();
    // Headers are set on the cycle's own requests object, so a rebuilt cycle needs them again.
    m_cycle->requests().setHeaders(staffBearer);
    ASSERT_TRUE(checkUntilSettled());
    ASSERT_EQ(plain.requests(QStringLiteral("/feed.json")).size(), 1);
    EXPECT_TRUE(plain.requests(QStringLiteral("/feed.json"))[0].header("authorization").isEmpty()) << "http carries none";

    m_cycle->requests().setHeaders({});
    EXPECT_TRUE(m_cycle->requests().headers().isEmpty()) << "an empty map clears them";
}

TEST_F(UpdateCycleTest, WhileHeadersAreSetAnUpdateOnAnotherHostIsRefused)
{
    // "localhost" names the same server under another host text.
    const QByteArray archive = m_install.archiveOf(QStringLiteral("0.2.0"));
    // Only the host text changes; port and path stay the same. The comparison is thus shown to go
    // by the name in the address and not by the machine behind it.
    const QString otherHost = m_service.url(archivePath(QStringLiteral("0.2.0"))).replace("127.0.0.1", "localhost");
    m_service.serve(archivePath(QStringLiteral("0.2.0")), archive);
    m_service.publishFeed(testing::UpdateService::feedOf("0.2.0", otherHost, archive));
    m_cycle->requests().setHeaders(staffBearer);
    // Once the second check reaches an offer, this answer ends the cycle there without an install.
    m_person.offerAnswer = OfferChoice::later;
    testing::CapturedUpdaterLog log;

    ASSERT_TRUE(checkUntilSettled());
    EXPECT_TRUE(m_person.offers.isEmpty());
    EXPECT_EQ(m_person.sentences.last(), "This update is not on Tarnwick's update service.");
    EXPECT_TRUE(log.contains(QStringLiteral("ai.vosk.dodora.updater 1")));

    // Nothing is published again: the same feed that was refused above is offered as soon as the
    // headers are gone.
    m_cycle->requests().setHeaders({});
    ASSERT_TRUE(checkUntilSettled());
    ASSERT_EQ(m_person.offers.size(), 1) << "no headers, no same-host check";
}

// Without its marker file the install can't be replaced, so the offer says so. Even though the
// scripted answer is to install, the archive is never requested.
TEST_F(UpdateCycleTest, AnInstallThatIsNotTheUsersOnlyAnnouncesTheUpdate)
{
    publish(QStringLiteral("0.2.0"));
    const QMap<QString, QByteArray> before = m_install.files();
    QFile::remove(m_install.prefix() + QStringLiteral("/.tarnwick-user-install"));
    m_person.offerAnswer = OfferChoice::install;

    ASSERT_TRUE(checkUntilSettled());
    ASSERT_EQ(m_person.offers.size(), 1);
    EXPECT_FALSE(m_person.offers[0].canInstall);
    EXPECT_TRUE(m_service.server().requests(archivePath(QStringLiteral("0.2.0"))).isEmpty());
    // The one missing file is the marker removed above.
    EXPECT_EQ(m_install.files().size(), before.size() - 1);

    // A system folder is never this user's to replace, even for root.
    for (const QString& program : {QStringLiteral("/bin/sh"), QStringLiteral("/usr/bin/env")})
        EXPECT_FALSE(UserInstall::locate(program).has_value()) << program.toStdString();
    // Opening for writing creates the empty marker again, and the temporary QFile closes it at the
    // end of the statement. With it back, locate finds the install and gives the program's path
    // relative to it.
    ASSERT_TRUE(QFile(m_install.prefix() + QStringLiteral("/.tarnwick-user-install")).open(QIODevice::WriteOnly));
    const std::optional<InstallLocation> located = UserInstall::locate(m_install.programPath());
    ASSERT_TRUE(located.has_value());
    EXPECT_EQ(located->programRelativePath, "bin/Tarnwick");
}

// Checks the schedule on the manual clock, the canCheck signal around a check, and the skipped
// version, which stays quiet in scheduled checks but not in one the person asks for.
TEST_F(UpdateCycleTest, ChecksAMinuteAfterStartThenDailyAndNotWhileACheckRuns)
{
    publish(QStringLiteral("0.2.0"));
    m_person.offerAnswer = OfferChoice::skip;
    // Attached before start, so the spy sees the first change. One check gives two: to busy, then
    // back to idle.
    QSignalSpy canCheckChanges(m_cycle.get(), &UpdateCycle::canCheckChanged);
    m_cycle->start();

    m_clock.advance(59s);
    EXPECT_TRUE(m_service.server().requests(QStringLiteral("/feed.json")).isEmpty());
    m_clock.advance(1s);
    EXPECT_FALSE(m_cycle->canCheck()) << "a check runs";
    EXPECT_EQ(canCheckChanges.size(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_person.offers.size() == 1 && m_cycle->canCheck(); }));
    EXPECT_EQ(canCheckChanges.size(), 2);

    // The first check began 60 seconds after the start, so this brings the clock to exactly 24
    // hours and no second check is due. The next 60 seconds complete a full day since the first
    // check.
    m_clock.advance(24h - 60s);
    EXPECT_EQ(m_service.server().requests(QStringLiteral("/feed.json")).size(), 1);
    m_clock.advance(60s);
    EXPECT_FALSE(m_cycle->canCheck()) << "the daily check runs";
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_cycle->canCheck(); }));
    EXPECT_EQ(m_service.server().requests(QStringLiteral("/feed.json")).size(), 2);
    EXPECT_EQ(m_person.offers.size(), 1) << "the skipped version is not offered by itself again";

    ASSERT_TRUE(checkUntilSettled());
    EXPECT_EQ(m_person.offers.size(), 2) << "a check the person asks for shows it";
}

// Imitates an update that was killed halfway: a folder beside the install with the updater's name
// pattern, an unpack folder and a marker file inside. Both start and a check must clear it away.
TEST_F(UpdateCycleTest, TheLaunchAndEachCheckRemoveTheWorkFoldersKilledUpdatesLeft)
{
    const auto leaveWorkFolder = [this](const QString& name) {
        const QString folder = QFileInfo(m_install.prefix()).absolutePath() + QStringLiteral("/") + name;
        QDir().mkpath(folder + QStringLiteral("/unpacked"));
        QFile(folder + QStringLiteral("/.tarnwick-update-work")).open(QIODevice::WriteOnly);
    };
    const QStringList installAlone{QStringLiteral("Tarnwick")};
    leaveWorkFolder(QStringLiteral("Tarnwick.update-Killd1"));
    m_cycle->start();
    // Read without waiting, so the removal has to be done by the time start returns.
    EXPECT_EQ(m_install.rootEntries(), installAlone) << "the launch";

    // Offering the version already installed ends the check without an update, so no new work
    // folder can blur the result.
    publish(QStringLiteral("0.1.0"));
    leaveWorkFolder(QStringLiteral("Tarnwick.update-Killd2"));
    ASSERT_TRUE(checkUntilSettled());
    EXPECT_EQ(m_install.rootEntries(), installAlone) << "a check";
}

// Switching channels after the start must lead to a check within a second, well before the usual
// first minute, and that check must read the internal feed alone.
TEST_F(UpdateCycleTest, ChannelsChangedChecksTheFeedThatNowAppliesShortlyAfter)
{
    const QByteArray archive = m_install.archiveOf(QStringLiteral("0.3.0"));
    m_service.serve(archivePath(QStringLiteral("0.3.0")), archive);
    const QByteArray internal = testing::UpdateService::feedOf("0.3.0", m_service.url(archivePath("0.3.0")), archive,
                                                               QStringLiteral(", \"channel\": \"internal\""));
    // Served and signed by hand because publishFeed writes to the public feed's path, which has to
    // stay unrequested here.
    m_service.serve(QStringLiteral("/internal.json"), internal);
    m_service.serve(QStringLiteral("/internal.json.sig"), testing::signWithTestKey(internal));
    m_person.offerAnswer = OfferChoice::later;
    // Before start there is no schedule to bring forward, so five seconds pass without a request.
    m_cycle->resetCycle();
    m_clock.advance(5s);
    EXPECT_TRUE(m_service.server().requests().isEmpty()) << "not started: no cycle to reset";

    m_cycle->start();
    m_host.setProperty("followsInternalBuilds", true);
    m_cycle->resetCycle();
    m_clock.advance(1s);
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_person.offers.size() == 1 && m_cycle->canCheck(); }));
    EXPECT_EQ(m_person.offers[0].item.version, "0.3.0");
    EXPECT_EQ(m_service.server().requests(QStringLiteral("/feed.json")).size(), 0);
}

} // namespace
} // namespace tarnwick::updater
