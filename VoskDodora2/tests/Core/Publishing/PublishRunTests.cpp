/*
 * Runs whole publishes through runPublish against a loopback backend and a fake storage, then
 * checks the phases reported, the requests sent and how the run ends. The fixture writes a small
 * site, and publish() hands the run a handler that records phases, a box for the fingerprint, a
 * cancellation token and a clock that arriving polls move on. Tests steer a run with answers
 * queued beforehand or with onPhase, which acts while the run is under way. Phases, box and
 * cancellation carry over from one publish() to the next within a test. The last tests check value
 * functions without a server.
 */
#include "Core/Publishing/PublishRun.h"

#include "Core/Backend/VoskAPIError.h"
#include "Foundation/HttpError.h"
#include "Foundation/Paths.h"
#include "Json/JsonText.h"
#include "Support/PublishingBackendFixture.h"
#include "TemporaryFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeSiteStorage;
using testsupport::runTask;

// Lowercase hex, 64 characters for the 32 bytes of digest. The form matters because requests and
// slot paths are compared as text.
QString sha256Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Leaves the other fields as a new PublishFailure has them. A failure with a stage or error lines
// is spelled out in full where it is expected.
PublishFailure failureOf(const QString& code, const QString& message)
{
    PublishFailure failure;
    failure.code = code;
    failure.message = message;
    return failure;
}

// As a free function the coroutine keeps its own copies of the reaction and the phase in its
// frame. The captures of a coroutine lambda would stay in the lambda object, which may be gone
// before the frame is.
QCoro::Task<> recordPhase(std::vector<PublishPhase>* phases, std::function<void(const PublishPhase&)> reaction,
                          PublishPhase phase)
{
    phases->push_back(phase);
    // The phase is recorded first, so a reaction that looks at the list finds its own phase at the
    // end. An empty reaction is skipped, since calling an empty std::function throws.
    if (reaction)
        reaction(phase);
    co_return;
}

// The lengths of these three texts, 41, 14 and 19 bytes, are written out as sizes in the request
// body the first test expects. Changing a text means changing its number there.
const QByteArray siteIndexPage = "<html><script src=app.js></script></html>";
const QByteArray siteScript = "console.log(1)";
const QByteArray siteStyles = "body { color: red }";

// Members are initialized in the order of their declarations, so site must stay ahead of source,
// which resolves its path. The constructor body fills the folder afterward. Resolving it while
// empty is enough, because the record is about where the folder leads and not what it holds.
class PublishRunTests : public PublishingBackendFixture {
protected:
    PublishRunTests()
    {
        signInToPublishing();
        site.writeFile(QStringLiteral("index.html"), siteIndexPage);
        site.writeFile(QStringLiteral("app.js"), siteScript);
        site.writeFile(QStringLiteral("style.css"), siteStyles);
        // The same bytes as app.js under another path. The site thus has four files but three
        // contents, so a first run uploads three times and counts to 3.
        site.writeFile(QStringLiteral("vendor/app.js"), siteScript);
        // Each long poll takes this long on the run's clock.
        QObject::connect(&publishing, &testsupport::LoopbackHttpServer::requestReceived, &publishing,
                         [this](const testsupport::HttpRequest& request) {
                             // Both servers write to one list, which lets a test see that the
                             // uploads come after the create request and before the build request.
                             // Two separate lists would lose that order.
                             timeline.append(QString::fromLatin1(request.method + ' ' + request.target));
                             // The clock moves as the poll arrives, so it is already later when
                             // the run reads the answer, with no real waiting. Create and build
                             // requests are POSTs and leave the clock alone.
                             if (request.method == "GET" && request.path.contains(QStringLiteral("/versions/")))
                                 now += pollDuration;
                         });
        QObject::connect(&storage, &FakeSiteStorage::uploadReceived, &storage,
                         [this](const FakeSiteStorage::Upload& upload) {
                             timeline.append(QString::fromLatin1(upload.method) + u' ' + upload.path);
                         });
    }

    // Runs one publish to its end and returns the last phase. Phases are added to the list, not
    // replaced, so a test that checks them after a second run clears the list first. The reaction
    // is copied at the call and has to be set before it, while the clock reads now through the
    // fixture and follows later changes.
    PublishPhase publish(std::optional<PublishPrevious> previous = std::nullopt)
    {
        std::vector<PublishPhase>* into = &phases;
        std::function<void(const PublishPhase&)> reaction = onPhase;
        PublishPhaseHandler handler = [into, reaction](PublishPhase phase) {
            return recordPhase(into, reaction, std::move(phase));
        };
        duzudevi::BootClock::Source clock = [this] { return now; };
        return runTask(runPublish(source, projectID, std::move(previous), handler, box, cancellation, clock));
    }

