/*
 * Runs the publish model against a fake backend and a fake upload storage, and checks what it
 * shows, sends, stores and posts. A test seeds the store file or publishes first, starts an
 * action, then waits until the model and its background runs are idle. State that changes at the
 * call is checked before that wait, results after it. Gates hold back chosen answers where a test
 * needs to look at a step in the middle. The store, the signed-in account and the background task
 * list are shared between models of a test, so their order of creation matters.
 */
#include "Core/Publishing/PublishModel.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Application/AppState.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Json/JsonText.h"
#include "Settings/UserDefaults.h"

#include "Support/RecordingNotificationCenter.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/PublishingBackendFixture.h"
#include "Support/ScopedBackendConfiguration.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Json;
using Answer = testsupport::FakeVoskBackend::Answer;

// The whole content of the site, which is why a build uploads exactly one file and its digest is
// known in advance.
const QByteArray indexPage = "<h1>Shop</h1>";
const QString previewLink = QStringLiteral("https://v1.preview.example/");

// Hex text rather than raw bytes, the form in which the storage fake reports an upload's digest.
QByteArray indexDigest()
{
    return QCryptographicHash::hash(indexPage, QCryptographicHash::Sha256).toHex();
}

// The "Site" repository of the project "Shop", a static web app, on the
// publishing fake, signed in as account "7", with the app behind other
// windows. Builds go from "building" to "ready" in one poll.
class PublishModelTests : public PublishingBackendFixture {
protected:
    PublishModelTests()
    {
        signInToPublishing();
        publishing.setBuildProgression({QStringLiteral("building"), QStringLiteral("ready")});
        environment.temp.writeFile(QStringLiteral("projects/Shop/Site/index.html"), indexPage);
    }
    // Models work with pointers to tasks and notifications. Waiting in the destructor's body lets
    // open runs end while those members still exist.
    ~PublishModelTests() override { testsupport::waitUntil([this] { return tasks.isEmpty(); }); }

    // Each call gives a fresh model on the same store, which is how tests imitate reopening the
    // app. It borrows the fixture's services, so it must not outlive the fixture.
    std::unique_ptr<PublishModel> makeModel() const
    {
        return std::make_unique<PublishModel>(site, PublishModel::Services{&tasks, &notifications});
    }
    // The session is replaced before the change is announced, so a model that reacts to the notice
    // finds the new account.
    void signInAs(const QString& accountID)
    {
        signInToPublishing(accountID);
        AppNotifications::shared().postVoskAuthDidChange();
    }
    // Replaces the whole file without going through the store's setters. Tests call it before
    // making the model that should start from that state.
    void writeStore(const Json& state) const
    {
        environment.temp.writeFile(QStringLiteral("app/ZRMeta/Shop/") + PublishProjectStore::fileName,
                                   duzudevi::JsonText::pretty(state));
    }
    // Reads the file under the store's lock, so a write under way in a publish cannot be seen half
    // done. This shows what was saved, not what a model holds in memory.
    PublishProjectStore::State stored() const
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        return PublishProjectStore::read(shop);
    }
    QString previewOf(qint64 number) const { return publishing.previewURL(QStringLiteral("p1"), number); }
    QString siteLink() const { return publishing.siteURL(QStringLiteral("p1")); }

    // Every request but the session's own, as "METHOD path".
    QStringList sentSince(qsizetype first) const
    {
        // The index counts all requests, the session's own included, so it must come from
        // sentCount() and not from the length of an earlier result.
        QStringList sent;
        const QList<testsupport::HttpRequest> all = publishing.requests();
        for (qsizetype index = first; index < all.size(); ++index)
            if (!all[index].path.startsWith(u"/auth/"))
                sent.append(QString::fromLatin1(all[index].method) + u' ' + all[index].path);
        return sent;
    }
    qsizetype sentCount() const { return publishing.requests().size(); }

    // Busy work, going live, a badge change and background runs can end at different moments, so
    // all are waited for together. The result is false when the time runs out, hence the ASSERT
    // around the calls.
    bool finishes(const PublishModel& model) const
    {
        return testsupport::waitUntil(
            [&] { return !model.isBusy() && !model.endsLive() && !model.isChangingBadge() && tasks.isEmpty(); });
    }

    // The order of the members is their order of construction: shop and site use environment in
    // their initialisers, and notifications refers to appState and desktop. Moving one up would
    // make it use an object not yet built.
    tests::ScopedProjectsEnvironment environment;
    QString shop = environment.projectFolder(QStringLiteral("Shop"));
    ScopedRepository site{QStringLiteral("Site"), environment.temp.makeFolder(QStringLiteral("projects/Shop/Site")), shop,
                          QStringLiteral("Site")};
    mutable AgentBackgroundTasks tasks;
    std::shared_ptr<RecordingNotificationCenter> desktop = std::make_shared<RecordingNotificationCenter>();
    // False means the app is behind other windows, the state in which finished work is posted to
    // the desktop.
    AppState appState{false};
    mutable CompletionNotificationController notifications{appState, desktop};
};

