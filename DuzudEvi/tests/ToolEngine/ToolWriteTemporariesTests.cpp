#include "FolderEntries.h"
#include "TemporaryFolder.h"

#include "Configuration/Vidiv.h"
#include "Storage/RecordedTemporary.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolWriteTemporaries.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

using testsupport::entriesOf;

// The library's app folder in a temporary folder, and a folder "work" the tools write into.
class ToolWriteTemporariesTest : public ::testing::Test {
protected:
    ToolWriteTemporariesTest() { Vidiv::setAppDirectory(folder.filePath("app")); }
    ~ToolWriteTemporariesTest() override { Vidiv::resetForTesting(); }

    QString records() const { return folder.filePath("app/ToolWriteFolders"); }

    // One entry as a process writes it before making the temporary, for the folder as it is now.
    QByteArray entry(const QString& inFolder, const QByteArray& name) const
    {
        const std::optional<FolderIdentity> identity = FolderIdentity::ofPath(inFolder, FolderIdentity::Links::follow);
        EXPECT_TRUE(identity);
        return RecordedTemporary{inFolder, identity.value_or(FolderIdentity{}), name}.encoded() + '\0';
    }

    // A record no process holds, as a killed one leaves it.
    void writeDeadRecord(const QByteArray& entries) const { folder.writeFile("app/ToolWriteFolders/killed.folders", entries); }

    testsupport::TemporaryFolder folder;
    QString work = folder.makeFolder("work");
};

TEST_F(ToolWriteTemporariesTest, TheLaunchRemovesFromTheFoldersADeadProcessRecordedOnlyWhatItsWritesLeft)
{
    const QString other = folder.makeFolder("other");
    QByteArray entries;
    for (const char* name : {".tarnwick-write-1f2e", ".tarnwick-write-0123456789abcdef"})
        entries += entry(work, name);
    // Names the tools never give, even where a damaged record names them, and a
    // folder and a link that are named like a temporary.
    for (const char* name : {"kept.txt", ".tarnwick-write-", ".tarnwick-write-1F2E", ".tarnwick-write-0123456789abcdef0",
             ".tarnwick-write-ab", ".tarnwick-write-cd"})
        entries += entry(work, name);
    // Then one cut short by the kill.
    entries += entry(other, ".tarnwick-write-99").chopped(1);
    writeDeadRecord(entries);
    for (const char* name : {".tarnwick-write-1f2e", ".tarnwick-write-0123456789abcdef"})
        folder.writeFile(QStringLiteral("work/") + name, "killed");
    for (const char* name : {"kept.txt", ".tarnwick-write-", ".tarnwick-write-1F2E", ".tarnwick-write-0123456789abcdef0"})
        folder.writeFile(QStringLiteral("work/") + name, "kept");
    folder.makeFolder("work/.tarnwick-write-ab");
    ASSERT_TRUE(QFile::link(folder.filePath("work/kept.txt"), folder.filePath("work/.tarnwick-write-cd")));
    folder.writeFile("other/.tarnwick-write-99", "not recorded whole");

    ToolWriteTemporaries::removeLeftovers();

    EXPECT_EQ(entriesOf(work), (QStringList{".tarnwick-write-", ".tarnwick-write-0123456789abcdef0", ".tarnwick-write-1F2E",
                                            ".tarnwick-write-ab", ".tarnwick-write-cd", "kept.txt"}));
    EXPECT_EQ(entriesOf(other), QStringList{".tarnwick-write-99"});
    EXPECT_EQ(entriesOf(records()), QStringList());
}

// A record an earlier version left holds no birth times: its folders are still told by device and inode.
TEST_F(ToolWriteTemporariesTest, ARecordOfAnEarlierVersionIsStillCleared)
{
    const std::optional<FolderIdentity> identity = FolderIdentity::ofPath(work, FolderIdentity::Links::follow);
    ASSERT_TRUE(identity);
    writeDeadRecord(QByteArray::number(identity->device) + ':' + QByteArray::number(identity->inode)
        + ":.tarnwick-write-1f2e:" + QFile::encodeName(work) + '\0');
    folder.writeFile("work/.tarnwick-write-1f2e", "killed");

    ToolWriteTemporaries::removeLeftovers();

    EXPECT_EQ(entriesOf(work), QStringList());
    EXPECT_EQ(entriesOf(records()), QStringList());
}