    // The paths the version was created with: what the backend was told to publish.
    QStringList announcedPaths() const
    {
        QStringList paths;
        for (const testsupport::HttpRequest& request : publishing.requests()) {
            // Build requests are POSTs too, but their path goes on after versions, so comparing
            // the whole path leaves them out.
            if (request.method != "POST" || request.path != QStringLiteral("/projects/p1/versions"))
                continue;
            const duzudevi::Json created = duzudevi::JsonText::parse(request.body);
            for (const duzudevi::Json& file : created.at("files"))
                paths.append(QString::fromStdString(file.at("path").get<std::string>()));
        }
        return paths;
    }

    // The backend's requests and the storage's uploads, in the order each heard them.
    QStringList backendRequests() const
    {
        QStringList lines;
        for (const testsupport::HttpRequest& request : publishing.requests())
            lines.append(QString::fromLatin1(request.method + ' ' + request.target));
        return lines;
    }
    QStringList uploadedPaths() const
    {
        QStringList paths;
        for (const FakeSiteStorage::Upload& upload : storage.uploads())
            paths.append(upload.path);
        return paths;
    }
    QString poll(qint64 number, const QString& status) const
    {
        // The status in the query is the last one the run saw for this version. It is empty for
        // the first poll after the run has moved on to a replacement version.
        return QStringLiteral("GET /projects/p1/versions/%1?status=%2&wait=25").arg(number).arg(status);
    }
    // The path depends on the content alone, so files with the same bytes share one slot.
    static QString slot(const QByteArray& content) { return QStringLiteral("/slots/") + sha256Of(content); }

    PublishReady readyOf(qint64 number) const
    {
        // The end expected of a version that is ready but not live: a preview link and no live
        // link.
        return PublishReady{number, publishing.previewURL(projectID, number), std::nullopt};
    }

    testsupport::TemporaryFolder site;
    // The site is a project's folder, recorded where it led at the start.
    PublishSource source{site.path(), duzudevi::FolderResolution::current(site.path())};
    const QString projectID = publishing.addProject(QStringLiteral("Kiosk"));
    // The run stores the fingerprint of the files here, and tests read it after the run. Some
    // tests swap in a new box, to tell a value stored by the next run from one left by the last.
    std::shared_ptr<FingerprintBox> box = std::make_shared<FingerprintBox>();
    duzudevi::CancellationToken cancellation;
    std::vector<PublishPhase> phases;
    // Lets a test act in the middle of a run, such as changing a file or canceling at a chosen
    // phase. It stays empty unless a test sets it.
    std::function<void(const PublishPhase&)> onPhase;
    std::chrono::nanoseconds now{0};
    // Equals the wait=25 in the poll requests, as if each poll were held for its full time. The
    // deadline test raises it to pass 960 seconds within a few polls.
    std::chrono::nanoseconds pollDuration = 25s;
    // The backend's requests and the storage's uploads as they arrived.
    QStringList timeline;
};

TEST_F(PublishRunTests, AFirstPublishCreatesUploadsByContentBuildsAndFollowsTheVersion)
{
    const PublishPhase end = publish();

    EXPECT_EQ(end, PublishPhase::ready(readyOf(1)));
    // Three contents give four uploading phases, because the count is reported before the first
    // upload and after each one. The queued and building statuses both show as building, which is
    // why that phase appears twice.
    const std::vector<PublishPhase> expectedPhases{
        PublishPhase::preparing(),    PublishPhase::uploading(0, 3), PublishPhase::uploading(1, 3),
        PublishPhase::uploading(2, 3), PublishPhase::uploading(3, 3), PublishPhase::building(),
        PublishPhase::building(),     PublishPhase::deploying(),     end};
    EXPECT_EQ(phases, expectedPhases);

    // Each poll names the status seen last and its answer brings the next one. The build request
    // answers queued, then three polls move on to building, deploying and ready. The build is
    // requested once all three uploads are in.
    const QStringList expectedTimeline{"POST /projects/p1/versions",
                                       "PUT " + slot(siteScript),
                                       "PUT " + slot(siteIndexPage),
                                       "PUT " + slot(siteStyles),
                                       "POST /projects/p1/versions/1/build",
                                       poll(1, "queued"),
                                       poll(1, "building"),
                                       poll(1, "deploying")};
    EXPECT_EQ(timeline, expectedTimeline);
    const QList<testsupport::HttpRequest> sent = publishing.requests();
    // Create, build and three polls. Any other count ends the test here, because the lines below
    // index into the list.
    ASSERT_EQ(sent.size(), 5);
    // Compared as exact text, so the order of keys and files counts. %1 is used twice because
    // app.js and vendor/app.js have the same digest: both paths are announced although their
    // content is uploaded once.
    const QString created = QStringLiteral(R"({"files":[{"path":"app.js","sha256":"%1","size":14},)"
                                           R"({"path":"index.html","sha256":"%2","size":41},)"
                                           R"({"path":"style.css","sha256":"%3","size":19},)"
                                           R"({"path":"vendor/app.js","sha256":"%1","size":14}],)"
                                           R"("go_live":false,"kind":"static"})")
                                .arg(sha256Of(siteScript), sha256Of(siteIndexPage), sha256Of(siteStyles));
    EXPECT_EQ(QString::fromUtf8(sent[0].body), created);
    for (qsizetype index = 1; index < sent.size(); ++index)
        EXPECT_TRUE(sent[index].body.isEmpty()) << index;
    for (const testsupport::HttpRequest& request : sent)
        EXPECT_TRUE(request.header("authorization").startsWith("Bearer "));

    // One upload per content, in the slots' order, none carrying the token.
    EXPECT_EQ(uploadedPaths(), (QStringList{slot(siteScript), slot(siteIndexPage), slot(siteStyles)}));
    const QList<FakeSiteStorage::Upload> uploads = storage.uploads();
    ASSERT_EQ(uploads.size(), 3);
    EXPECT_EQ(uploads[0].body, siteScript);
    EXPECT_EQ(uploads[1].body, siteIndexPage);
    EXPECT_EQ(uploads[1].header("content-type"), "text/html");
    EXPECT_EQ(uploads[2].body, siteStyles);
    for (const FakeSiteStorage::Upload& upload : uploads) {
        EXPECT_EQ(upload.method, "PUT");
        EXPECT_FALSE(upload.hasHeader("authorization"));
    }

    // The box has its own lock, held here while stored is read. The second field of each file can
    // stay empty, because the fingerprint is made from the kind, the project, the paths and the
    // digests.
    const std::lock_guard<std::mutex> hold(box->lock);
    std::vector<PublishFile> announced{{"app.js", {}, 14, sha256Of(siteScript)},
                                       {"index.html", {}, 41, sha256Of(siteIndexPage)},
                                       {"style.css", {}, 19, sha256Of(siteStyles)},
                                       {"vendor/app.js", {}, 14, sha256Of(siteScript)}};
    EXPECT_EQ(box->stored, publishFingerprint(announced, false, projectID));
}