TEST_F(PublishModelTests, AFirstPublishGoesLiveAndIsReadBackFromTheFile)
{
    const auto model = makeModel();
    // The second argument asks to go live and the third for a background run; the first is true in
    // the calls that expect a stored preview to be reused. The flags checked next are set during
    // the call, before any answer has come.
    model->publish(false, true, true);
    EXPECT_TRUE(model->isPublishing());
    EXPECT_TRUE(model->endsLive());
    ASSERT_TRUE(finishes(*model));

    // The full path of a new site: create the project, register a version, start its build, poll
    // once, make it live. The file's bytes go to storage and so do not appear here.
    EXPECT_EQ(sentSince(0), (QStringList{"POST /projects", "POST /projects/p1/versions",
                                         "POST /projects/p1/versions/1/build", "GET /projects/p1/versions/1",
                                         "POST /projects/p1/versions/1/live"}));
    ASSERT_EQ(storage.uploads().size(), 1);
    EXPECT_EQ(storage.uploads()[0].sha256, indexDigest());
    // Uploads go to another service than the backend, and the account's token must not travel with
    // them.
    EXPECT_FALSE(storage.uploads()[0].hasHeader("authorization"));
    const PublishReady live{1, previewOf(1), siteLink()};
    EXPECT_EQ(model->phase(), PublishPhase::ready(live));
    EXPECT_EQ(model->link(), siteLink());
    ASSERT_TRUE(model->preview());
    EXPECT_EQ(model->preview()->number, 1);
    EXPECT_EQ(model->preview()->link, previewOf(1));
    EXPECT_TRUE(model->preview()->isLive);
    EXPECT_TRUE(model->preview()->fingerprint) << "kept from the run for the next publish";
    EXPECT_FALSE(model->goLiveFailure());
    EXPECT_FALSE(model->isGoingLive());

    const PublishProjectStore::State state = stored();
    // The saved state is nested by repository and then by account, so one repository can hold a
    // different project, link and preview for each account.
    EXPECT_EQ(state.repositories.at("Site").at("7"), "p1");
    EXPECT_EQ(state.links.at("Site").at("7"), siteLink());
    EXPECT_EQ(state.previews.at("Site").at("7"), *model->preview());
    // A second model has seen nothing of the run, so what it shows can come only from the file.
    const auto reopened = makeModel();
    EXPECT_EQ(reopened->link(), siteLink());
    EXPECT_EQ(reopened->preview(), model->preview());

    const QString host = QUrl(siteLink()).host();
    // Compares the whole list, so a second notification would fail too. The body names just the
    // host, not the full link.
    EXPECT_EQ(desktop->posted, (QList<LocalNotification>{{QStringLiteral("tarnwick.publish.none.Site"),
                                                          QStringLiteral("Published — Site"),
                                                          QStringLiteral("Live at ") + host,
                                                          {{QStringLiteral("kind"), QStringLiteral("publish")}}}}));
}

TEST_F(PublishModelTests, AnUnchangedRepublishSendsOnlyTheStoredIDCheck)
{
    const auto model = makeModel();
    model->publish(false, true, true);
    ASSERT_TRUE(finishes(*model));
    const std::optional<PublishPhase> published = model->phase();

    // Marks the place in the request log from which the second publish is counted.
    const qsizetype before = sentCount();
    model->publish(true, true, true);
    ASSERT_TRUE(finishes(*model));
    // The one request confirms that the stored project still exists. With the fingerprint
    // unchanged and the preview already live, no version, upload or build follows.
    EXPECT_EQ(sentSince(before), QStringList{"GET /projects/p1"});
    EXPECT_EQ(model->phase(), published) << "the stored live preview is the result";
    EXPECT_EQ(model->link(), siteLink());
    EXPECT_EQ(storage.uploads().size(), 1);
}

