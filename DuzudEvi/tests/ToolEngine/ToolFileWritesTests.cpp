/*
 * Exercises ToolFileWrites against real files in a temporary folder. The writing calls return an
 * optional string: no value means the write was done, and a string is the exact refusal or system
 * error expected. Tests set up files, modes and links through the fixture's folder, make the call,
 * and then read the disk again, because a correct return value alone would not show a lost mode
 * bit, a link turned into a file or a stray temporary file. The tests of actingPath cover the
 * other half of a write: a path is first turned into the one to act on, and the writing call must
 * still refuse it if a folder on the way has since become a link.
 */
#include "FileAttributes.h"
#include "FileSizeLimit.h"
#include "FolderEntries.h"
#include "TemporaryFolder.h"

#include "ToolEngine/ToolFileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace duzudevi;

using testsupport::permissionBits;

namespace {

using testsupport::entriesOf;

// Uses chmod because it sets the bits exactly, whereas the mode given when a file is created is
// narrowed by the umask. ASSERT_EQ returns from this helper only, so after a failed chmod the
// calling test is marked as failed but still runs on.
void setPermissionBits(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// POSIX offers no plain read of the umask: setting a new one returns the old. The mask is
// therefore set to 0 and put back at once. It belongs to the whole process, so a file created by
// another thread between the two calls would get wider permissions than usual.
mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// GoogleTest builds a new fixture object for each test, so each one has a TemporaryFolder of its
// own. The comparisons of the whole entry list depend on that: nothing but what the test made may
// be in there.
class ToolFileWritesTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder folder;
};

} // namespace

TEST_F(ToolFileWritesTest, AReplacedFileKeepsItsPermissionBits)
{
    // Under a umask of 022 a newly created 0644 file would match none of these modes, so a
    // replacement that forgot to copy the old bits would fail in each round: 0755 would lose its
    // execute bits, while 0600 and 0640 would be opened to more readers.
    for (const mode_t mode : {mode_t(0755), mode_t(0600), mode_t(0640)}) {
        // The mode is traced as a decimal number: 0755 shows as 493, 0600 as 384 and 0640 as 416.
        SCOPED_TRACE(mode);
        const QString script = folder.writeFile(QStringLiteral("build.sh"), "#!/bin/sh\necho old\n");
        setPermissionBits(script, mode);
        EXPECT_EQ(ToolFileWrites::replaceContents(script, "#!/bin/sh\necho new\n"), std::nullopt);
        EXPECT_EQ(folder.readFile(QStringLiteral("build.sh")), "#!/bin/sh\necho new\n");
        EXPECT_EQ(permissionBits(script), mode);
    }
    // Checked after the three replacements, so an extra file left beside the script by any one of
    // them shows up here.
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("build.sh")});
}

TEST_F(ToolFileWritesTest, AReplacedFileKeepsItsOwnerWhereTheSystemAllows)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give a file another owner";
    const QString path = folder.writeFile(QStringLiteral("owned.txt"), "old");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4321), 0);
    // Set after the chown, not before, because changing the owner of an executable file can clear
    // its set-group-ID bit. The leading 2 in 02755 is that bit, and a replacement that restores
    // the mode first and the owner second could lose it in the same way.
    setPermissionBits(path, 02755);
    EXPECT_EQ(ToolFileWrites::replaceContents(path, "new"), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4321u);
    // The mask 07777 drops the file type from st_mode but keeps the set-ID and sticky bits along
    // with the nine permission bits. A mask of 0777 would reduce 02755 to 0755 and hide a lost
    // set-group-ID bit.
    EXPECT_EQ(info.st_mode & 07777, 02755u);
}