TEST_F(PublishRunTests, AnUnchangedFolderReturnsThePreviousBuildWithoutARequest)
{
    publish();
    // Copied before the box is replaced. The new box starts empty, so finding the same fingerprint
    // in it later shows that a run which sends nothing still stores one.
    const std::optional<QString> fingerprint = box->stored;
    ASSERT_TRUE(fingerprint);
    publishing.clearRequests();
    phases.clear();
    box = std::make_shared<FingerprintBox>();
    // The backend would number its next version 2 and give it other links, so this result cannot
    // be mistaken for that of a new version.
    const PublishReady earlier{4, QStringLiteral("https://earlier.example/"), QStringLiteral("https://live.example/")};

    EXPECT_EQ(publish(PublishPrevious{fingerprint, earlier}), PublishPhase::ready(earlier));
    EXPECT_EQ(phases, (std::vector<PublishPhase>{PublishPhase::preparing(), PublishPhase::ready(earlier)}));
    EXPECT_TRUE(publishing.requests().isEmpty());
    EXPECT_EQ(box->stored, fingerprint);

    phases.clear();
    EXPECT_EQ(publish(PublishPrevious{std::nullopt, earlier}), PublishPhase::ready(readyOf(2)))
        << "without a fingerprint the earlier build never matches";
    // Here the fingerprint is given but the content has changed. The two no longer match, so the
    // run goes on and creates version 3.
    site.writeFile(QStringLiteral("index.html"), "changed");
    EXPECT_EQ(publish(PublishPrevious{fingerprint, earlier}).readyResult()->number, 3);
}

TEST_F(PublishRunTests, AConflictOnTheFirstBuildMakesOneNewVersionAndASecondEndsTheRun)
{
    // Queued for the build of version 1 alone. The build of version 2 gets the usual answer, so
    // the run recovers with one more create request.
    publishing.enqueue("POST", "projects/p1/versions/1/build", 409, R"({"detail":"Another build is starting."})");
    EXPECT_EQ(publish(), PublishPhase::ready(readyOf(2)));
    const QStringList expected{"POST /projects/p1/versions",         "POST /projects/p1/versions/1/build",
                               "POST /projects/p1/versions",         "POST /projects/p1/versions/2/build",
                               poll(2, "queued"), poll(2, "building"), poll(2, "deploying")};
    EXPECT_EQ(backendRequests(), expected);
    EXPECT_EQ(storage.uploads().size(), 3) << "the second version's content is held already";

    // Version numbers go on from the first half, so this run creates 3 and, after the conflict, 4.
    // The second conflict ends it with the backend's detail as the message, and no version 5 is
    // asked for.
    publishing.clearRequests();
    site.writeFile(QStringLiteral("index.html"), "new");
    publishing.enqueue("POST", "projects/p1/versions/3/build", 409, R"({"detail":"Another build is starting."})");
    publishing.enqueue("POST", "projects/p1/versions/4/build", 409, R"({"detail":"Another build is starting."})");
    EXPECT_EQ(publish(), PublishPhase::failed(failureOf("publish_failed", "Another build is starting.")));
    EXPECT_EQ(backendRequests(), (QStringList{"POST /projects/p1/versions", "POST /projects/p1/versions/3/build",
                                              "POST /projects/p1/versions", "POST /projects/p1/versions/4/build"}));
}