TEST_F(PublishModelTests, AReusedPreviewThatCannotGoLiveIsBuiltAnewNextTime)
{
    const auto model = makeModel();
    // Stops at the preview: the version is built and stored with its fingerprint but gets no site
    // link.
    model->publish(false, false, true);
    ASSERT_TRUE(finishes(*model));
    ASSERT_TRUE(model->preview() && model->preview()->fingerprint);
    EXPECT_FALSE(model->preview()->isLive);
    EXPECT_FALSE(model->link());
    EXPECT_EQ(desktop->posted.last().title, QStringLiteral("Preview ready — Site"));
    EXPECT_EQ(desktop->posted.last().body, QStringLiteral("Tap Run to open it."));

    // The backend has forgotten the version the stored preview shows.
    publishing.enqueue("POST", QStringLiteral("projects/p1/versions/1/live"), 404, R"({"detail":"Version not found"})");
    qsizetype before = sentCount();
    model->publish(true, true, true);
    // The preview is reused, so the failing live request is the first sign that the backend no
    // longer has the version.
    ASSERT_TRUE(finishes(*model));
    EXPECT_EQ(sentSince(before), (QStringList{"GET /projects/p1", "POST /projects/p1/versions/1/live"}));
    ASSERT_TRUE(model->goLiveFailure());
    EXPECT_EQ(model->goLiveFailure()->code, QStringLiteral("go_live"));
    EXPECT_EQ(model->goLiveFailure()->message, QStringLiteral("Version not found"));
    EXPECT_EQ(desktop->posted.last().title, QStringLiteral("Couldn't go live — Site"));
    EXPECT_EQ(desktop->posted.last().body, QStringLiteral("Version not found"));
    ASSERT_TRUE(model->preview());
    // Dropping the fingerprint is what gets the user out of this state. If it stayed, the
    // unchanged files would match again and each later publish would retry the same missing
    // version 1.
    EXPECT_FALSE(model->preview()->fingerprint);
    EXPECT_FALSE(stored().previews.at("Site").at("7").fingerprint);

    before = sentCount();
    model->publish(true, true, true);
    ASSERT_TRUE(finishes(*model));
    // With no fingerprint to match, the same files are built as version 2, still under the stored
    // project p1.
    EXPECT_EQ(sentSince(before), (QStringList{"GET /projects/p1", "POST /projects/p1/versions",
                                              "POST /projects/p1/versions/2/build", "GET /projects/p1/versions/2",
                                              "POST /projects/p1/versions/2/live"}));
    EXPECT_FALSE(model->goLiveFailure());
    EXPECT_EQ(model->link(), siteLink());
    EXPECT_EQ(model->preview()->number, 2);
    EXPECT_TRUE(model->preview()->fingerprint);
}

TEST_F(PublishModelTests, TheLinkAndPreviewFollowTheSignedInAccount)
{
    // Has no fingerprint, which a stored preview may lack; it must still be read and shown.
    const Json preview7{{"number", 3}, {"link", "https://v3.preview.example/"}, {"isLive", true}};
    // Both accounts have a project and a link, but only 7 has a preview. After the switch to 8 the
    // preview must therefore vanish instead of lingering from 7.
    writeStore({{"repositories", {{"Site", {{"7", "p7"}, {"8", "p8"}}}}},
                {"links", {{"Site", {{"7", "https://seven.example"}, {"8", "https://eight.example"}}}}},
                {"previews", {{"Site", {{"7", preview7}}}}}});
    const auto model = makeModel();
    EXPECT_EQ(model->link(), QStringLiteral("https://seven.example"));
    ASSERT_TRUE(model->preview());

    // The request to sign in announces a change too, but the account stays: the failure stays shown.
    VoskAuth::clearSession();
    // The model hears of the change through the event loop, so the link disappears some time after
    // clearSession() and has to be waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->link(); }));
    model->publish(false, true, true);
    ASSERT_TRUE(model->phase() && model->phase()->failure());
    EXPECT_EQ(model->phase()->failure()->code, QStringLiteral("signed_out"));
    EXPECT_EQ(model->phase()->failure()->message,
              QStringLiteral("Sign in to your Tarnwick account in Accounts to publish."));
    // The condition can never hold, so this just lets events run for 30 ms. A late notice that
    // wrongly cleared the failure would arrive within it.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_TRUE(model->phase()) << "signed out before and after";
    EXPECT_TRUE(tasks.isEmpty()) << "no background run without an account";

    signInAs(QStringLiteral("8"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->link() == QStringLiteral("https://eight.example"); }));
    EXPECT_FALSE(model->preview());
    EXPECT_FALSE(model->phase()) << "the failure was the other account's";

    // Unpublishing now takes down the site of the account shown.
    publishing.enqueue("DELETE", QStringLiteral("projects/p8/site"), 204, "");
    model->unpublish();
    ASSERT_TRUE(finishes(*model));
    // Counted from the start of the test: showing links, the refused publish and the switch of
    // accounts sent nothing, and the one request names p8, not p7.
    EXPECT_EQ(sentSince(0), QStringList{"DELETE /projects/p8/site"});
    EXPECT_FALSE(model->link());
    // Only account 8's entry is removed; 7 gets its link back on signing in again.
    EXPECT_EQ(stored().links.at("Site"), (std::map<QString, QString>{{"7", "https://seven.example"}}));
}