TEST_F(ToolFileWritesTest, AWriteThroughASymbolicLinkKeepsTheLink)
{
    const QString target = folder.writeFile(QStringLiteral("real/notes.txt"), "old");
    setPermissionBits(target, 0755);
    const QString link = folder.filePath(QStringLiteral("notes.txt"));
    // The link text is relative, so it is resolved from the folder that holds the link and not
    // from the working directory of the process.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/notes.txt"), link));
    EXPECT_EQ(ToolFileWrites::replaceContents(link, "new"), std::nullopt);
    // Renaming a new file over the path as given would replace the link itself: notes.txt would
    // become a regular file and real/notes.txt would still say "old". This check and the next one
    // catch the two halves of that mistake.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.readFile(QStringLiteral("real/notes.txt")), "new");
    EXPECT_EQ(permissionBits(target), 0755u);
}

// The optional third argument of replaceContents is a check that gets the path about to be
// written. A string it returns stops the write and comes back as the result; no value lets the
// write go on. The same link is tried with both answers, so the outcome depends on the check
// alone.
TEST_F(ToolFileWritesTest, TheCallerDecidesWhetherALinkMayBeFollowed)
{
    const QString target = folder.writeFile(QStringLiteral("outside/secret.txt"), "kept");
    const QString link = folder.filePath(QStringLiteral("inside/secret.txt"));
    folder.makeFolder(QStringLiteral("inside"));
    ASSERT_TRUE(QFile::link(target, link));
    QString checked;
    const auto refuseOutside = [&checked](const QString& resolved) -> std::optional<QString> {
        checked = resolved;
        return QStringLiteral("That link leads out of reach");
    };
    EXPECT_EQ(ToolFileWrites::replaceContents(link, "changed", refuseOutside), QStringLiteral("That link leads out of reach"));
    // The check must be given the file the link leads to. Given the link's own path, a caller
    // would see something under "inside" and could not tell that the bytes land in "outside".
    EXPECT_EQ(checked, target);
    EXPECT_EQ(folder.readFile(QStringLiteral("outside/secret.txt")), "kept");
    const auto allowAll = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    EXPECT_EQ(ToolFileWrites::replaceContents(link, "changed", allowAll), std::nullopt);
    EXPECT_EQ(folder.readFile(QStringLiteral("outside/secret.txt")), "changed");
}

TEST_F(ToolFileWritesTest, TheCheckSeesTheFileThatIsReplaced)
{
    const QString path = folder.writeFile(QStringLiteral("notes.txt"), "kept");
    // A list and not a single string, so that a second call of the check would show as a second
    // entry.
    QStringList checked;
    const auto refuse = [&checked](const QString& written) -> std::optional<QString> {
        checked.append(written);
        return QStringLiteral("Not that file");
    };
    EXPECT_EQ(ToolFileWrites::replaceContents(path, "changed", refuse), QStringLiteral("Not that file"));
    EXPECT_EQ(checked, QStringList{path}) << "a file that is no link is checked as itself, once";
    EXPECT_EQ(folder.readFile(QStringLiteral("notes.txt")), "kept");
    // A refusal must leave as little behind as a success, so the folder is compared as a whole
    // here too.
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("notes.txt")});
}

TEST_F(ToolFileWritesTest, ReplacingRefusesWhatIsNoRegularFile)
{
    folder.makeFolder(QStringLiteral("docs"));
    // Nothing is ever created at "gone", so the link dangles. Replacing needs a file that exists,
    // and a dangling link is expected to give the same error as a missing file.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("dangling"))));
    EXPECT_EQ(ToolFileWrites::replaceContents(folder.filePath(QStringLiteral("docs")), "x"),
              folder.filePath(QStringLiteral("docs")) + QStringLiteral(" is not a regular file"));
    EXPECT_EQ(ToolFileWrites::replaceContents(folder.filePath(QStringLiteral("missing.txt")), "x"),
              QStringLiteral("No such file or directory"));
    EXPECT_EQ(ToolFileWrites::replaceContents(folder.filePath(QStringLiteral("dangling")), "x"),
              QStringLiteral("No such file or directory"));
    // Had the write gone through the dangling link, "gone" would be listed as well. The extra
    // parentheses are needed because the preprocessor would otherwise split the macro's arguments
    // at the comma inside the braces.
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("dangling"), QStringLiteral("docs")}));
}

