#include "TemporaryFolder.h"

#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

using namespace duzudevi;

namespace {

// Renames that fail the way file systems without RENAME_NOREPLACE do, and one
// that fails for a reason no fallback can help with.
int renameWithoutTheFlag(const char*, const char*)
{
    errno = EINVAL;
    return -1;
}

int renameWithoutTheCall(const char*, const char*)
{
    errno = ENOSYS;
    return -1;
}

// EXDEV means that source and target lie on different file systems.
int renameAcrossFileSystems(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}

// The errno of the move's failure, or 0 when it succeeded.
int moveFailure(const FileMover& mover, const QString& source, const QString& target)
{
    // Only FileSystemError is turned into a number; any other exception leaves the helper and
    // fails the test.
    try {
        mover.moveWithoutReplacing(source, target);
        return 0;
    } catch (const FileSystemError& error) {
        return error.errorNumber();
    }
}

} // namespace

TEST(FileMover, MovesWithoutReplacingWithOrWithoutRenameSupport)
{
    const struct {
        const char* name;
        FileMover::NoReplaceRename rename;
    } renames[] = {
        {"renameat2", &FileMover::renameWithoutReplacing},
        {"no RENAME_NOREPLACE (EINVAL)", &renameWithoutTheFlag},
        {"no renameat2 (ENOSYS)", &renameWithoutTheCall},
    };
    // The same expectations hold for all three, so a caller can't tell the fallback from the real
    // call.
    for (const auto& rename : renames) {
        SCOPED_TRACE(rename.name);
        const FileMover mover(rename.rename);
        // A new folder for each round, because the successful moves at the end use up the sources.
        testsupport::TemporaryFolder folder;
        const QString file = folder.writeFile("state.json", "state");
        const QString taken = folder.writeFile("taken.json", "taken");
        const QString tree = folder.makeFolder("tree");
        folder.writeFile("tree/inner/leaf.txt", "leaf");
        const QString emptyFolder = folder.makeFolder("empty");

        // Taken targets: a plain rename would replace the file and the empty folder.
        EXPECT_EQ(moveFailure(mover, file, taken), EEXIST);
        EXPECT_EQ(moveFailure(mover, tree, emptyFolder), EEXIST);
        EXPECT_EQ(moveFailure(mover, tree, taken), EEXIST);
        // A missing source must be reported as such and must leave nothing at the target, which is
        // checked below.
        EXPECT_EQ(moveFailure(mover, folder.filePath("missing"), folder.filePath("anywhere")), ENOENT);
        // The refused moves must leave both sides as they were; the successful moves below also
        // need these sources intact.
        EXPECT_EQ(folder.readFile("state.json"), "state");
        EXPECT_EQ(folder.readFile("taken.json"), "taken");
        EXPECT_EQ(folder.readFile("tree/inner/leaf.txt"), "leaf");
        EXPECT_TRUE(QFileInfo(emptyFolder).isDir());
        EXPECT_FALSE(folder.exists("anywhere"));

        // Free targets.
        EXPECT_EQ(moveFailure(mover, file, folder.filePath("moved.json")), 0);
        EXPECT_EQ(moveFailure(mover, tree, folder.filePath("movedTree")), 0);
        EXPECT_FALSE(folder.exists("state.json"));
        EXPECT_EQ(folder.readFile("moved.json"), "state");
        EXPECT_FALSE(folder.exists("tree"));
        EXPECT_EQ(folder.readFile("movedTree/inner/leaf.txt"), "leaf");
    }
}

TEST(FileMover, OtherRenameFailuresAreReportedWithoutAFallback)
{
    testsupport::TemporaryFolder folder;
    const QString file = folder.writeFile("state.json", "state");
    // The error number arrives unchanged, and the source stays in place with no partial target
    // beside it.
    EXPECT_EQ(moveFailure(FileMover(&renameAcrossFileSystems), file, folder.filePath("moved.json")), EXDEV);
    EXPECT_EQ(folder.readFile("state.json"), "state");
    EXPECT_FALSE(folder.exists("moved.json"));
}
