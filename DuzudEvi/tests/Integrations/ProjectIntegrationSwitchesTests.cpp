/*
 * Checks how the set of switched-off integration ids is read from and written to a JSON file in a
 * project's state folder. The fixture gives each test a fresh temporary root, and its helpers put
 * raw bytes in the switches file and read the set back through offIDs. A table of file contents
 * covers parsing; the other tests cover absent and unreadable files, the lock file, and changes
 * made through set. Wherever a test calls readOff or set itself, it holds a Lock on the same state
 * folder.
 */
#include "Integrations/ProjectIntegrationSwitches.h"

#include "Storage/ProjectStateStore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::project_integration_switches_tests {
namespace {

namespace Switches = ProjectIntegrationSwitches;

class ProjectIntegrationSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on
        // paths without a root.
        ASSERT_TRUE(root.isValid());
        // The state folder is left unmade, because the tests for a missing one start from that.
        ASSERT_TRUE(QDir().mkpath(projectFolder));
    }

    QString stateFolder() const { return ProjectStateStore::stateDirectory(projectFolder, metaFolder); }

    // Replaces whatever the file held, since WriteOnly truncates. The QFile closes on return, so
    // the bytes are written out before the caller reads them. A failed ASSERT leaves only this
    // helper, and the calling test runs on, marked as failed.
    void writeSwitches(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(stateFolder()));
        QFile file(Switches::filePath(stateFolder()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QSet<QString> offIDs() const { return Switches::offIDs(projectFolder, metaFolder); }

    // Must stay declared before the two paths: members are initialised in this order, and both are
    // built from it.
    QTemporaryDir root;
    const QString projectFolder = root.filePath(QStringLiteral("projects/Orchard"));
    const QString metaFolder = root.filePath(QStringLiteral("meta"));
};

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits. An empty set in off means the file counts as switching nothing off.
struct FileCase {
    const char* name;
    QByteArray bytes;
    QSet<QString> off;
};

class SwitchesFile : public ProjectIntegrationSwitchesTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SwitchesFile, ReadsTheOffListOrNothingAtAll)
{
    writeSwitches(GetParam().bytes);
    EXPECT_EQ(offIDs(), GetParam().off);
}

