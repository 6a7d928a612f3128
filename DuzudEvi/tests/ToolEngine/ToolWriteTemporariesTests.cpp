#include "TemporaryFolder.h"

#include "Configuration/Vidiv.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolWriteTemporaries.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The library's app folder in a temporary folder, and a folder "work" the tools write into.
class ToolWriteTemporariesTest : public ::testing::Test {
protected:
    ToolWriteTemporariesTest() { Vidiv::setAppDirectory(folder.filePath("app")); }
    ~ToolWriteTemporariesTest() override { Vidiv::resetForTesting(); }

    QString records() const { return folder.filePath("app/ToolWriteFolders"); }

    testsupport::TemporaryFolder folder;
    QString work = folder.makeFolder("work");
};

TEST_F(ToolWriteTemporariesTest, TheLaunchRemovesFromTheFoldersADeadProcessRecordedOnlyWhatItsWritesLeft)
{
    // A record no process holds, as a killed one leaves it: the folder, then another cut short.
    const QString other = folder.makeFolder("other");
    folder.writeFile("app/ToolWriteFolders/killed.folders", QFile::encodeName(work) + '\0' + QFile::encodeName(other));
    for (const char* name : {".tarnwick-write-1f2e", ".tarnwick-write-0123456789abcdef"})
        folder.writeFile(QStringLiteral("work/") + name, "killed");
    // Names that are not the tools' temporaries, and a folder and a link that are named like one.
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

} // namespace