// Nobody can sign in to a build that names no backend: publishing says so
// before it starts, and no card asks for a sign-in, not even one a build
// with a backend asked for before.
TEST_F(PublishModelTests, ABuildWithoutTheBackendSaysPublishingIsNotAvailableAndAsksNoSignIn)
{
    VoskAuth::clearSession();
    // Has to be a named object: the changed configuration lasts as long as it does, here to the
    // end of the test.
    const ScopedBackendConfiguration withoutBackend(withBackendAt(QString()));
    const auto model = makeModel();
    const qsizetype before = sentCount();

    model->publish(false, true, true);

    ASSERT_TRUE(model->phase() && model->phase()->failure());
    // The session was cleared too, so this also settles which reason comes first: not_configured
    // wins over signed_out.
    EXPECT_EQ(model->phase()->failure()->code, QStringLiteral("not_configured"));
    EXPECT_EQ(model->phase()->failure()->message, QStringLiteral("Publishing is not available in this build."));
    EXPECT_TRUE(tasks.isEmpty());
    // Gives a request or a sign-in notice that was wrongly queued the time to show itself before
    // the checks.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(sentCount(), before) << "nothing reached a backend";
    EXPECT_FALSE(duzudevi::UserDefaults::shared()->boolean(VoskAuth::signInRequestedKey).value_or(false));

    // Plants the flag by hand, since nothing in this configuration would set it.
    duzudevi::UserDefaults::shared()->setValue(VoskAuth::signInRequestedKey, true);
    EXPECT_FALSE(VoskAuth::isSignInRequested()) << "a flag left by another build asks nothing";
    // The defaults are shared, so a flag left set could change the outcome of a later test.
    duzudevi::UserDefaults::shared()->remove(VoskAuth::signInRequestedKey);
}