TEST_F(ToolFileWritesTest, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const QString path = folder.writeFile(QStringLiteral("data.txt"), "old contents");
    {
        // The limit applies to this block only, so the checks below run without it. The new text
        // has 24 bytes and cannot fit into four. The old text is longer than four bytes too, so a
        // replacement that wrote over the file in place would leave a visibly shortened or mixed
        // file.
        const testsupport::FileSizeLimit limit(4);
        const std::optional<QString> failure = ToolFileWrites::replaceContents(path, "far more than four bytes");
        // Has to be an ASSERT, since the next line dereferences the optional and that is undefined
        // when it is empty.
        ASSERT_TRUE(failure);
        EXPECT_EQ(*failure, QStringLiteral("File too large"));
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("data.txt")), "old contents");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("data.txt")});
}

TEST_F(ToolFileWritesTest, ANewFileIsNeverExecutable)
{
    const QString path = folder.filePath(QStringLiteral("new.txt"));
    EXPECT_EQ(ToolFileWrites::createExclusively(path, "hello"), std::nullopt);
    EXPECT_EQ(folder.readFile(QStringLiteral("new.txt")), "hello");
    // The expected mode follows the umask of whoever runs the tests: 022 gives 0644 and 077 gives
    // 0600. No mask can add an execute bit to 0644.
    EXPECT_EQ(permissionBits(path), 0644u & ~currentUmask());
    EXPECT_EQ(ToolFileWrites::createExclusively(folder.filePath(QStringLiteral("empty.txt")), QByteArray()), std::nullopt);
    EXPECT_EQ(folder.readFile(QStringLiteral("empty.txt")), QByteArray());
}

TEST_F(ToolFileWritesTest, ExclusiveCreationRefusesAnythingAlreadyThere)
{
    folder.writeFile(QStringLiteral("file.txt"), "kept");
    folder.makeFolder(QStringLiteral("folder"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("dangling"))));
    // The dangling link is the hard case. An existence test that follows links reports nothing
    // there, and a plain create would then make the file "gone" at the far end. The check on
    // "gone" below covers that.
    for (const char* name : {"file.txt", "folder", "dangling"}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QString::fromUtf8(name));
        EXPECT_EQ(ToolFileWrites::createExclusively(path, "new"), QStringLiteral("Something already exists at ") + path);
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("file.txt")), "kept");
    EXPECT_FALSE(folder.exists(QStringLiteral("gone")));
    EXPECT_EQ(entriesOf(folder.path()),
              (QStringList{QStringLiteral("dangling"), QStringLiteral("file.txt"), QStringLiteral("folder")}));
}

TEST_F(ToolFileWritesTest, AFailedCreationLeavesNothingBehind)
{
    folder.writeFile(QStringLiteral("plain.txt"), "a file, not a folder");
    EXPECT_EQ(ToolFileWrites::createExclusively(folder.filePath(QStringLiteral("plain.txt/new.txt")), "x"),
              QStringLiteral("Not a directory"));
    // The parent folder is missing here, and createExclusively is expected to report that instead
    // of making the folder, which is the work of makeFolders.
    EXPECT_EQ(ToolFileWrites::createExclusively(folder.filePath(QStringLiteral("absent/new.txt")), "x"),
              QStringLiteral("No such file or directory"));
    {
        // This failure comes while the contents are written, when the name may already exist on
        // disk. The final listing therefore shows whether a partly written big.txt was removed
        // again.
        const testsupport::FileSizeLimit limit(4);
        EXPECT_EQ(ToolFileWrites::createExclusively(folder.filePath(QStringLiteral("big.txt")), "more than four bytes"),
                  QStringLiteral("File too large"));
    }
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("plain.txt")});
}

TEST_F(ToolFileWritesTest, MissingFoldersAreMadeOnTheWay)
{
    const QString deep = folder.filePath(QStringLiteral("one/two/three"));
    EXPECT_EQ(ToolFileWrites::makeFolders(deep), std::nullopt);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // Folders that are already there count as success, so a caller can ask for them before each
    // write without looking first.
    EXPECT_EQ(ToolFileWrites::makeFolders(deep), std::nullopt);
    folder.writeFile(QStringLiteral("one/file"), "x");
    EXPECT_EQ(ToolFileWrites::makeFolders(folder.filePath(QStringLiteral("one/file/four"))), QStringLiteral("Not a directory"));
}

