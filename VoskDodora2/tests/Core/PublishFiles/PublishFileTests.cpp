/*
 * Builds small web app folders on disk, collects them, and compares the ordered paths, sizes and
 * digests, or the failure. The fixture writes below "site" in its temporary folder, so that files
 * beside "site" count as outside the app. Table tests reuse that one folder and have to empty it
 * before each case, while some checks after a loop use what its last case left behind. The test
 * with unreadable files needs a user whom file modes bind, so under root it starts this program
 * again as another user. The check for a site entry works without the fixture, on a temporary
 * folder for each case.
 */
#include "Core/PublishFiles/PublishFile.h"

#include "CapturingLogger.h"
#include "GitCommandLine.h"
#include "RunTask.h"
#include "TemporaryFolder.h"
#include "TestLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <unistd.h>

namespace vosk::testing {
namespace {

using testsupport::runTask;

// A web app's folder and what collecting it gives.
class PublishFileTests : public ::testing::Test {
protected:
    // The returned path is what tests use as a link target or turn into a file URL. The relative
    // path may name folders that do not exist yet, such as "lib/app.js".
    QString write(const QString& relativePath, const QByteArray& contents = "x") const
    {
        return temp.writeFile(QStringLiteral("site/") + relativePath, contents);
    }
    // A sparse file: its size costs no disk.
    void writeOfSize(const QString& relativePath, qint64 size) const
    {
        // Written empty first, so that the folders on the way exist; QFile::open would not make
        // them.
        QFile file(write(relativePath, {}));
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    QString site() const { return temp.filePath(QStringLiteral("site")); }
    // An empty folder for the next case of a table.
    void emptySite() const
    {
        // Hidden files go as well, and links are removed without touching what they point to. The
        // folder is made again because a missing one is a case of its own.
        QDir(site()).removeRecursively();
        temp.makeFolder(QStringLiteral("site"));
    }

    // Without a value for isContainer the collection decides by itself, by whether a Dockerfile is
    // there. runTask runs the coroutine to its end and lets its exception through, which outcome()
    // and failure() rely on.
    std::vector<PublishFile> collect(std::optional<bool> isContainer = std::nullopt) const
    {
        return runTask(PublishFile::collect(site(), isContainer));
    }
    // The collected paths in order, or the failure's text.
    QString outcome(std::optional<bool> isContainer = std::nullopt) const
    {
        // Both endings become one text, so a table can hold successes and failures in the same
        // column. An exception of another type is not caught here and fails the test.
        try {
            QStringList paths;
            for (const PublishFile& file : collect(isContainer))
                paths << file.path;
            return paths.join(QStringLiteral(", "));
        } catch (const PublishFilesError& error) {
            return QStringLiteral("failed: ") + error.message();
        }
    }
    // For checks on the error object itself, its kind and number, where outcome() shows only the
    // message.
    PublishFilesError failure(std::optional<bool> isContainer = std::nullopt) const
    {
        try {
            collect(isContainer);
        } catch (const PublishFilesError& error) {
            return error;
        }
        // ADD_FAILURE marks the test as failed without leaving the function; an ASSERT cannot be
        // used in a function that returns a value.
        ADD_FAILURE() << "the collection succeeded";
        // Only there to return something. A test that expects noIndex still fails, through the
        // failure recorded above.
        return PublishFilesError::noIndex();
    }

    // GoogleTest makes a new fixture object for each test, so no files carry over from one test to
    // the next.
    testsupport::TemporaryFolder temp;
};

TEST_F(PublishFileTests, EachFileCarriesItsPathLocationSizeAndDigest)
{
    const QString page = write(QStringLiteral("index.html"), "abc");
    // A file without contents is collected like any other, with size 0 and a digest.
    write(QStringLiteral("assets/empty.css"), {});
    // "assets/empty.css" comes first although it was written last: the order is that of the paths,
    // not of creation.
    const std::vector<PublishFile> expected = {
        {QStringLiteral("assets/empty.css"), QUrl::fromLocalFile(site() + QStringLiteral("/assets/empty.css")), 0,
         QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")},
        {QStringLiteral("index.html"), QUrl::fromLocalFile(page), 3,
         QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")},
    };
    EXPECT_EQ(collect(), expected);
    // The folder as given is standardised first.
    EXPECT_EQ(runTask(PublishFile::collect(site() + QStringLiteral("/./assets/../"), std::nullopt)), expected);
}

TEST_F(PublishFileTests, LeftOutNamesAreNeverCollectedAtAnyDepth)
{
    struct Case {
        const char* name;
        // Each case has an index.html at the top, because without a Dockerfile the folder counts
        // as a static site and would fail without its page.
        QStringList files;
        // The paths keep the form they were written in. The decomposed "e" and accent sorts as
        // U+00E9, behind "index.html", yet is expected back decomposed.
        QString collected;
    };
    // In byte order "-" is 0x2D, "." is 0x2E and "/" is 0x2F, which gives a-b.js, a.js, a/b.js;
    // "B" (0x42) and "_" (0x5F) come before the small letters. In the case of secrets, cert.pem,
    // tls/server.key and terraform.tfstate have no leading dot, so the rule for hidden names alone
    // would let them through.
    const Case cases[] = {
        {"skipped folders, at any depth",
         {"index.html", "app.js", "node_modules/lib/x.js", "src/node_modules/y.js", ".DS_Store", ".build/cache.bin",
          "DerivedData/Build/a.o", "deep/.tarnwick/state.json"},
         "app.js, index.html"},
        {"environment settings and every other hidden name, but not names that only look alike",
         {"index.html", ".env", "api/.env.local", ".env.production", ".envrc", "config.env", ".gitignore",
          "docs/.DS_Store", "env.js", ".github/workflows/ci.yml", "app/.vscode/settings.json"},
         "config.env, env.js, index.html"},
        {"the well-known folder at any depth, without hidden names inside",
         {"index.html", ".well-known/security.txt", "docs/.well-known/assetlinks.json", ".well-known/.htpasswd",
          ".well-known/.git/config", ".well-knownish/a.txt"},
         ".well-known/security.txt, docs/.well-known/assetlinks.json, index.html"},
        {"well-known secrets",
         {"index.html", ".ssh/id_rsa.pub", ".aws/credentials", "home/.gnupg/pubring.kbx", "cert.pem", "tls/server.key",
          "id_ed25519", "deploy/id_rsa", ".npmrc", "app/.netrc", ".git-credentials", ".pypirc", ".docker/config.json",
          ".kube/config", ".config/gh/hosts.yml", "admin/.htpasswd", ".bash_history", "terraform.tfstate",
          "infra/terraform.tfstate.backup"},
         "index.html"},
        {"names that hold a secret's name inside are kept",
         {"index.html", "keys.js", "monkey.js", "pem.txt", "video_id_list.json", "my.npmrc.example", "terraform.tf",
          "tfstate.md"},
         "index.html, keys.js, monkey.js, my.npmrc.example, pem.txt, terraform.tf, tfstate.md, video_id_list.json"},
        {"byte order for ASCII", {"index.html", "a.js", "B.js", "a/b.js", "a-b.js", "_x.js"},
         "B.js, _x.js, a-b.js, a.js, a/b.js, index.html"},
        // UTF-16 order would put the emoji (a surrogate pair) before U+FF61 and
        // the decomposed "e" and accent before "f".
        {"Unicode scalar order of the composed forms",
         {"index.html", QString::fromUtf8("\xef\xbd\xa1.js"), QString::fromUtf8("\xf0\x9f\x98\x80.js"), "f.js",
          QString::fromUtf8("e\xcc\x81.js")},
         QString::fromUtf8("f.js, index.html, e\xcc\x81.js, \xef\xbd\xa1.js, \xf0\x9f\x98\x80.js")},
    };
    for (const Case& testCase : cases) {
        emptySite();
        for (const QString& file : testCase.files)
            write(file);
        EXPECT_EQ(outcome(), testCase.collected) << testCase.name;
    }
}

TEST_F(PublishFileTests, LinksAreLeftOutAndTheirTargetsCollectedWhereTheyLie)
{
    write(QStringLiteral("index.html"));
    const QString script = write(QStringLiteral("lib/app.js"));
    // Lies beside "site", not in it, so only a followed link could bring it into the result.
    const QString outside = temp.writeFile(QStringLiteral("secret/passwords.txt"), "p");
    // The target is in the app itself and must appear once, under its own path lib/app.js, not
    // again under the link's name.
    ASSERT_TRUE(QFile::link(script, site() + QStringLiteral("/app-link.js")));
    // Following this folder link would add lib-link/app.js.
    ASSERT_TRUE(QFile::link(site() + QStringLiteral("/lib"), site() + QStringLiteral("/lib-link")));
    // This link and the next lead out of the app, one to a file and one to a folder. Following
    // either would publish files that are not part of it.
    ASSERT_TRUE(QFile::link(outside, site() + QStringLiteral("/passwords.txt")));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("secret")), site() + QStringLiteral("/secret")));
    // A link without a target must be passed over as well, not reported as a file that could not
    // be read.
    ASSERT_TRUE(QFile::link(site() + QStringLiteral("/missing"), site() + QStringLiteral("/dangling")));
    // A linked entry page is no entry page.
    ASSERT_TRUE(QFile::link(site() + QStringLiteral("/lib/app.js"), site() + QStringLiteral("/lib/index.html")));