TEST_F(PublishModelTests, UnpublishingCountsAGoneSiteAsOfflineAndKeepsTheSiteOnAFailure)
{
    struct Case {
        const char* name;
        Answer answer;
        std::optional<PublishFailure> failure;
    };
    PublishFailure serverFailure;
    serverFailure.code = QStringLiteral("server");
    serverFailure.message = QStringLiteral("The Tarnwick backend failed (HTTP 500).");
    // A 404 counts as success because the goal, no site online, is already reached. Only a real
    // failure keeps the link.
    const std::vector<Case> cases{
        {"taken offline", {204, ""}, std::nullopt},
        {"already gone", {404, R"({"detail":"Not Found"})"}, std::nullopt},
        {"the backend fails", {500, R"({"detail":"Down"})"}, serverFailure},
    };
    const Json live{{"number", 2}, {"link", "https://v2.preview.example/"}, {"isLive", true}};
    for (const Case& testCase : cases) {
        // Written again for each case, because a successful unpublish has removed the link and the
        // preview.
        writeStore({{"repositories", {{"Site", {{"7", "p1"}}}}}, {"links", {{"Site", {{"7", siteLink().toStdString()}}}}},
                    {"previews", {{"Site", {{"7", live}}}}}});
        publishing.enqueue("DELETE", QStringLiteral("projects/p1/site"), testCase.answer);
        const auto model = makeModel();
        model->unpublish();
        EXPECT_TRUE(model->isUnpublishing()) << testCase.name;
        // Copies the runs while they are open; a run leaves the list when it ends, so its texts
        // could not be read after the wait.
        QList<AgentBackgroundTasks::Run> runs;
        for (const QUuid& id : tasks.runIDs())
            runs.append(*tasks.run(id));
        ASSERT_TRUE(finishes(*model)) << testCase.name;
        EXPECT_EQ(model->unpublishFailure(), testCase.failure) << testCase.name;
        // Link and preview remain exactly when there is a failure, so one comparison covers both
        // directions: kept after the 500, gone after the 204 and the 404.
        EXPECT_EQ(model->link().has_value(), testCase.failure.has_value()) << testCase.name;
        EXPECT_EQ(model->preview().has_value(), testCase.failure.has_value()) << testCase.name;
        const PublishProjectStore::State state = stored();
        EXPECT_EQ(state.links.at("Site").contains("7"), testCase.failure.has_value()) << testCase.name;
        EXPECT_EQ(state.repositories.at("Site").at("7"), "p1") << "the server project stays: " << testCase.name;
        ASSERT_EQ(runs.size(), 1) << testCase.name;
        EXPECT_EQ(runs[0].title, QStringLiteral("Unpublishing Site"));
        EXPECT_EQ(runs[0].subtitle, QStringLiteral("Taking it offline"));
        EXPECT_EQ(runs[0].projectID, QStringLiteral("publish"));
    }
    EXPECT_TRUE(desktop->posted.isEmpty()) << "unpublishing posts nothing";

    // Never published for this account: cleared without a request or a run.
    writeStore({{"links", {{"Site", {{"7", siteLink().toStdString()}}}}}});
    const auto model = makeModel();
    // Connected before the call so that a brief change to true and back would be counted; reading
    // the flag afterwards would miss it.
    QSignalSpy unpublishing(model.get(), &PublishModel::isUnpublishingChanged);
    const qsizetype before = sentCount();
    model->unpublish();
    EXPECT_FALSE(model->link());
    EXPECT_EQ(unpublishing.count(), 0);
    EXPECT_TRUE(sentSince(before).isEmpty());
}

TEST_F(PublishModelTests, TheBadgeSwitchesAtOnceAndRevertsWhenTheBackendRefuses)
{
    writeStore({{"repositories", {{"Site", {{"7", "p1"}}}}}, {"links", {{"Site", {{"7", siteLink().toStdString()}}}}}});
    const auto model = makeModel();
    // The badge is unknown until it has been read, and a switch from unknown would have no value
    // to return to on a failure.
    model->setBadge(false);
    EXPECT_FALSE(model->badge()) << "nothing to switch before a read";

    publishing.enqueue("GET", QStringLiteral("projects/p1/site"), 200, R"({"badge":true,"slug":"shop"})");
    model->refreshBadge();
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->badge() == true; }));
    // Asking for the value already shown starts no change, and so no request.
    model->setBadge(true);
    EXPECT_FALSE(model->isChangingBadge()) << "already shown";

    // Holds the reply back so that the time between the switch and the refusal can be looked at.
    const auto refusal = std::make_shared<testsupport::AnswerGate>();
    publishing.enqueue("PUT", QStringLiteral("projects/p1/site/badge"), Answer::heldBy(refusal, 500, R"({"detail":"Down"})"));
    model->setBadge(false);
    // The new value shows before the backend has agreed to it.
    EXPECT_EQ(model->badge(), false);
    EXPECT_TRUE(model->isChangingBadge());
    // The request must have arrived before the gate opens; otherwise the test would not show the
    // switch waiting on the backend.
    ASSERT_TRUE(testsupport::waitUntil([&] { return publishing.count("PUT", QStringLiteral("projects/p1/site/badge")) == 1; }));
    refusal->release();
    ASSERT_TRUE(finishes(*model));
    // The value goes back to the one shown before the switch, and the message stays until another
    // attempt, which clears it below.
    EXPECT_EQ(model->badge(), true);
    EXPECT_EQ(model->badgeFailure(), QStringLiteral("Couldn't change the badge. Try again."));
    EXPECT_EQ(publishing.requests("PUT", QStringLiteral("projects/p1/site/badge")).last().body, R"({"badge":false})");

    // A read that ends while a switch is under way is dropped; a reply without a badge keeps the switched value.
    const auto read = std::make_shared<testsupport::AnswerGate>();
    const auto accepted = std::make_shared<testsupport::AnswerGate>();
    publishing.enqueue("GET", QStringLiteral("projects/p1/site"), Answer::heldBy(read, 200, R"({"badge":true})"));
    publishing.enqueue("PUT", QStringLiteral("projects/p1/site/badge"), Answer::heldBy(accepted, 200, "{}"));
    model->refreshBadge();
    // The count includes the read at the start of the test, so 2 means that this second one has
    // reached the backend.
    ASSERT_TRUE(testsupport::waitUntil([&] { return publishing.count("GET", QStringLiteral("projects/p1/site")) == 2; }));
    model->setBadge(false);
    EXPECT_FALSE(model->badgeFailure());
    // This answer says true, from before the switch. If it were applied, the badge would jump back
    // while the switch is still under way.
    read->release();
    // Nothing is expected to change, so there is no condition to wait for; the time just lets the
    // read's answer be handled.
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(model->badge(), false);
    accepted->release();
    ASSERT_TRUE(finishes(*model));
    EXPECT_EQ(model->badge(), false);
    EXPECT_FALSE(model->badgeFailure());
}

