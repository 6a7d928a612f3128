/*
 * Checks what happens to the stored install entries of a project when a repository gets a new key.
 * Each test writes raw JSON to the state file, calls moveRepository and compares the file
 * afterwards, mostly byte for byte, so that an unneeded rewrite shows up as well. A file that does
 * not decode must make the move fail and stay as it was.
 */
#include "Core/BuildMachines/DeviceInstallStore.h"

#include "Json/JsonDecodeError.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>

namespace vosk::testing {
namespace {

class DeviceInstallStoreTests : public ::testing::Test {
protected:
    // A missing file gives no value, while an empty one gives an empty array, so the two cannot be
    // confused in a comparison.
    std::optional<QByteArray> fileBytes() const
    {
        QFile file(DeviceInstallStore::stateFile.path(project));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    // Has to stay above project, which is built from it: members are initialised in the order of
    // their declaration.
    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Rover"));
};

// The members stand in no sorted order and the layout is uneven, so a rewritten file cannot look
// like the original. The app key already has an entry, which the second half of the move test
// replaces.
const QByteArray twoRepositories = R"({"repositories": {
  "app": [{"accountID": "old", "identity": "Old.xcodeproj/Old", "projectID": "p0"}],
  ".": [{"projectID": "p1", "identity": "Rover.xcodeproj/Rover", "accountID": "acc-1"},
        {"projectID": "p2", "identity": "Rover.xcodeproj/Widget", "accountID": "acc-1"}]}}
)";

TEST_F(DeviceInstallStoreTests, MovingARepositoryReplacesTheNewKeysEntriesAndWritesOnlyWhenThereWasOne)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> before;
        // None: the file is as it was (or still missing).
        std::optional<QByteArray> after;
    };
    const Case cases[] = {
        {"no file stays no file", std::nullopt, std::nullopt},
        {"no \".\" member writes nothing", QByteArray(R"({"repositories": {"app": []}})"), std::nullopt},
        {"the list moves in its order, pretty with sorted keys", twoRepositories, QByteArray(R"({
  "repositories": {
    "Rover": [
      {
        "accountID": "acc-1",
        "identity": "Rover.xcodeproj/Rover",
        "projectID": "p1"
      },
      {
        "accountID": "acc-1",
        "identity": "Rover.xcodeproj/Widget",
        "projectID": "p2"
      }
    ],
    "app": [
      {
        "accountID": "old",
        "identity": "Old.xcodeproj/Old",
        "projectID": "p0"
      }
    ]
  }
})")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Removes what the previous case left, so that a case without a file really starts without
        // one.
        QFile::remove(DeviceInstallStore::stateFile.path(project));
        if (testCase.before)
            environment.temp.writeFile("app/ZRMeta/Rover/" + DeviceInstallStore::stateFile.fileName(), *testCase.before);
        DeviceInstallStore::moveRepository(QStringLiteral("."), QStringLiteral("Rover"), project);
        // With no expected text the file must equal its earlier state. The compact JSON of the
        // second case would come out pretty-printed if it were written again.
        EXPECT_EQ(fileBytes(), testCase.after ? testCase.after : testCase.before);
    }

    // Now the target key is already in use. Its old entry p0 is replaced and not joined to the
    // others, and the key "." disappears, which leaves one repository with p1 and p2 in their
    // order.
    environment.temp.writeFile("app/ZRMeta/Rover/" + DeviceInstallStore::stateFile.fileName(), twoRepositories);
    DeviceInstallStore::moveRepository(QStringLiteral("."), QStringLiteral("app"), project);
    const std::scoped_lock held(DeviceInstallStore::stateFile.lock());
    const DeviceInstallStore::State moved = DeviceInstallStore::read(project);
    ASSERT_EQ(moved.repositories.size(), 1U);
    EXPECT_EQ(moved.repositories.at("app").at(1), (DeviceInstallEntry{"acc-1", "Rover.xcodeproj/Widget", "p2"}));
}

TEST_F(DeviceInstallStoreTests, AFileThatDoesNotDecodeFailsTheMoveAndIsKept)
{
    // In turn: no repositories member, an entry without projectID, a projectID that is a number,
    // and text that is no JSON.
    const QByteArray damaged[] = {
        "{}",
        R"({"repositories": {".": [{"accountID": "a", "identity": "i"}]}})",
        R"({"repositories": {".": [{"accountID": "a", "identity": "i", "projectID": 7}]}})",
        "not json",
    };
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.toStdString());
        environment.temp.writeFile("app/ZRMeta/Rover/" + DeviceInstallStore::stateFile.fileName(), content);
        EXPECT_THROW(DeviceInstallStore::moveRepository(QStringLiteral("."), QStringLiteral("Rover"), project),
            duzudevi::JsonDecodeError);
        // The damaged bytes must survive, since writing a fresh state over them would lose
        // whatever could still be recovered.
        EXPECT_EQ(fileBytes(), content);
    }
}

} // namespace
} // namespace vosk::testing
