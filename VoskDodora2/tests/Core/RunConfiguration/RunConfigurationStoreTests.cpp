/*
 * Exercises the store that keeps each project's repo types in a JSON file, and the helper that
 * moves an unreadable file aside. Most tests tag repositories through the store, then look at the
 * file's bytes, the change notifications and the log. Others place a damaged or partly unknown
 * file first and check what reading and the next write make of it. The store is called through
 * static functions, so the project path is what links one call to the next.
 */
#include "Core/Application/AppNotifications.h"
#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Json/JsonText.h"
#include "Core/RunConfiguration/RunConfigurationError.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Support/ScopedProjectsEnvironment.h"
#include "Support/SetAsideStamps.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <thread>

using namespace vosk;

namespace {

class RunConfigurationStoreTest : public ::testing::Test {
protected:
    // The order of these three matters: the project folder comes from the environment, and the
    // file path from the project.
    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder("My App");
    QString path = RunConfigurationStore::filePath(project);

    QByteArray fileBytes() const
    {
        QFile file(path);
        // A missing file also gives empty bytes, so tests that care about the difference check for
        // existence instead.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes) const
    {
        // The state folder isn't there until something is written, so a test that places a file
        // first has to make it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList setAsideNames() const
    {
        return QDir(QFileInfo(path).absolutePath()).entryList({"run-config.unreadable-*"}, QDir::Files);
    }
};

TEST_F(RunConfigurationStoreTest, MissingFileIsEmptyAndCreatesNothing)
{
    EXPECT_TRUE(RunConfigurationStore::load(project).repositories.empty());
    EXPECT_EQ(RunConfigurationStore::configuration(".", project), std::nullopt);
    EXPECT_TRUE(RunConfigurationStore::repoTypes(project).isEmpty());
    // Reading must not even create the state folder, and a missing file is normal, so nothing is
    // logged.
    EXPECT_FALSE(QFileInfo::exists(environment.stateFolder("My App")));
    EXPECT_TRUE(environment.logger->events().isEmpty());
}

TEST_F(RunConfigurationStoreTest, TaggingWritesASortedPrettyFileAndAnnouncesTheChange)
{
    // Has to exist before the first change, since a spy records only signals sent after it was
    // made.
    QSignalSpy changes(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange);
    RunConfigurationStore::setRepoType(RepoType::webApp, "site", project);
    RunConfigurationStore::setRepoType(RepoType::iOSApp, ".", project);

    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), project);
    const std::optional<RepositoryRunConfiguration> app = RunConfigurationStore::configuration(".", project);
    ASSERT_TRUE(app && app->assetNamespace);
    // The repository "." takes its name from the project folder: "My App" becomes "my-app-"
    // followed by eight hex digits.
    EXPECT_TRUE(QRegularExpression("^my-app-[0-9a-f]{8}$").match(*app->assetNamespace).hasMatch()) << app->assetNamespace->toStdString();
    // "site" was tagged first but comes after ".", as the keys are sorted. Only the iOS app gets
    // an asset namespace. Its random-looking part differs between runs, so it is taken from the
    // stored configuration.
    const QByteArray expected = "{\n"
                                "  \"repositories\": {\n"
                                "    \".\": {\n"
                                "      \"assetNamespace\": \"" + app->assetNamespace->toUtf8() + "\",\n"
                                "      \"type\": \"ios_app\"\n"
                                "    },\n"
                                "    \"site\": {\n"
                                "      \"type\": \"web_app\"\n"
                                "    }\n"
                                "  }\n"
                                "}";
    EXPECT_EQ(fileBytes().trimmed(), expected);
}

TEST_F(RunConfigurationStoreTest, TheNamespaceIsMadeOnceAndKeptThroughTypeChanges)
{
    RunConfigurationStore::setRepoType(RepoType::iOSApp, "apps/ios", project);
    const QString made = *RunConfigurationStore::configuration("apps/ios", project)->assetNamespace;
    EXPECT_TRUE(made.startsWith("apps-ios-"));
    // A game in between must not cost the repository its namespace, or going back to an iOS app
    // would make a new one and lose touch with the old name.
    RunConfigurationStore::setRepoType(RepoType::game, "apps/ios", project);
    RunConfigurationStore::setRepoType(RepoType::iOSApp, "apps/ios", project);
    EXPECT_EQ(*RunConfigurationStore::configuration("apps/ios", project)->assetNamespace, made);
}

TEST_F(RunConfigurationStoreTest, UnreadEntriesAndOtherMembersAreWrittenBackUnchanged)
{
    // "a" has a known type and an extra member, while "b" has a type that isn't read. The version
    // sits outside the repositories.
    writeFile(R"({"version": 3, "repositories": {"a": {"type": "web_app", "note": "x"},
                  "b": {"type": "android", "keep": [1, 2]}}})");
    EXPECT_EQ(RunConfigurationStore::repoTypes(project), (QMap<QString, RepoType>{{"a", RepoType::webApp}}));
    // The second read of the same file. The single warning below shows that it isn't repeated for
    // each read.
    RunConfigurationStore::load(project);
    const auto warnings = environment.logger->eventsWithAction("read_run_config");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, "Some of a project's repo types could not be read");
    // Only "b" counts as unread. The extra note in "a" does not.
    EXPECT_EQ(warnings[0].fields.value("unread").toLongLong(), 1);

    // Tagging "c" rewrites the whole file. The version and "b" come back as they were, but "a" was
    // understood and is written from what was read, so its note is gone.
    RunConfigurationStore::setRepoType(RepoType::game, "c", project);
    const duzudevi::Json written = duzudevi::JsonText::parse(fileBytes());
    EXPECT_EQ(written["version"], 3);
    EXPECT_EQ(written["repositories"]["a"], duzudevi::Json::parse(R"({"type": "web_app"})"));
    EXPECT_EQ(written["repositories"]["b"], duzudevi::Json::parse(R"({"type": "android", "keep": [1, 2]})"));

    // An entry that can't be read can still be removed by its key.
    RunConfigurationStore::removeRepository("b", project);
    EXPECT_FALSE(duzudevi::JsonText::parse(fileBytes())["repositories"].contains("b"));
}