TEST_F(PublishModelTests, ABackgroundPublishRegistersARunThatFollowsThePhases)
{
    // Keeps the poll unanswered, so the run stays in the building phase for as long as the test
    // needs.
    const auto building = std::make_shared<testsupport::AnswerGate>();
    publishing.holdPollsWith(building);
    const auto model = makeModel();
    model->publish(false, true, true);
    ASSERT_EQ(tasks.runIDs().size(), 1);
    const QUuid runID = tasks.runIDs().first();
    EXPECT_EQ(tasks.run(runID)->title, QStringLiteral("Publishing Site"));
    EXPECT_EQ(tasks.run(runID)->projectID, QStringLiteral("publish"));
    EXPECT_EQ(tasks.run(runID)->expiredSubtitle, QStringLiteral("Publishing stopped"));
    // Once the poll has been sent the build has started, so the subtitle has moved on from the
    // earlier steps.
    ASSERT_TRUE(testsupport::waitUntil([&] { return publishing.count("GET", QStringLiteral("projects/p1/versions/1")) == 1; }));
    EXPECT_EQ(tasks.run(runID)->subtitle, QStringLiteral("Building"));
    // Asks for a preview without going live. As the call is ignored, endsLive() must still tell of
    // the first publish and not of this one.
    model->publish(false, false, true);
    EXPECT_EQ(tasks.runIDs(), QList<QUuid>{runID}) << "a second publish during a run does nothing";
    EXPECT_TRUE(model->endsLive());
    building->release();
    ASSERT_TRUE(finishes(*model));
    EXPECT_FALSE(tasks.run(runID)) << "ended with the publish";

    // Without a background run nothing is registered and nothing is posted.
    const qsizetype posted = desktop->posted.size();
    QList<QUuid> seen;
    // Looks at the task list on each change of phase, during the publish; a look afterwards would
    // miss a run that had come and gone.
    QObject::connect(model.get(), &PublishModel::phaseChanged, [&] { seen.append(tasks.runIDs()); });
    model->publish(true, true, false);
    ASSERT_TRUE(finishes(*model));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(desktop->posted.size(), posted);
}

TEST_F(PublishModelTests, ARunWhoseBackgroundTimeIsWithdrawnStops)
{
    const auto building = std::make_shared<testsupport::AnswerGate>();
    publishing.holdPollsWith(building);
    const auto model = makeModel();
    model->publish(false, true, true);
    ASSERT_EQ(tasks.runIDs().size(), 1);
    const QUuid runID = tasks.runIDs().first();
    ASSERT_TRUE(testsupport::waitUntil([&] { return publishing.count("GET", QStringLiteral("projects/p1/versions/1")) == 1; }));
    // Expiring comes before the poll's answer is let go. The version does turn ready, but the run
    // is already stopped and must not go on to make it live.
    tasks.expire(runID);
    building->release();
    ASSERT_TRUE(finishes(*model));
    ASSERT_TRUE(model->phase() && model->phase()->failure());
    // Withdrawn background time ends as a cancellation, with no link shown and no live request
    // sent.
    EXPECT_EQ(model->phase()->failure()->code, QStringLiteral("canceled"));
    EXPECT_FALSE(model->link());
    EXPECT_EQ(publishing.count("POST", QStringLiteral("projects/p1/versions/1/live")), 0);
    ASSERT_EQ(desktop->posted.size(), 1);
    EXPECT_EQ(desktop->posted[0].title, QStringLiteral("Publishing stopped — Site"));
    EXPECT_EQ(desktop->posted[0].body, QStringLiteral("It stopped before it was done."));
}