    EXPECT_EQ(outcome(), QStringLiteral("index.html, lib/app.js"));
}

TEST_F(PublishFileTests, SizeLimitsAllowTheirValueAndRefuseOneByteMore)
{
    // 100 × 1024 × 1024 bytes. The messages round and count in millions of bytes, so one byte
    // more, 104'857'601, is reported as 104.9 MB against a limit of 100 MB.
    constexpr qint64 limit = 104'857'600;
    struct Case {
        const char* name;
        std::vector<std::pair<QString, qint64>> files;
        QString outcome;
    };
    const Case cases[] = {
        {"one file of exactly the limit", {{"video/intro.mp4", limit}}, "index.html, video/intro.mp4"},
        {"one file a byte over", {{"video/intro.mp4", limit + 1}},
         "failed: video/intro.mp4 is larger than 100 MB, the most a published file can be."},
        {"all files together exactly at the limit", {{"a.bin", limit - 1}, {"b.bin", 1}}, "a.bin, b.bin, index.html"},
        {"all files together a byte over", {{"a.bin", limit}, {"b.bin", 1}},
         "failed: This web app is 104.9 MB; a published site can be at most 100 MB."},
        {"two large files", {{"one.bin", 60'000'000}, {"two.bin", 60'000'000}},
         "failed: This web app is 120 MB; a published site can be at most 100 MB."},
    };
    for (const Case& testCase : cases) {
        emptySite();
        // Empty, so that the page adds nothing to the sum. With a single byte in it, the cases
        // that lie exactly at the limit would be over it.
        write(QStringLiteral("index.html"), {});
        for (const auto& [path, size] : testCase.files)
            writeOfSize(path, size);
        EXPECT_EQ(outcome(), testCase.outcome) << testCase.name;
    }
    // Works on the files that the last case left: 60'000'000 + 60'000'000 = 120'000'000 bytes. A
    // case added at the end of the table would change this result.
    const PublishFilesError tooLarge = failure();
    EXPECT_EQ(tooLarge, PublishFilesError::tooLarge(120'000'000));
    EXPECT_EQ(tooLarge.kind(), PublishFilesError::Kind::tooLarge);
    EXPECT_EQ(tooLarge.number(), 120'000'000);
}

TEST_F(PublishFileTests, TwoThousandFilesAreCollectedAndOneMoreFails)
{
    write(QStringLiteral("index.html"));
    // Indexes 1 to 1999 and index.html make 2000 files. The numbers are padded to four digits, as
    // in many/0001.txt, so that text order is number order; unpadded, many/999.txt would be the
    // last path.
    for (int index = 1; index < 2000; ++index)
        write(QStringLiteral("many/%1.txt").arg(index, 4, 10, QLatin1Char('0')), QByteArray::number(index));
    const std::vector<PublishFile> all = collect();
    // An ASSERT, since front() and back() must not be called on an empty vector.
    ASSERT_EQ(all.size(), 2000u);
    EXPECT_EQ(all.front().path, QStringLiteral("index.html"));
    EXPECT_EQ(all.back().path, QStringLiteral("many/1999.txt"));

    // The 2001st file. The failure carries the full count, not just that the limit was passed.
    write(QStringLiteral("one-more.txt"));
    EXPECT_EQ(outcome(), QStringLiteral("failed: This web app has 2001 files; a published site can have at most 2000."));
    EXPECT_EQ(failure(), PublishFilesError::tooManyFiles(2001));
}

TEST_F(PublishFileTests, AStaticSiteNeedsAnEntryPageAtItsTopAndAContainerNeedsNothing)
{
    // Taken from the error itself, so that a change of its wording does not touch this table.
    const QString noIndex = QStringLiteral("failed: ") + PublishFilesError::noIndex().message();
    struct Case {
        const char* name;
        QStringList files;
        // False and true settle the kind whatever the folder holds; without a value a Dockerfile
        // makes it a container.
        std::optional<bool> isContainer;
        QString outcome;
    };
    // The page's name must match to the letter and lie at the top. A container may even be empty:
    // its list of no paths is joined to an empty text, which differs from a failure by the missing
    // "failed: ".
    const Case cases[] = {
        {"a capital letter", {"Index.html", "app.js"}, false, noIndex},
        {"only below the top", {"public/index.html"}, false, noIndex},
        {"static by choice despite a Dockerfile", {"Dockerfile"}, false, noIndex},
        {"a container with only a Dockerfile", {"Dockerfile"}, true, "Dockerfile"},
        {"a container by choice without one", {"server.js"}, true, "server.js"},
        {"an empty container", {}, true, ""},
        {"decided by a Dockerfile", {"Dockerfile", "server.js"}, std::nullopt, "Dockerfile, server.js"},
        {"decided by its absence", {"server.js"}, std::nullopt, noIndex},
        {"static with its page", {"index.html"}, std::nullopt, "index.html"},
    };
    for (const Case& testCase : cases) {
        emptySite();
        for (const QString& file : testCase.files)
            write(file);
        EXPECT_EQ(outcome(testCase.isContainer), testCase.outcome) << testCase.name;
    }
    emptySite();
    EXPECT_EQ(failure(false), PublishFilesError::noIndex());
}

TEST_F(PublishFileTests, AFolderThatIsNotThereHasNoFiles)
{
    // Nothing has been written yet, so "site" does not exist. That is treated as a folder without
    // files, not as one that could not be read: a container gives an empty list and a static site
    // lacks its page.
    EXPECT_EQ(outcome(true), QString());
    EXPECT_EQ(outcome(false), QStringLiteral("failed: ") + PublishFilesError::noIndex().message());
}

TEST_F(PublishFileTests, ARepositoryLeavesOutWhatGitIgnores)
{
    // The repository's top is "site" itself, so the ignore file written next is the one at its
    // root.
    testsupport::initRepository(temp, QStringLiteral("site"));
    // "dist/" has its slash at the end only and so matches at any depth, here dist/bundle.js and
    // src/dist/inner.js. "*.log" drops debug.log, and the later "!keep.log" brings keep.log back.
    // "build" without a slash matches the folder and with it build/out.js.
    write(QStringLiteral(".gitignore"), "dist/\n*.log\n!keep.log\nbuild\n");
    // Git's second place for rules, which is not part of the working files. Reading .gitignore
    // alone would publish private.txt.
    write(QStringLiteral(".git/info/exclude"), "private.txt\n");
    write(QStringLiteral("index.html"));
    write(QStringLiteral("dist/bundle.js"));
    write(QStringLiteral("src/dist/inner.js"));
    write(QStringLiteral("debug.log"));
    write(QStringLiteral("keep.log"));
    write(QStringLiteral("build/out.js"));
    write(QStringLiteral("private.txt"));
    write(QStringLiteral("src/app.js"));
    EXPECT_EQ(outcome(), QStringLiteral("index.html, keep.log, src/app.js"));

    // Replaces the earlier rules. The page still lies on disk but is ignored, so the check for an
    // entry page has to look at what is left after the ignore rules.
    write(QStringLiteral(".gitignore"), "index.html\n");
    EXPECT_EQ(outcome(), QStringLiteral("failed: ") + PublishFilesError::noIndex().message());
}

TEST_F(PublishFileTests, IgnoreFilesCountOnlyInARepositoryThatGitCanOpen)
{
    write(QStringLiteral(".gitignore"), "*.log\n");
    write(QStringLiteral("index.html"));
    write(QStringLiteral("debug.log"));
    // Captures the log events from here to the end of the test, for both collections.
    testsupport::ScopedCapturingLogger logger;
    // Without a ".git" the .gitignore has no effect, and debug.log is published. That is the
    // normal case, so no warning is logged.
    EXPECT_EQ(outcome(), QStringLiteral("debug.log, index.html"));
    EXPECT_TRUE(logger->eventsWithAction(QStringLiteral("publish_files")).isEmpty());

    // A ".git" that no repository stands behind; it names a folder of this
    // computer, so it is not published either.
    write(QStringLiteral(".git"), "gitdir: /nowhere\n");
    // Rules that cannot be read do not stop the collection; it goes on as if there were none.
    EXPECT_EQ(outcome(), QStringLiteral("debug.log, index.html"));
    const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction(QStringLiteral("publish_files"));
    // Exactly one warning, from the second collection. The ASSERT also guards the access to
    // warnings[0].
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(warnings[0].message, QStringLiteral("Ignore rules unreadable; publishing without them"));
    // Only that there is a reason is checked, not its wording.
    EXPECT_FALSE(warnings[0].field(QStringLiteral("error")).isEmpty());
}

// Root reads any file whatever its mode, so as root the test runs again as a
// regular user, in a process of its own.
class UnreadablePublishFileTests : public PublishFileTests {
protected:
    // Starts this same program through a shell script, with a filter that leaves only the current
    // test, and passes if that run does. In the new process the effective user is not root, so the
    // test goes on to its cases instead of coming back here.
    void runAsRegularUser()
    {
        // GTEST_SKIP returns from this method only; the test ends because it returns straight
        // after the call.
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            GTEST_SKIP() << "setpriv (util-linux) is needed to run this test as a regular user";
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With sharding inherited, the new process could assign its one test to another shard and
        // run none.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        QProcess run;
        run.setProcessEnvironment(environment);
        // Both channels end up in one text, which is shown when a check below fails.
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("sh"),
                  {QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER), QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        // False when the process could not be started as well as when it ran out of time.
        ASSERT_TRUE(run.waitForFinished(testsupport::hangLimitInMilliseconds));
        const QString output = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        // An exit code of 0 also comes from a run in which no test matched or the test was
        // skipped, so the line that counts one passed test is required too.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    }
};

TEST_F(UnreadablePublishFileTests, AFileOrFolderThatCannotBeReadFailsTheCollection)
{
    if (::geteuid() == 0)
        return runAsRegularUser();
    struct Case {
        const char* name;
        QString unreadable;
        QString outcome;
    };
    // In the last case "site" itself is locked. It has no path relative to itself, so the message
    // gives the folder's name.
    const Case cases[] = {
        {"a file", "data/locked.bin", "failed: data/locked.bin could not be read."},
        {"a folder", "data/private", "failed: data/private could not be read."},
        {"the folder itself", "", "failed: site could not be read."},
    };
    for (const Case& testCase : cases) {
        emptySite();
        write(QStringLiteral("index.html"));
        write(QStringLiteral("data/private/notes.txt"));
        write(QStringLiteral("data/locked.bin"));
        const QString path = testCase.unreadable.isEmpty() ? site() : temp.filePath("site/" + testCase.unreadable);
        // Without the right to read, a file cannot be opened and a folder cannot be listed.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
        EXPECT_EQ(outcome(), testCase.outcome) << testCase.name;
        // The rights must come back before the next emptySite(), which has to list a folder to
        // delete it. The check above is an EXPECT, so this line is reached even when the outcome
        // is wrong.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Left out, it is never read.
    write(QStringLiteral(".env"));
    QFile::setPermissions(site() + QStringLiteral("/.env"), QFileDevice::WriteOwner);
    // The last case's files are still there and readable again. Had .env been opened to take its
    // digest, the collection would have failed instead.
    EXPECT_EQ(outcome(), QStringLiteral("data/locked.bin, data/private/notes.txt, index.html"));
    QFile::setPermissions(site() + QStringLiteral("/data/locked.bin"), QFileDevice::WriteOwner);
    EXPECT_EQ(failure(), PublishFilesError::unreadable(QStringLiteral("data/locked.bin")));
}

TEST(PublishFileSiteEntryTests, OnlyAnEntryDirectlyInsideCounts)
{
    struct Case {
        const char* name;
        QString file;
        QString folder;
        bool hasEntry;
    };
    // A folder named index.html counts as well, so the check asks only whether the name is there,
    // not what kind of entry it is.
    const Case cases[] = {
        {"a page", "index.html", {}, true},
        {"a Dockerfile", "Dockerfile", {}, true},
        {"a folder named as the page", {}, "index.html", true},
        {"a page below the top only", "public/index.html", {}, false},
        {"nothing", "app.js", {}, false},
    };
    for (const Case& testCase : cases) {
        // A new folder for each case, so nothing has to be emptied. The entries lie directly in
        // it, without the "site" level used above.
        const testsupport::TemporaryFolder temp;
        if (!testCase.file.isEmpty())
            temp.writeFile(testCase.file, "x");
        if (!testCase.folder.isEmpty())
            temp.makeFolder(testCase.folder);
        EXPECT_EQ(PublishFile::hasSiteEntry(temp.path()), testCase.hasEntry) << testCase.name;
    }
}

} // namespace
} // namespace vosk::testing