// The tool checks the path, then a link is swapped in before it acts.
TEST_F(ToolFileWritesTest, AFolderSwappedForALinkAfterTheCheckIsRefused)
{
    const QString outside = folder.makeFolder(QStringLiteral("outside"));
    folder.writeFile(QStringLiteral("outside/existing.txt"), "outside");
    folder.writeFile(QStringLiteral("project/sub/existing.txt"), "inside");
    // Both paths are resolved while project/sub is still a real folder. They are plain strings
    // from then on and know nothing of the swap below, so only the writing calls themselves can
    // notice it.
    const std::optional<QString> created = ToolFileWrites::actingPath(folder.filePath(QStringLiteral("project/sub/new.txt")));
    const std::optional<QString> replaced = ToolFileWrites::actingPath(folder.filePath(QStringLiteral("project/sub/existing.txt")));
    const QString deeper = folder.filePath(QStringLiteral("project/sub/deeper"));
    ASSERT_TRUE(created && replaced);

    // Renaming frees the name "sub" for the link. The outside folder holds an existing.txt of its
    // own and no new.txt, so both the replacement and the creation would succeed there if the link
    // were followed.
    ASSERT_TRUE(QDir().rename(folder.filePath(QStringLiteral("project/sub")), folder.filePath(QStringLiteral("project/moved"))));
    ASSERT_TRUE(QFile::link(outside, folder.filePath(QStringLiteral("project/sub"))));

    // For the two file calls the sentence names the folder that holds the file; for makeFolders
    // further down it names the whole path that was asked for.
    const QString refusal = QStringLiteral("The way to ") + folder.filePath(QStringLiteral("project/sub"))
        + QStringLiteral(" goes through a symbolic link, so nothing was written there");
    EXPECT_EQ(ToolFileWrites::createExclusively(*created, "x"), refusal);
    EXPECT_EQ(ToolFileWrites::replaceContents(*replaced, "x"), refusal);
    EXPECT_EQ(ToolFileWrites::makeFolders(deeper), QStringLiteral("The way to ") + deeper
                                                       + QStringLiteral(" goes through a symbolic link, so nothing was written there"));
    EXPECT_EQ(entriesOf(outside), QStringList{QStringLiteral("existing.txt")});
    EXPECT_EQ(folder.readFile(QStringLiteral("outside/existing.txt")), "outside");
}

TEST_F(ToolFileWritesTest, TheActingPathResolvesTheFolderButKeepsTheFinalName)
{
    folder.makeFolder(QStringLiteral("real"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("alias"))));
    // A link whose own name is the last part of the path. The folder part "alias" is resolved to
    // "real" but "self" must stay, so the answer is real/self and not real. Otherwise the caller
    // would act on what the link leads to, not on the link it named.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("real/self"))));
    EXPECT_EQ(ToolFileWrites::actingPath(folder.filePath(QStringLiteral("alias/a.txt"))), folder.filePath(QStringLiteral("real/a.txt")));
    EXPECT_EQ(ToolFileWrites::actingPath(folder.filePath(QStringLiteral("alias/self"))), folder.filePath(QStringLiteral("real/self")));
    // Folders that do not exist yet cannot be resolved and are kept as written, so a path can be
    // worked out before its folders are made.
    EXPECT_EQ(ToolFileWrites::actingPath(folder.filePath(QStringLiteral("new/deeper/a.txt"))),
              folder.filePath(QStringLiteral("new/deeper/a.txt")));
    EXPECT_EQ(ToolFileWrites::actingPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(ToolFileWrites::actingPath(QStringLiteral("relative/a.txt")), std::nullopt);
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("dangling"))));
    // Unlike a missing folder, a dangling link on the way gives no path at all.
    EXPECT_EQ(ToolFileWrites::actingPath(folder.filePath(QStringLiteral("dangling/a.txt"))), std::nullopt);
}