TEST_F(PublishRunTests, ASupersededVersionIsFollowedToItsReplacementWithoutAPhase)
{
    publishing.supersedeNextBuild();
    EXPECT_EQ(publish(), PublishPhase::ready(readyOf(2)));
    // The answer to the poll of version 1 leads the run to version 2. The first poll there has an
    // empty status, because the run has not seen one for version 2 yet.
    const QStringList expected{"POST /projects/p1/versions", "POST /projects/p1/versions/1/build", poll(1, "queued"),
                               poll(2, ""), poll(2, "deploying")};
    EXPECT_EQ(backendRequests(), expected);
    // Skips preparing and the four uploading phases, 0 to 3 of 3. A single building phase is left,
    // so the move to version 2 reported nothing by itself.
    const std::vector<PublishPhase> waiting(phases.begin() + 5, phases.end());
    EXPECT_EQ(waiting, (std::vector<PublishPhase>{PublishPhase::building(), PublishPhase::deploying(),
                                                  PublishPhase::ready(readyOf(2))}));
}

TEST_F(PublishRunTests, TheWaitEndsAfter960SecondsButOnlyBeforeAPoll)
{
    // The four polls start 0, 300, 600 and 900 seconds into the wait. The last starts before 960
    // and ends at 1200, so no fifth is sent. Its answer still counts, and a ready there ends the
    // run as a success.
    pollDuration = 300s;
    struct Case {
        const char* name;
        QStringList progression;
        PublishPhase::Kind end;
    };
    const Case cases[] = {
        {"still building at the fourth answer", {"building"}, PublishPhase::Kind::failed},
        {"ready at the fourth answer, after the deadline", {"building", "building", "building", "building", "ready"},
         PublishPhase::Kind::ready},
    };
    for (const Case& testCase : cases) {
        // The first status answers the build request and each later one answers a poll, so ready
        // as the fifth entry is the answer to the fourth poll. With a single entry, the backend
        // goes on giving that status.
        publishing.setBuildProgression(testCase.progression);
        publishing.clearRequests();
        site.writeFile(QStringLiteral("index.html"), testCase.name);
        // The wait is measured from the run's own start. A clock that begins at 1000s is past 960
        // already, and that must not count as late. Setting it for each case also takes back the
        // 1200 seconds added by the case before.
        now = 1000s;
        const PublishPhase end = publish();
        EXPECT_EQ(end.kind(), testCase.end) << testCase.name;
        EXPECT_EQ(backendRequests().filter(QStringLiteral("GET ")).size(), 4) << testCase.name;
        if (end.kind() == PublishPhase::Kind::failed) {
            EXPECT_EQ(end.failure(), failureOf("timeout", "Publishing is taking longer than expected. Check again later."));
        }
    }
}

TEST_F(PublishRunTests, AnyStatusButTheEndsKeepsTheRunWaitingAsBuilding)
{
    // Statuses are matched exactly. Ready with a capital letter does not end the run, and the
    // unknown warming_up counts as still building.
    publishing.setBuildProgression({"queued", "warming_up", "Ready", "ready"});
    EXPECT_EQ(publish().kind(), PublishPhase::Kind::ready);
    // Leaves out the five phases before the wait and the ready at the end. One building phase
    // remains for each of queued, warming_up and Ready.
    const std::vector<PublishPhase> waiting(phases.begin() + 5, phases.end() - 1);
    EXPECT_EQ(waiting, std::vector<PublishPhase>(3, PublishPhase::building()));
}

TEST_F(PublishRunTests, AFileChangedOrSwappedForALinkAfterCollectionIsNotSent)
{
    testsupport::TemporaryFolder outside;
    // Lies outside the site, so a run that followed the link made below would send bytes from
    // beyond the published folder.
    const QString secret = outside.writeFile(QStringLiteral("siteStyles-elsewhere"), siteStyles);
    struct Case {
        const char* name;
        std::function<void()> change;
        QString path;
    };
    const Case cases[] = {
        {"edited", [this] { site.writeFile(QStringLiteral("style.css"), "body { color: blue }"); }, "style.css"},
        {"a link to the same bytes",
         [this, secret] {
             // The file has to go first, because a link cannot be created under a name that is
             // taken.
             QFile::remove(site.filePath(QStringLiteral("style.css")));
             QFile::link(secret, site.filePath(QStringLiteral("style.css")));
         },
         "style.css"},
        {"removed", [this] { QFile::remove(site.filePath(QStringLiteral("style.css"))); }, "style.css"},
    };
    // With the script in storage already, the new index page and the new style sheet are left to
    // upload. index.html comes first, so a single upload means that style.css was held back.
    storage.store(sha256Of(siteScript));
    for (const Case& testCase : cases) {
        // The case name makes both contents new to the storage every time. Otherwise an index page
        // held since an earlier case would need no upload, and the count below would be off.
        site.writeFile(QStringLiteral("style.css"), siteStyles + testCase.name);
        site.writeFile(QStringLiteral("index.html"), siteIndexPage + testCase.name);
        publishing.clearRequests();
        const qsizetype uploadsBefore = storage.uploads().size();
        // Comparing with the phase's own total makes this match the first uploading phase,
        // whatever the number of slots. By then the files are collected and announced, but no
        // upload has gone out.
        onPhase = [&testCase](const PublishPhase& phase) {
            if (phase == PublishPhase::uploading(0, phase.total()))
                testCase.change();
        };
        const PublishPhase end = publish();
        EXPECT_EQ(end, PublishPhase::failed(failureOf("files", testCase.path + " changed while publishing; publish again.")))
            << testCase.name;
        EXPECT_EQ(storage.uploads().size(), uploadsBefore + 1) << testCase.name << ": only the new index page";
        EXPECT_TRUE(backendRequests().filter(QStringLiteral("/build")).isEmpty()) << testCase.name;
        // Takes away the edited file or the link, so the next case does not begin with the link
        // left by this one.
        QFile::remove(site.filePath(QStringLiteral("style.css")));
    }
}