TEST_F(RunConfigurationStoreTest, DamagedFilesAreSetAsideLoggedAndReplacedByTheNextWrite)
{
    // Three kinds of damage: valid JSON of the wrong shape, text that is no JSON at all, and a
    // repositories member that is a list instead of an object.
    for (const QByteArray& damaged : {QByteArray("[]"), QByteArray("not json"), QByteArray(R"({"repositories": []})")}) {
        SCOPED_TRACE(damaged.toStdString());
        environment.logger->clear();
        // Files set aside in the round before would spoil the count of one below.
        for (const QString& name : setAsideNames())
            QFile::remove(QFileInfo(path).dir().filePath(name));
        writeFile(damaged);

        EXPECT_TRUE(RunConfigurationStore::load(project).repositories.empty());
        const QStringList names = setAsideNames();
        ASSERT_EQ(names.size(), 1);
        EXPECT_TRUE(QRegularExpression(R"(^run-config\.unreadable-\d{8}-\d{6}\.json$)").match(names[0]).hasMatch())
            << names[0].toStdString();
        // The damaged file was moved, not copied, which leaves the path free for the next write.
        EXPECT_FALSE(QFileInfo::exists(path));
        const auto logged = environment.logger->eventsWithAction("set_aside_run_config");
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].message, "A project's repo types file was set aside");
        EXPECT_EQ(logged[0].field("file"), names[0]);

        // The new file starts from nothing, so the tag just set is the only one in it.
        RunConfigurationStore::setRepoType(RepoType::webApp, ".", project);
        EXPECT_EQ(RunConfigurationStore::repoTypes(project), (QMap<QString, RepoType>{{".", RepoType::webApp}}));
        QFile::remove(path);
    }
}

TEST_F(RunConfigurationStoreTest, ADamagedFileThatCannotBeSetAsideIsKeptAndRefusesChanges)
{
    writeFile("not json");
    const QString folder = QFileInfo(path).absolutePath();
    // Every name the file could be moved to is taken.
    for (const QString& stamp : vosk::testing::setAsideStampsFromNow()) {
        // The first attempt has no suffix and the later ones run from "-2" to "-10". Attempt 3,
        // for example, takes the stamp followed by "-3.json".
        for (int attempt = 1; attempt <= 10; ++attempt) {
            const QString suffix = attempt == 1 ? QString() : "-" + QString::number(attempt);
            QFile taken(folder + "/run-config.unreadable-" + stamp + suffix + ".json");
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        }
    }

    EXPECT_TRUE(RunConfigurationStore::load(project).repositories.empty());
    // Reading again meets the same damaged file, yet the failure is logged only once.
    RunConfigurationStore::load(project);
    EXPECT_EQ(fileBytes(), "not json");
    const auto logged = environment.logger->eventsWithAction("set_aside_run_config");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].message, "A project's repo types file could not be set aside");

    // Saving here would overwrite the only copy of the damaged content, so the change has to be
    // refused with an error. FAIL() reports the case where nothing is thrown.
    try {
        RunConfigurationStore::setRepoType(RepoType::game, ".", project);
        FAIL() << "the change was saved";
    } catch (const RunConfigurationError& error) {
        EXPECT_EQ(error.message(), "This project's repo types couldn't be read, so the change wasn't saved.");
    }
    EXPECT_EQ(fileBytes(), "not json");
}