TEST_F(PublishModelTests, GoingLiveMakesTheStoredPreviewLiveAndTellsWhenItDidNot)
{
    const Json preview{{"number", 4}, {"link", "https://v4.preview.example/"}, {"isLive", false}, {"fingerprint", "f4"}};
    // A project and a preview that is not live, without a link: goLive() can work from the store
    // alone, with no publish before it.
    writeStore({{"repositories", {{"Site", {{"7", "p1"}}}}}, {"previews", {{"Site", {{"7", preview}}}}}});
    const QString livePath = QStringLiteral("projects/p1/versions/4/live");
    // Status 200 with is_live false: the request worked but the version is not live, so the
    // answer's content has to decide and not its status.
    const QByteArray notLive = R"({"number":4,"status":"ready","is_live":false,"preview_url":"https://v4.preview.example/"})";
    const QByteArray live
        = R"({"number":4,"status":"ready","is_live":true,"url":"https://shop.example","preview_url":"https://v4.preview.example/"})";
    const auto model = makeModel();

    publishing.enqueue("POST", livePath, 200, notLive);
    model->goLive();
    EXPECT_TRUE(model->isGoingLive());
    EXPECT_TRUE(model->endsLive());
    ASSERT_EQ(tasks.runIDs().size(), 1);
    EXPECT_EQ(tasks.run(tasks.runIDs().first())->title, QStringLiteral("Publishing Site"));
    EXPECT_EQ(tasks.run(tasks.runIDs().first())->subtitle, QStringLiteral("Going live"));
    // A second call while the first is under way; a single answer is queued, and the count below
    // shows a single request.
    model->goLive();
    ASSERT_TRUE(finishes(*model));
    EXPECT_EQ(publishing.count("POST", livePath), 1) << "one go live at a time";
    ASSERT_TRUE(model->goLiveFailure());
    EXPECT_EQ(model->goLiveFailure()->code, QStringLiteral("publish_failed"));
    EXPECT_EQ(model->goLiveFailure()->message, QStringLiteral("The version didn't go live. Try again."));
    EXPECT_EQ(desktop->posted.last().title, QStringLiteral("Couldn't go live — Site"));
    EXPECT_FALSE(model->link());

    publishing.enqueue("POST", livePath, 200, live);
    model->goLive();
    ASSERT_TRUE(finishes(*model));
    // Success clears the failure of the earlier attempt, so the two are not shown together.
    EXPECT_FALSE(model->goLiveFailure());
    EXPECT_EQ(model->link(), QStringLiteral("https://shop.example"));
    // The backend's answer carries no fingerprint. It is taken over from the stored preview
    // because the number, 4, is the same, so f4 stays available for the next publish.
    EXPECT_EQ(model->preview(), (PublishPreview{4, QStringLiteral("https://v4.preview.example/"), true, QStringLiteral("f4")}))
        << "the same version keeps its fingerprint";
    // Going live on its own does not set a phase, which belongs to a full publish.
    EXPECT_FALSE(model->phase()) << "no run to show";
    EXPECT_EQ(desktop->posted.last().title, QStringLiteral("Published — Site"));
    EXPECT_EQ(desktop->posted.last().body, QStringLiteral("Live at shop.example"));

    model->goLive();
    EXPECT_FALSE(model->isGoingLive()) << "the preview is live already";

    // Signed out, before the model has heard of it.
    writeStore({{"repositories", {{"Site", {{"7", "p1"}}}}}, {"previews", {{"Site", {{"7", preview}}}}}});
    // Made while signed in, so it holds account 7's preview. No events run between clearSession()
    // and goLive(), so the call itself has to check the session instead of relying on what the
    // model last showed.
    const auto stale = makeModel();
    VoskAuth::clearSession();
    stale->goLive();
    ASSERT_TRUE(stale->goLiveFailure());
    EXPECT_EQ(stale->goLiveFailure()->code, QStringLiteral("signed_out"));
    EXPECT_EQ(stale->goLiveFailure()->message, QStringLiteral("Sign in to your Tarnwick account in Accounts to go live."));
    EXPECT_FALSE(stale->isGoingLive());
    EXPECT_TRUE(tasks.isEmpty());
}