TEST_F(PublishRunTests, NoHiddenEntryButWellKnownAndNoNamedSecretIsSentAtAnyDepth)
{
    // Hidden files and folders, names such as id_rsa and endings such as .key, at the top, in
    // subfolders and inside .well-known. That folder is let through although it is hidden, but
    // hidden files and secret names inside it are still left out.
    const char* leftOut[] = {".pypirc", ".docker/config.json", ".kube/config", ".config/gh/hosts.yml", ".envrc",
                             ".htpasswd", ".bash_history", ".gitignore", ".github/workflows/ci.yml",
                             "terraform.tfstate", "infra/terraform.tfstate.backup", "infra/prod.tfstate",
                             "app/.pypirc", "app/.docker/config.json", "admin/.htpasswd", "deep/er/.kube/config",
                             ".well-known/.htpasswd", ".well-known/id_rsa", ".well-known/state.tfstate",
                             "deep/.well-known/.env", "deploy/id_ed25519", "tls/server.key", "cert.pem"};
    // The prefix marks these contents, so the uploads can be checked by their bytes as well as by
    // their paths.
    for (const char* path : leftOut)
        site.writeFile(QString::fromUtf8(path), QByteArray("secret of ") + path);
    // These three must get through: two files under .well-known at different depths, and
    // terraform.tf, which looks much like the state files above but is not one of them.
    site.writeFile(QStringLiteral(".well-known/security.txt"), "Contact: mailto:a@example.com");
    site.writeFile(QStringLiteral("docs/.well-known/assetlinks.json"), "[]");
    site.writeFile(QStringLiteral("terraform.tf"), "terraform {}");

    ASSERT_EQ(publish().kind(), PublishPhase::Kind::ready);

    EXPECT_EQ(announcedPaths(), (QStringList{".well-known/security.txt", "app.js", "docs/.well-known/assetlinks.json",
                                             "index.html", "style.css", "terraform.tf", "vendor/app.js"}));
    for (const FakeSiteStorage::Upload& upload : storage.uploads())
        EXPECT_FALSE(upload.body.startsWith("secret of ")) << upload.body.constData();
    // Seven paths but six contents, since app.js and vendor/app.js are the same.
    EXPECT_EQ(storage.uploads().size(), 6);
}

TEST_F(PublishRunTests, AProjectFolderReplacedByALinkPublishesNothingOfTheLinksTarget)
{
    testsupport::TemporaryFolder places;
    const QString project = places.makeFolder(QStringLiteral("Kiosk"));
    places.writeFile(QStringLiteral("Kiosk/index.html"), siteIndexPage);
    places.writeFile(QStringLiteral("Kiosk/web/index.html"), siteIndexPage);
    // Taken while Kiosk is still a real folder. A record made after the swap would lead to home
    // and agree with it, and the run would have nothing to notice.
    const std::optional<duzudevi::FolderResolution> record = duzudevi::FolderResolution::current(project);
    ASSERT_TRUE(record);
    // Something with write access to the folder's parent swaps the folder for a link to another.
    places.writeFile(QStringLiteral("home/index.html"), "<h1>home</h1>");
    // The link's target has a page in the same places as the project. A run that followed the link
    // would therefore find something to publish, instead of failing for lack of an index.html.
    places.writeFile(QStringLiteral("home/web/index.html"), "<h1>home</h1>");
    places.writeFile(QStringLiteral("home/notes.txt"), "private notes");
    ASSERT_TRUE(QDir(places.path()).rename(QStringLiteral("Kiosk"), QStringLiteral("Kiosk-moved")));
    ASSERT_TRUE(QFile::link(places.filePath(QStringLiteral("home")), project));

    // The record is about the project folder, while the published folder may lie inside it. In the
    // second round web is a plain folder and the link is above it, so looking at the last part of
    // the path alone would miss the swap.
    for (const QString& repository : {project, project + QStringLiteral("/web")}) {
        source = PublishSource{repository, record};
        const PublishPhase end = publish();

        // The sentence is built from the recorded path, the place it leads to now and the place it
        // led to before. The path of home is made canonical first, because the temporary folder
        // may itself be reached through a link.
        const QString refusal = duzudevi::FolderResolution::changeSentence(
            record->path, *duzudevi::Paths::canonical(places.filePath(QStringLiteral("home"))), record->canonical);
        EXPECT_EQ(end, PublishPhase::failed(failureOf("files", refusal))) << repository.toStdString();
        EXPECT_TRUE(publishing.requests().isEmpty()) << repository.toStdString();
        EXPECT_TRUE(storage.uploads().isEmpty()) << repository.toStdString();
    }
}

