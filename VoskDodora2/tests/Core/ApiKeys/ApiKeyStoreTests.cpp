/*
 * Exercises ApiKeyStore on a real file in a temporary state folder: registering, reading and
 * moving a project's key entries. The tests write through registerHeld() or moveRegistrations(),
 * then read back with registrations() or look at the files themselves. Removing, damaging or
 * blocking the file on disk is how they set up their special cases. Change announcements are
 * posted, so a test has to send posted events before it can count them.
 */
#include "Core/ApiKeys/ApiKeyStore.h"

#include "Core/Application/AppNotifications.h"
#include "Json/JsonText.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

ApiKeyEntry keyEntry(
    const QString& id, const QString& key, const QString& title, std::optional<QString> description = std::nullopt)
{
    return {id, key, title, std::move(description)};
}

class ApiKeyStoreTests : public ::testing::Test {
protected:
    QString fileBytes() const
    {
        QFile file(ApiKeyStore::stateFile.path(project));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // registerEntry is called with the store's lock held by the caller; moveRegistrations is
    // called without it.
    void registerHeld(const QString& repository, const ApiKeyEntry& entry) const
    {
        const std::scoped_lock held(ApiKeyStore::stateFile.lock());
        ApiKeyStore::registerEntry(project, repository, entry);
    }
    // Hidden files are included so that leftovers show up too. Sorted by name, api-keys.json comes
    // before api-keys.unreadable-, which is why a set-aside file is at index 1.
    QStringList stateFolderEntries() const
    {
        return QDir(environment.stateFolder(QStringLiteral("Weather")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Weather"));
};

TEST_F(ApiKeyStoreTests, RegisteringKeepsOneEntryPerKeyNameInItsPlace)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, ApiKeyEntry>> registered;
        QString repository;
        std::vector<ApiKeyEntry> expected;
    };
    const ApiKeyEntry maps = keyEntry("A1", "MAPS_KEY", "Maps", QStringLiteral("From the maps console."));
    const ApiKeyEntry weather = keyEntry("B2", "WEATHER_KEY", "Weather");
    // Within a repository, entries are matched by key name alone. In the second case C3 names
    // MAPS_KEY again, so A1 stays first with its id, takes the title Map tiles and loses its
    // description.
    const std::vector<Case> cases{
        {"a new key is appended", {{".", maps}, {".", weather}}, ".", {maps, weather}},
        {"a second registration keeps id and place, takes the new words",
            {{".", maps}, {".", weather}, {".", keyEntry("C3", "MAPS_KEY", "Map tiles")}}, ".",
            {keyEntry("A1", "MAPS_KEY", "Map tiles"), weather}},
        {"key names compare with their letter case", {{".", maps}, {".", keyEntry("D4", "maps_key", "Lower")}}, ".",
            {maps, keyEntry("D4", "maps_key", "Lower")}},
        {"each repository has its own list", {{"app", maps}, {"site", keyEntry("E5", "MAPS_KEY", "Site maps")}}, "site",
            {keyEntry("E5", "MAPS_KEY", "Site maps")}},
        {"an unknown repository has none", {{"app", maps}}, "other", {}},
    };
    for (const Case& testCase : cases) {
        // Each case starts without a file, or the entries of the case before would still be
        // registered.
        QFile::remove(ApiKeyStore::stateFile.path(project));
        for (const auto& [repository, entry] : testCase.registered)
            registerHeld(repository, entry);
        EXPECT_EQ(ApiKeyStore::registrations(project, testCase.repository), testCase.expected) << testCase.name;
    }
}

TEST_F(ApiKeyStoreTests, TheFileIsPrettyWithSortedMembersAndNoEmptyDescription)
{
    registerHeld(QStringLiteral("."), keyEntry("A1", "MAPS_KEY", "Maps", QStringLiteral("Maps console")));
    registerHeld(QStringLiteral("."), keyEntry("B2", "WEATHER_KEY", "Weather"));
    EXPECT_EQ(fileBytes(), QStringLiteral(R"({
  "repositories": {
    ".": [
      {
        "description": "Maps console",
        "id": "A1",
        "key": "MAPS_KEY",
        "title": "Maps"
      },
      {
        "id": "B2",
        "key": "WEATHER_KEY",
        "title": "Weather"
      }
    ]
  }
})"));
    // Registering again without a description removes the old one.
    registerHeld(QStringLiteral("."), keyEntry("Z9", "MAPS_KEY", "Maps"));
    // The id Z9 is not used either: the entry keeps A1 from its first registration.
    EXPECT_EQ(ApiKeyStore::registrations(project, QStringLiteral(".")).front(), keyEntry("A1", "MAPS_KEY", "Maps"));
}

TEST_F(ApiKeyStoreTests, MovingAListAnnouncesOnceAndAMissingListChangesNothing)
{
    QSignalSpy announced(&AppNotifications::shared(), &AppNotifications::apiKeyStoreDidChange);
    ApiKeyStore::moveRegistrations(QStringLiteral("."), QStringLiteral("Weather"), project);
    EXPECT_FALSE(QFile::exists(ApiKeyStore::stateFile.path(project)));
    // Sending posted events first makes the zero count mean that nothing was announced, not that
    // something is still waiting.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(announced.count(), 0);

    registerHeld(QStringLiteral("."), keyEntry("A1", "MAPS_KEY", "Maps"));
    registerHeld(QStringLiteral("Weather"), keyEntry("B2", "OLD_KEY", "Old"));
    // The moved list replaces the one already at the target, so OLD_KEY is gone. The two
    // registrations before it announce nothing, which leaves one announcement for the move.
    ApiKeyStore::moveRegistrations(QStringLiteral("."), QStringLiteral("Weather"), project);
    EXPECT_TRUE(ApiKeyStore::registrations(project, QStringLiteral(".")).empty());
    EXPECT_EQ(ApiKeyStore::registrations(project, QStringLiteral("Weather")),
        std::vector{keyEntry("A1", "MAPS_KEY", "Maps")});
    EXPECT_FALSE(fileBytes().contains(QStringLiteral("\".\"")));
    // Posted later, on the main thread, with the project folder.
    EXPECT_EQ(announced.count(), 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), project);
}

TEST_F(ApiKeyStoreTests, AFileThatDoesNotDecodeIsSetAsideBeforeAWrite)
{
    // Valid JSON, but key is a number where text is needed, so the file can't be decoded into
    // entries.
    const QByteArray damaged = R"({"repositories": {".": [{"id": "A1", "key": 7}]}})";
    environment.temp.writeFile(QStringLiteral("app/ZRMeta/Weather/api-keys.json"), damaged);
    EXPECT_TRUE(ApiKeyStore::registrations(project, QStringLiteral(".")).empty());
    // Neither reading nor a move writes to the damaged file; only the registration below sets it
    // aside.
    ApiKeyStore::moveRegistrations(QStringLiteral("."), QStringLiteral("Weather"), project);
    EXPECT_EQ(stateFolderEntries(), QStringList{QStringLiteral("api-keys.json")});

    registerHeld(QStringLiteral("."), keyEntry("B2", "WEATHER_KEY", "Weather"));
    const QStringList files = stateFolderEntries();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files.at(1).startsWith(QStringLiteral("api-keys.unreadable-"))) << files.at(1).toStdString();
    QFile setAside(environment.stateFolder(QStringLiteral("Weather")) + "/" + files.at(1));
    ASSERT_TRUE(setAside.open(QIODevice::ReadOnly));
    EXPECT_EQ(setAside.readAll(), damaged);
    // The new file holds just the new entry; A1 is not carried over from the damaged one.
    EXPECT_EQ(ApiKeyStore::registrations(project, QStringLiteral(".")).size(), 1u);
}

TEST_F(ApiKeyStoreTests, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder in the file's place cannot be read as a file.
    QDir().mkpath(ApiKeyStore::stateFile.path(project));
    // The inner folder shows that the blocking folder is left with its content when registering
    // throws.
    QDir().mkpath(ApiKeyStore::stateFile.path(project) + "/kept");
    EXPECT_THROW(registerHeld(QStringLiteral("."), keyEntry("A1", "MAPS_KEY", "Maps")), duzudevi::UserFacingError);
    EXPECT_TRUE(QFileInfo(ApiKeyStore::stateFile.path(project) + "/kept").isDir());
}

} // namespace
} // namespace vosk::testing