// One wrong entry voids the whole list: ["i-linear", 7] gives the empty set, not i-linear alone.
// Other keys beside "off" do no harm, and a repeated id folds into one.
INSTANTIATE_TEST_SUITE_P(
    Table, SwitchesFile,
    ::testing::Values(
        FileCase{"twoOff", R"({"off": ["i-linear", "i-notion"]})", {QStringLiteral("i-linear"), QStringLiteral("i-notion")}},
        FileCase{"emptyList", R"({"off": []})", {}},
        FileCase{"otherKeysBeside", R"({"off": ["i-linear"], "later": true})", {QStringLiteral("i-linear")}},
        FileCase{"twiceTheSameID", R"({"off": ["i-linear", "i-linear"]})", {QStringLiteral("i-linear")}},
        FileCase{"noOffKey", R"({"on": ["i-linear"]})", {}},
        FileCase{"offNotAList", R"({"off": "i-linear"})", {}},
        FileCase{"anIDThatIsNoString", R"({"off": ["i-linear", 7]})", {}},
        FileCase{"aListAtTheTop", R"(["i-linear"])", {}},
        FileCase{"notJSON", "off: i-linear", {}},
        FileCase{"cutShort", R"({"off": ["i-lin)", {}},
        FileCase{"emptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectIntegrationSwitchesTest, NoProjectFolderOrNoFileMeansNothingIsOff)
{
    EXPECT_TRUE(Switches::offIDs(std::nullopt, metaFolder).isEmpty());
    EXPECT_TRUE(Switches::offIDs(QString(), metaFolder).isEmpty());
    EXPECT_TRUE(offIDs().isEmpty()) << "no state folder";
    ASSERT_TRUE(QDir().mkpath(stateFolder()));
    EXPECT_TRUE(offIDs().isEmpty()) << "a state folder without the file";
}

TEST_F(ProjectIntegrationSwitchesTest, AFileThatCannotBeReadMeansNothingIsOff)
{
    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(Switches::filePath(stateFolder())));
    EXPECT_TRUE(offIDs().isEmpty());
}

TEST_F(ProjectIntegrationSwitchesTest, ReadsUnderTheLockFileBesideTheSwitchesAndLetsItGoAfter)
{
    writeSwitches(R"({"off": ["i-linear"]})");
    {
        // The block frees this lock before offIDs and the second lock below are tried.
        const Switches::Lock lock(stateFolder());
        EXPECT_TRUE(lock.holdsFile());
        EXPECT_TRUE(QFile::exists(QDir(stateFolder()).filePath(Switches::lockFileName)));
        EXPECT_EQ(Switches::readOff(stateFolder()), QSet<QString>{QStringLiteral("i-linear")});
    }
    EXPECT_EQ(offIDs(), QSet<QString>{QStringLiteral("i-linear")});
    // Another writer finds the lock free once the read is done.
    QLockFile writer(QDir(stateFolder()).filePath(Switches::lockFileName));
    // A wait of 0 gives up at once, so this passes only if neither the Lock above nor the offIDs
    // call still holds the file. The writer then keeps it until the test ends.
    EXPECT_TRUE(writer.tryLock(0));
    // A read does not wait for a writer that keeps the lock file: the file is
    // replaced whole, so it reads as it was.
    EXPECT_EQ(offIDs(), QSet<QString>{QStringLiteral("i-linear")});
}

TEST_F(ProjectIntegrationSwitchesTest, WithoutAStateFolderTheLockHoldsNoFileAndMakesNone)
{
    {
        const Switches::Lock lock(stateFolder());
        EXPECT_FALSE(lock.holdsFile());
    }
    EXPECT_FALSE(QDir(stateFolder()).exists()) << "a read never makes the state folder";
}

TEST_F(ProjectIntegrationSwitchesTest, SwitchingKeepsOnlyKnownIDsAndDeletesAFileWithNothingOff)
{
    const QSet<QString> known{QStringLiteral("i-b"), QStringLiteral("i-a"), QStringLiteral("i-c")};
    // Each call takes and frees its own lock, so the reads and writes between calls run with none
    // held.
    const auto set = [&](Switches::Switch wanted, const QString& id) {
        const Switches::Lock lock(stateFolder());
        Switches::set(stateFolder(), known, wanted, id);
    };
    set(Switches::Switch::off, QStringLiteral("i-c"));
    set(Switches::Switch::off, QStringLiteral("i-a"));
    QFile file(Switches::filePath(stateFolder()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The ids were switched off as i-c, then i-a, but are written sorted, so the bytes do not
    // depend on the order of switching or of the set.
    EXPECT_EQ(file.readAll(), QByteArray("{\n  \"off\": [\n    \"i-a\",\n    \"i-c\"\n  ]\n}"));
    file.close();

    // i-gone is not in known, so the next set drops it: {i-gone, i-c} plus i-b leaves {i-b, i-c}.
    writeSwitches(R"({"off": ["i-gone", "i-c"]})");
    set(Switches::Switch::off, QStringLiteral("i-b"));
    EXPECT_EQ(offIDs(), (QSet<QString>{QStringLiteral("i-b"), QStringLiteral("i-c")})) << "an id no longer stored goes";

    set(Switches::Switch::on, QStringLiteral("i-b"));
    set(Switches::Switch::on, QStringLiteral("i-c"));
    EXPECT_FALSE(QFile::exists(Switches::filePath(stateFolder()))) << "nothing off: no file";
    set(Switches::Switch::on, QStringLiteral("i-c"));
    EXPECT_FALSE(QFile::exists(Switches::filePath(stateFolder())));
}

TEST_F(ProjectIntegrationSwitchesTest, SwitchingOverADamagedFileStartsFromNothingOff)
{
    // The text names i-a but is not JSON, so nothing of it is carried over and only i-b ends up
    // off.
    writeSwitches("off: i-a");
    {
        const Switches::Lock lock(stateFolder());
        Switches::set(stateFolder(), {QStringLiteral("i-a"), QStringLiteral("i-b")}, Switches::Switch::off, QStringLiteral("i-b"));
    }
    EXPECT_EQ(offIDs(), QSet<QString>{QStringLiteral("i-b")});
}

} // namespace
} // namespace duzudevi::project_integration_switches_tests