TEST_F(PublishRunTests, AProjectAddedThroughALinkIsPublishedWhileTheLinkLeadsWhereItDid)
{
    testsupport::TemporaryFolder places;
    const QString real = places.makeFolder(QStringLiteral("Real"));
    places.writeFile(QStringLiteral("Real/web/index.html"), siteIndexPage);
    // A project added through a link keeps working while the link leads where it did.
    const QString linked = places.filePath(QStringLiteral("Linked"));
    ASSERT_TRUE(QFile::link(real, linked));
    // The record is of the link and still holds, as the link goes on leading to Real. The
    // published folder is web below it, and announced paths are relative to that folder.
    source = PublishSource{linked + QStringLiteral("/web"), duzudevi::FolderResolution::current(linked)};

    ASSERT_EQ(publish().kind(), PublishPhase::Kind::ready);
    EXPECT_EQ(announcedPaths(), QStringList{"index.html"});
}

TEST_F(PublishRunTests, ASlotForContentTheAppDoesNotHaveEndsTheRunBeforeAnyUpload)
{
    // Has the length and the digits of a real digest but matches no file of the site, so the form
    // of the slot gives nothing away.
    const QString unknown(64, u'f');
    // The first slot is for content the site has and could be filled at once. Seeing no upload at
    // all shows that every slot is checked before the first one is used.
    publishing.enqueue("POST", "projects/p1/versions", 200,
                       QStringLiteral(R"({"site": {"slug": "s", "url": "u", "status": "draft"},)"
                                      R"("version": {"number": 1, "status": "awaiting_upload", "is_live": false},)"
                                      R"("uploads": [{"sha256": "%1", "method": "PUT", "url": "%2", "headers": {}},)"
                                      R"({"sha256": "%3", "method": "PUT", "url": "%4", "headers": {}}]})")
                           .arg(sha256Of(siteScript), storage.slotURL(sha256Of(siteScript)), unknown, storage.slotURL(unknown))
                           .toUtf8());
    EXPECT_EQ(publish(), PublishPhase::failed(failureOf("server", "The backend asked for a file this web app does not have.")));
    EXPECT_TRUE(storage.uploads().isEmpty());
    EXPECT_EQ(backendRequests(), QStringList{"POST /projects/p1/versions"});
}

TEST_F(PublishRunTests, CancellingDuringTheUploadsStopsBeforeTheNextOne)
{
    // This phase follows the first upload, so the cancel falls between two uploads. One content
    // stays in storage, and the build is not requested.
    onPhase = [this](const PublishPhase& phase) {
        if (phase == PublishPhase::uploading(1, 3))
            cancellation.cancel();
    };
    EXPECT_EQ(publish(), PublishPhase::failed(failureOf("canceled", "Publishing was stopped.")));
    EXPECT_EQ(storage.uploads().size(), 1);
    EXPECT_EQ(backendRequests(), QStringList{"POST /projects/p1/versions"});
}

TEST_F(PublishRunTests, CancellingDuringAHeldLongPollStopsTheRunWithoutItsAnswer)
{
    // The gate is not released in this test, so no answer can end the run. It has to stop through
    // the cancellation while its request is still open.
    publishing.holdPollsWith(std::make_shared<testsupport::AnswerGate>());
    onPhase = [this](const PublishPhase& phase) {
        if (phase != PublishPhase::building())
            return;
        // When the building phase is reported, its poll has not arrived yet. The next request is
        // that poll, so canceling on its arrival hits the run while it waits for the answer. The
        // connection removes itself after one use.
        QObject::connect(&publishing, &testsupport::LoopbackHttpServer::requestReceived, &publishing,
                         [this] { cancellation.cancel(); }, Qt::SingleShotConnection);
    };
    EXPECT_EQ(publish(), PublishPhase::failed(failureOf("canceled", "Publishing was stopped.")));
    EXPECT_EQ(backendRequests().filter(QStringLiteral("GET ")), QStringList{poll(1, "queued")});
}