TEST_F(RunConfigurationStoreTest, LastBuildsAreRecordedOnlyForTaggedRepositoriesAndMoveWithTheirKey)
{
    QSignalSpy changes(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange);
    XcodeBuildArguments build;
    build.workspace = "MyApp.xcworkspace";
    build.env = QStringList{"A=1"};
    // The repository has no type yet, so the build is ignored without an error: no notification is
    // sent and no file appears.
    RunConfigurationStore::updateRepository(".", build, project);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_FALSE(QFileInfo::exists(path));

    RunConfigurationStore::setRepoType(RepoType::iOSApp, ".", project);
    RunConfigurationStore::updateRepository(".", build, project);
    // Moves the entry from "." to "app". The build's workspace path gains the new folder, so
    // "MyApp.xcworkspace" becomes "app/MyApp.xcworkspace", while the environment values are no
    // paths and stay as they are.
    RunConfigurationStore::update(project, [](RunConfigurationDocument& document) {
        return document.moveRepository(".", "app", "app");
    });
    const std::optional<RepositoryRunConfiguration> moved = RunConfigurationStore::configuration("app", project);
    ASSERT_TRUE(moved && moved->lastBuild);
    EXPECT_EQ(moved->lastBuild->workspace, "app/MyApp.xcworkspace");
    // A path that was never set stays unset and doesn't turn into a bare "app".
    EXPECT_EQ(moved->lastBuild->project, std::nullopt);
    EXPECT_EQ(moved->lastBuild->env, QStringList{"A=1"});
    EXPECT_EQ(RunConfigurationStore::configuration(".", project), std::nullopt);
}

// Each tag reads the file, adds an entry and writes everything back. If two threads did this at
// once, the later write would drop the other's entry and fewer than 8 would remain.
TEST_F(RunConfigurationStoreTest, ConcurrentTagsOfOneProjectAllReachTheFile)
{
    std::vector<std::thread> writers;
    for (int index = 0; index < 8; ++index)
        writers.emplace_back([&, index] { RunConfigurationStore::setRepoType(RepoType::game, QString::number(index), project); });
    // All threads must be joined before the file is read, and destroying one that is still
    // joinable would end the program.
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(RunConfigurationStore::repoTypes(project).size(), 8);
}

TEST(UnreadableFileTest, SetsAsideBesideTheFileWithTheStampAndExtension)
{
    testsupport::TemporaryFolder temp;
    // The name has two dots, and only the last part counts as the extension: "data.v2.json"
    // becomes "data.v2.unreadable-", the stamp, then ".json".
    const QString path = temp.writeFile("state/data.v2.json", "x");
    const std::optional<QString> first = setAsideUnreadableFile(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(QRegularExpression(R"(/state/data\.v2\.unreadable-\d{8}-\d{6}\.json$)").match(*first).hasMatch());
    EXPECT_FALSE(QFileInfo::exists(path));

    temp.writeFile("state/data.v2.json", "y");
    const std::optional<QString> second = setAsideUnreadableFile(path);
    ASSERT_TRUE(second);
    // The names clash only when both calls fall within the same second, and then the second gets
    // "-2". When the clock has moved on the stamps differ and there is no suffix to check.
    if (second->contains(QFileInfo(*first).completeBaseName())) {
        EXPECT_TRUE(second->endsWith("-2.json")) << second->toStdString();
    }
    // The second move must not replace the file set aside first, which still holds "x" and not
    // "y".
    EXPECT_EQ(temp.readFile("state/" + QFileInfo(*first).fileName()), "x");

    // Without an extension the new name simply ends with the stamp.
    const QString bare = temp.writeFile("state/LOCK", "z");
    const std::optional<QString> noExtension = setAsideUnreadableFile(bare);
    ASSERT_TRUE(noExtension);
    EXPECT_TRUE(QRegularExpression(R"(/LOCK\.unreadable-\d{8}-\d{6}$)").match(*noExtension).hasMatch());

    // A file that doesn't exist can't be moved, and the answer is an empty optional, not an
    // exception.
    EXPECT_EQ(setAsideUnreadableFile(temp.filePath("state/missing.json")), std::nullopt);
}

} // namespace