TEST_F(ToolWriteTemporariesTest, ANameTheRecordDoesNotHoldStaysThoughItLooksLikeATemporary)
{
    writeDeadRecord(entry(work, ".tarnwick-write-1f2e"));
    folder.writeFile("work/.tarnwick-write-1f2e", "killed");
    folder.writeFile("work/.tarnwick-write-abc", "the person's own");

    ToolWriteTemporaries::removeLeftovers();

    EXPECT_EQ(entriesOf(work), QStringList{".tarnwick-write-abc"});
}

// What stands at a recorded folder's path at the launch, made by the person after the kill.
struct ReplacedFolderCase {
    const char* what;
    void (*replace)(const testsupport::TemporaryFolder& folder);
};

TEST_F(ToolWriteTemporariesTest, ARecordedFolderThatIsAnotherOneNowIsLeftAloneWhileTheOthersAreCleared)
{
    const ReplacedFolderCase cases[] = {
        // The old one kept aside, so that the system cannot hand its inode to the new one.
        {"a folder made anew at the path",
            [](const testsupport::TemporaryFolder& folder) {
                ASSERT_TRUE(QDir().rename(folder.filePath("work"), folder.filePath("old")));
                folder.makeFolder("work");
            }},
        // The system may hand the removed folder's inode to the new one: its birth time tells them apart.
        {"a folder removed and made again at the path",
            [](const testsupport::TemporaryFolder& folder) {
                ASSERT_TRUE(QDir().rmdir(folder.filePath("work")));
                folder.makeFolder("work");
            }},
        {"a link to where the folder moved",
            [](const testsupport::TemporaryFolder& folder) {
                ASSERT_TRUE(QDir().rename(folder.filePath("work"), folder.filePath("moved")));
                ASSERT_TRUE(QFile::link(folder.filePath("moved"), folder.filePath("work")));
            }},
    };
    for (const ReplacedFolderCase& replaced : cases) {
        SCOPED_TRACE(replaced.what);
        testsupport::TemporaryFolder cleanFolder;
        const QString other = cleanFolder.makeFolder("other");
        const QString recorded = cleanFolder.makeFolder("work");
        writeDeadRecord(entry(recorded, ".tarnwick-write-1f2e") + entry(other, ".tarnwick-write-2e3f"));
        cleanFolder.writeFile("other/.tarnwick-write-2e3f", "killed");
        replaced.replace(cleanFolder);
        cleanFolder.writeFile("work/.tarnwick-write-1f2e", "the person's own");

        ToolWriteTemporaries::removeLeftovers();

        EXPECT_EQ(cleanFolder.readFile("work/.tarnwick-write-1f2e"), "the person's own");
        EXPECT_EQ(entriesOf(other), QStringList());
        EXPECT_EQ(entriesOf(records()), QStringList()) << "the record is done with";
    }
}

TEST_F(ToolWriteTemporariesTest, ALiveProcessKeepsItsRecordAndTheTemporariesInItsFolders)
{
    ASSERT_EQ(ToolFileWrites::createExclusively(work + "/a.txt", "a"), std::nullopt);
    ASSERT_EQ(entriesOf(records()).size(), 1);
    // As if this process were writing it now.
    folder.writeFile("work/.tarnwick-write-77", "being written");

    ToolWriteTemporaries::removeLeftovers();

    EXPECT_EQ(entriesOf(work), (QStringList{".tarnwick-write-77", "a.txt"}));
    EXPECT_EQ(entriesOf(records()).size(), 1);
}

TEST_F(ToolWriteTemporariesTest, AWriteRecordsTheTemporaryItMakesWithItsFolder)
{
    ASSERT_EQ(ToolFileWrites::createExclusively(work + "/a.txt", "a"), std::nullopt);
    ASSERT_EQ(ToolFileWrites::replaceContents(work + "/a.txt", "b"), std::nullopt);

    const QStringList recordNames = entriesOf(records());
    ASSERT_EQ(recordNames.size(), 1);
    const QList<QByteArray> entries = folder.readFile("app/ToolWriteFolders/" + recordNames.first()).split('\0');
    ASSERT_EQ(entries.size(), 3) << "two entries, each ended";
    for (const QByteArray& written : entries.first(2)) {
        const std::optional<RecordedTemporary> temporary = RecordedTemporary::decoded(written);
        ASSERT_TRUE(temporary) << written.toStdString();
        EXPECT_EQ(temporary->encoded() + '\0', entry(work, temporary->name));
    }
}

} // namespace