TEST_F(PublishRunTests, AVersionReadyAtOnceNeedsNoBuildAndAFolderWithoutAPageNoRequest)
{
    // The answer to the create request is already ready and lists no uploads, so the run skips the
    // uploads, the build and the polls.
    publishing.enqueue("POST", "projects/p1/versions", 200,
                       R"({"site": {"slug": "s", "url": "u", "status": "live"},)"
                       R"("version": {"number": 9, "status": "ready", "is_live": true, "url": "https://live/"},)"
                       R"("uploads": []})");
    // The answer has no preview link, so the live link serves as the main link too.
    EXPECT_EQ(publish(), PublishPhase::ready(PublishReady{9, "https://live/", QStringLiteral("https://live/")}));
    EXPECT_EQ(phases.size(), 2u);
    EXPECT_EQ(backendRequests(), QStringList{"POST /projects/p1/versions"});

    publishing.clearRequests();
    // The first half has filled the old box. With a new one, the empty value at the end shows that
    // a folder without a page is turned down before a fingerprint is stored.
    box = std::make_shared<FingerprintBox>();
    QFile::remove(site.filePath(QStringLiteral("index.html")));
    const PublishPhase end = publish();
    ASSERT_TRUE(end.failure());
    EXPECT_EQ(end.failure()->code, "files");
    EXPECT_TRUE(end.failure()->message.startsWith("This web app has no index.html at its top level"));
    EXPECT_TRUE(publishing.requests().isEmpty());
    EXPECT_EQ(box->stored, std::nullopt);
}

TEST_F(PublishRunTests, AFailedOrCanceledVersionEndsWithItsOwnErrorOrTheRunsText)
{
    struct Case {
        QByteArray version;
        PublishFailure failure;
    };
    // An error inside the version decides the code and the message, even for a canceled version,
    // as with superseded. Without an error the status decides: failed and expired give
    // publish_failed, canceled gives canceled.
    const Case cases[] = {
        {R"({"number": 1, "status": "failed", "is_live": false})", failureOf("publish_failed", "Publishing failed.")},
        {R"({"number": 1, "status": "expired", "is_live": false})", failureOf("publish_failed", "Publishing failed.")},
        {R"({"number": 1, "status": "canceled", "is_live": false})", failureOf("canceled", "Publishing was canceled.")},
        {R"({"number": 1, "status": "canceled", "is_live": false, "error": {"code": "superseded", "message": "m"}})",
         failureOf("superseded", "m")},
        {R"({"number": 1, "status": "failed", "is_live": false,
             "error": {"code": "build_failed", "message": "npm failed", "stage": "build", "error_lines": ["E1"]}})",
         PublishFailure{"build", "build_failed", "npm failed", std::nullopt, QStringList{"E1"}, std::nullopt}},
    };
    for (const Case& testCase : cases) {
        phases.clear();
        publishing.clearRequests();
        site.writeFile(QStringLiteral("index.html"), testCase.version);
        // The build answer already holds a final status, so no poll follows. Queued answers are
        // found by method and path, which is why this one can be queued before the answer to the
        // earlier create request.
        publishing.enqueue("POST", "projects/p1/versions/1/build", 200, testCase.version);
        publishing.enqueue("POST", "projects/p1/versions", 200,
                           R"({"site": {"slug": "s", "url": "u", "status": "draft"},)"
                           R"("version": {"number": 1, "status": "awaiting_upload", "is_live": false}, "uploads": []})");
        EXPECT_EQ(publish(), PublishPhase::failed(testCase.failure)) << testCase.version.constData();
        EXPECT_EQ(phases.size(), 2u) << "no slots, no uploading phase";
        EXPECT_EQ(backendRequests(), (QStringList{"POST /projects/p1/versions", "POST /projects/p1/versions/1/build"}));
    }
}

TEST_F(PublishRunTests, ALongPollThatLosesItsConnectionEndsTheRunAsANetworkFailure)
{
    publishing.dropPolls();
    const PublishPhase end = publish();
    ASSERT_TRUE(end.failure());
    EXPECT_EQ(end.failure()->code, "network");
    EXPECT_FALSE(end.failure()->message.isEmpty());
    // The number of polls is left open, because the network layer may send a request again by
    // itself when its connection drops. Such a repeat is identical to the first poll.
    for (const QString& request : backendRequests().filter(QStringLiteral("GET ")))
        EXPECT_EQ(request, poll(1, "queued")) << "the run sends no poll of its own after the failure";
}