TEST_F(PublishModelTests, TheStepLabelsNameEachRunningPhase)
{
    struct Case {
        PublishPhase phase;
        bool goesLive;
        std::optional<QString> label;
    };
    // Deploying is the one phase here tried both ways: its label depends on whether the run goes
    // live. Ready and failed have ended and so have no step to name.
    const Case cases[] = {
        {PublishPhase::preparing(), true, QStringLiteral("Reading the files")},
        {PublishPhase::uploading(2, 12), true, QStringLiteral("Uploading files (2 of 12)")},
        {PublishPhase::building(), false, QStringLiteral("Building")},
        {PublishPhase::deploying(), true, QStringLiteral("Deploying")},
        {PublishPhase::deploying(), false, QStringLiteral("Starting the preview")},
        {PublishPhase::ready(PublishReady{1, previewLink, std::nullopt}), true, std::nullopt},
        {PublishPhase::failed(PublishFailure{}), false, std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(PublishModel::stepLabel(testCase.phase, testCase.goesLive), testCase.label);
}

TEST_F(PublishModelTests, AFinishIsPostedOnlyWhileTheAppIsBehind)
{
    // With the app in front the user sees the result there, so nothing is posted even though a
    // background run was asked for.
    appState.setActive(true);
    const auto model = makeModel();
    model->publish(false, false, true);
    ASSERT_TRUE(finishes(*model));
    EXPECT_TRUE(model->preview());
    EXPECT_TRUE(desktop->posted.isEmpty());

    // A failed run behind other windows: the failure's message.
    appState.setActive(false);
    // Answers the check of the project ID stored by the first publish, so the second one fails
    // before it gets to a build.
    publishing.enqueue("GET", QStringLiteral("projects/p1"), 400, R"({"detail":"Project closed"})");
    model->publish(false, false, true);
    ASSERT_TRUE(finishes(*model));
    ASSERT_EQ(desktop->posted.size(), 1);
    EXPECT_EQ(desktop->posted[0].title, QStringLiteral("Preview failed — Site"));
    // The backend's own detail text becomes the body of the notification.
    EXPECT_EQ(desktop->posted[0].body, QStringLiteral("Project closed"));
    ASSERT_TRUE(model->phase() && model->phase()->failure());
    EXPECT_EQ(model->phase()->failure()->code, QStringLiteral("publish_failed"));
}

TEST_F(PublishModelTests, SignedLinksNeedAnAddress)
{
    const auto model = makeModel();
    // Text that is no address gives an empty result, so a caller must be ready for having nothing
    // to open.
    EXPECT_EQ(testsupport::runTask(model->signedLink(QStringLiteral("not a link"))), std::nullopt);
    EXPECT_EQ(testsupport::runTask(model->signedLink(QString())), std::nullopt);
    PublishModel bare(std::nullopt, PublishModel::Services{&tasks, &notifications});
    // Without a repository there is no project to fetch a token from, so a proper address comes
    // back as it was.
    EXPECT_EQ(testsupport::runTask(bare.signedLink(previewLink)), QUrl(previewLink));
    // All three do nothing on a model without a repository: no phase, no failure to show as a
    // phase, and no background run.
    bare.publish(false, true, true);
    bare.goLive();
    bare.unpublish();
    EXPECT_FALSE(bare.phase());
    EXPECT_TRUE(tasks.isEmpty());
}

TEST_F(PublishModelTests, RepositoriesOfOneOwnerPathAndKeyShareAModel)
{
    PublishModels models;
    // Hides the fixture's site on purpose of the comparison below. The paths need not exist, as
    // the registry works on their text.
    const ScopedRepository site{QStringLiteral("Site"), QStringLiteral("/p/Shop/Site"), QStringLiteral("/p/Shop"),
                                QStringLiteral("Site")};
    ScopedRepository sameOwner = site;
    // Cleans up to /p/Shop, the same owner as site. The key differs as well, but it takes no part
    // in the lookup; owner path and ownerKey do.
    sameOwner.owner = QStringLiteral("/p/Other/../Shop/");
    sameOwner.key = QStringLiteral("../Shop/Site");
    ScopedRepository otherKey = site;
    otherKey.ownerKey = QStringLiteral(".");
    EXPECT_EQ(PublishModels::registryKey(site), QStringLiteral("/p/Shop|Site"));
    PublishModel& first = models.model(site);
    // Compares addresses, as the point is one shared object: two equal models would each run their
    // own publish for the same repository.
    EXPECT_EQ(&models.model(sameOwner), &first);
    EXPECT_NE(&models.model(otherKey), &first);
    // A later request with other spellings gets the existing model and does not change the
    // repository it holds.
    EXPECT_EQ(models.model(sameOwner).repository(), site) << "made for the repository first asked for";
}

} // namespace
} // namespace vosk::testing