TEST_F(PublishRunTests, WhileALongPollIsHeldTheRunWaitsInItsLastPhase)
{
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    publishing.holdPollsWith(gate);
    int waits = 0;
    // Counts the phases in which the run waits for a poll. Each has one poll, so once waits is 2
    // the second poll is the one to look for. The counter is captured by reference, which holds
    // because publish() returns before the test ends.
    onPhase = [this, gate, &waits](const PublishPhase& phase) {
        if (phase.kind() != PublishPhase::Kind::building && phase.kind() != PublishPhase::Kind::deploying)
            return;
        ++waits;
        const PublishPhase waiting = phase;
        // Once the phase's poll arrived and is held, look before releasing it.
        auto* arrival = new QTimer(gate.get());
        // The phase is reported before its poll is sent, so waiting inside the reaction would keep
        // that poll from ever arriving. A timer that looks every 5 ms lets the event loop go on.
        arrival->setInterval(5ms);
        QObject::connect(arrival, &QTimer::timeout, gate.get(), [this, gate, waiting, &waits, arrival] {
            const qsizetype polls = backendRequests().filter(QStringLiteral("GET ")).size();
            if (polls < waits)
                return;
            // Stopped before the release, so a later tick cannot let the next answer go too early.
            // Deleting the timer also frees the gate pointer held by its connection, which would
            // otherwise keep the gate and its timer alive.
            arrival->stop();
            arrival->deleteLater();
            EXPECT_EQ(phases.back(), waiting);
            EXPECT_EQ(polls, waits);
            gate->release();
        });
        arrival->start();
    };
    EXPECT_EQ(publish(), PublishPhase::ready(readyOf(1)));
    // Building after the queued status, building again after the building status, then deploying.
    EXPECT_EQ(waits, 3);
}

TEST(PublishRunValuesTests, AVersionBecomesAReadyResultByItsLinks)
{
    struct Case {
        const char* name;
        PublishVersion version;
        PublishReady ready;
    };
    const Case cases[] = {
        {"a preview", {3, "ready", false, "https://u/", true, "https://p/", "https://d/", {}}, {3, "https://p/", {}}},
        {"live with a preview link", {3, "ready", true, "https://u/", {}, "https://p/", {}, {}}, {3, "https://p/", "https://u/"}},
        {"live without one", {3, "ready", true, "https://u/", {}, {}, "https://d/", {}}, {3, "https://u/", "https://u/"}},
        {"not live, only a direct link", {3, "ready", false, "https://u/", {}, {}, "https://d/", {}}, {3, "https://d/", {}}},
        {"no link at all", {3, "ready", true, {}, {}, {}, {}, {}}, {3, "", {}}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(makePublishReady(testCase.version), testCase.ready) << testCase.name;
}

TEST(PublishRunValuesTests, ErrorsMapToFailureCodes)
{
    struct Case {
        std::exception_ptr error;
        const char* code;
    };
    // HTTP statuses divide at 500: 409 and 499 give publish_failed, while 500 and 503 give server,
    // with or without a detail. An exception of an unrelated type becomes publish_failed as well.
    const Case cases[] = {
        {std::make_exception_ptr(duzudevi::HttpError::ofKind(duzudevi::HttpError::Kind::idleTimeout)), "network"},
        {std::make_exception_ptr(duzudevi::HttpError::transport(QNetworkReply::HostNotFoundError, "gone")), "network"},
        {std::make_exception_ptr(VoskAPIError::signedOut()), "signed_out"},
        {std::make_exception_ptr(VoskAPIError::invalidResponse()), "server"},
        {std::make_exception_ptr(VoskAPIError::http(500, {})), "server"},
        {std::make_exception_ptr(VoskAPIError::http(503, "busy")), "server"},
        {std::make_exception_ptr(VoskAPIError::http(499, {})), "publish_failed"},
        {std::make_exception_ptr(VoskAPIError::http(409, {})), "publish_failed"},
        {std::make_exception_ptr(std::runtime_error("other")), "publish_failed"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(publishFailureCode(testCase.error), testCase.code);
}

TEST(PublishRunValuesTests, TheFingerprintHashesKindProjectAndFilesInPathOrder)
{
    const QString digest(64, u'a');
    const std::vector<PublishFile> one{{"index.html", {}, 5, digest}};
    // Kind and project take a line each, then every file adds its path, a zero byte, its digest
    // and a newline. A path cannot contain a zero byte, so path and digest cannot run together.
    // The byte is added as its own QByteArray because a string literal would be cut short there.
    // The size, 5, takes no part.
    const QByteArray text = "static\np1\nindex.html" + QByteArray(1, '\0') + digest.toLatin1() + '\n';
    EXPECT_EQ(publishFingerprint(one, false, "p1"), sha256Of(text));

    // Short digests will do, since they are hashed as plain text. The same two files in either
    // order must give one fingerprint.
    const std::vector<PublishFile> two{{"b.js", {}, 1, "2"}, {"a.js", {}, 1, "1"}};
    const std::vector<PublishFile> swapped{{"a.js", {}, 1, "1"}, {"b.js", {}, 1, "2"}};
    EXPECT_EQ(publishFingerprint(two, true, "p1"), publishFingerprint(swapped, true, "p1"));
    const QByteArray containerText = "container\np1\na.js" + QByteArray(1, '\0') + "1\nb.js" + QByteArray(1, '\0') + "2\n";
    EXPECT_EQ(publishFingerprint(two, true, "p1"), sha256Of(containerText));
    // The same files under another kind or project must give another fingerprint, or a run could
    // take the earlier build of a different project for its own.
    EXPECT_NE(publishFingerprint(two, false, "p1"), publishFingerprint(two, true, "p1"));
    EXPECT_NE(publishFingerprint(two, true, "p2"), publishFingerprint(two, true, "p1"));
}

} // namespace
} // namespace vosk::testing
