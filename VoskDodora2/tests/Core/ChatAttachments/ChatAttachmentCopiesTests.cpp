/*
 * Checks the private copies made of picked files: where they land, which permissions they get,
 * what is refused, and what removal may touch. The fixture redirects both HOME and the cache
 * variable into a temporary folder and opens the umask, so the tests run against real files
 * without reaching the user's own cache. importCopy puts each file into a new folder named by a
 * UUID, removeCopy takes one such folder away, and removeLeftovers clears the whole copies folder.
 * Several tests plant links on the way to check that neither copying nor removing follows them.
 */
#include "Core/ChatAttachments/ChatAttachmentCopies.h"
#include "Core/Application/PrivateCopyFolder.h"

#include "FileAttributes.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include "Foundation/UserFacingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vosk;
using testsupport::permissionBits;
using testsupport::ScopedEnvironmentVariable;
using testsupport::TemporaryFolder;

namespace {

// Every test runs with an open umask, so the modes seen are the ones the
// copies set themselves.
class OpenUmask {
public:
    // The system call returns the old mask while setting the new one, so one call both opens and
    // remembers it. The mask belongs to the whole process, which is why the destructor has to put
    // it back.
    OpenUmask() : m_previous(::umask(0)) { }
    ~OpenUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

class ChatAttachmentCopiesTest : public ::testing::Test {
protected:
    TemporaryFolder home;
    ScopedEnvironmentVariable homeVariable{"HOME", home.path().toUtf8()};
    ScopedEnvironmentVariable cacheVariable{"XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8()};
    TemporaryFolder picked;
    // Inside the fixture this name hides the system call, which needs its :: prefix there. Being
    // declared last, it leaves the temporary folders to be created under the usual mask.
    OpenUmask umask;

    QString copies() const { return home.filePath(QStringLiteral("cache/Tarnwick/ChatAttachments")); }
    // QDir::System adds pipes and broken links, which would otherwise go unlisted. A copies folder
    // that does not exist also gives an empty list.
    QStringList copyFolders() const { return QDir(copies()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); }
};

// A file that cannot be opened gives an empty array, so a missing copy fails its comparison with
// the expected text.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ChatAttachmentCopiesTest, CopiesIntoAPrivateFolderOfItsOwnUnderTheCache)
{
    const QString source = picked.writeFile(QStringLiteral("Brief.PDF"), "%PDF-1.4 brief");
    ::chmod(QFile::encodeName(source).constData(), 0644);

    const ChatAttachment::Document document = ChatAttachmentCopies::importCopy(source);

    const QFileInfo copy(document.path);
    EXPECT_EQ(copy.fileName().toStdString(), "Brief.PDF");
    // Exactly one folder lies between the copy and the shared copies folder.
    EXPECT_EQ(QFileInfo(copy.path()).path().toStdString(), copies().toStdString());
    EXPECT_FALSE(QUuid::fromString(QFileInfo(copy.path()).fileName()).isNull()) << "the folder is named by a UUID";
    EXPECT_EQ(contentsOf(document.path), QByteArray("%PDF-1.4 brief"));
    EXPECT_EQ(document.displayName.toStdString(), "Brief.PDF");
    EXPECT_EQ(document.mimeType.toStdString(), "application/pdf");
    // The source has mode 0644, so 0600 shows that the copy does not inherit it. The umask is 0
    // and takes no bits away, so the mode must have been asked for.
    EXPECT_EQ(permissionBits(document.path), mode_t(0600));
    for (const QString& folder : {home.filePath(QStringLiteral("cache/Tarnwick")), copies(), copy.path()})
        EXPECT_EQ(permissionBits(folder), mode_t(0700)) << folder.toStdString();
}

TEST_F(ChatAttachmentCopiesTest, TheCacheFolderFollowsTheEnvironment)
{
    struct Case {
        std::optional<QByteArray> cacheHome;
        QString expected;
    };
    // An unset variable and a relative path both fall back to .cache under HOME. The value
    // relative/cache is ignored, not resolved against the working folder.
    const Case cases[] = {
        {home.filePath(QStringLiteral("elsewhere")).toUtf8(), home.filePath(QStringLiteral("elsewhere/Tarnwick/ChatAttachments"))},
        {std::nullopt, home.filePath(QStringLiteral(".cache/Tarnwick/ChatAttachments"))},
        {QByteArray("relative/cache"), home.filePath(QStringLiteral(".cache/Tarnwick/ChatAttachments"))},
    };
    const QString source = picked.writeFile(QStringLiteral("notes.md"), "# notes");
    for (const Case& testCase : cases) {
        if (testCase.cacheHome)
            qputenv("XDG_CACHE_HOME", *testCase.cacheHome);
        else
            qunsetenv("XDG_CACHE_HOME");
        // The variable changes between rounds of one process, so the path has to be worked out
        // afresh and not remembered from the first call.
        EXPECT_EQ(ChatAttachmentCopies::folderPath().toStdString(), testCase.expected.toStdString());
        const ChatAttachment::Document document = ChatAttachmentCopies::importCopy(source);
        EXPECT_EQ(QFileInfo(QFileInfo(document.path).path()).path().toStdString(), testCase.expected.toStdString());
        EXPECT_EQ(document.mimeType.toStdString(), "text/plain");
    }
}

TEST_F(ChatAttachmentCopiesTest, TwoFilesOfOneNameGetTwoFolders)
{
    const QString first = picked.writeFile(QStringLiteral("one/plan.txt"), "first");
    const QString second = picked.writeFile(QStringLiteral("two/plan.txt"), "second");

    const ChatAttachment::Document a = ChatAttachmentCopies::importCopy(first);
    const ChatAttachment::Document b = ChatAttachmentCopies::importCopy(second);

    // Both files are called plan.txt, so only the separate folders keep the second copy from
    // colliding with the first.
    EXPECT_NE(QFileInfo(a.path).path(), QFileInfo(b.path).path());
    EXPECT_EQ(contentsOf(a.path), QByteArray("first"));
    EXPECT_EQ(contentsOf(b.path), QByteArray("second"));
    EXPECT_EQ(copyFolders().size(), 2);
}

TEST_F(ChatAttachmentCopiesTest, RefusesWhatIsNoRegularFileAndLeavesNothingBehind)
{
    const QString target = picked.writeFile(QStringLiteral("secret.txt"), "secret");
    struct Case {
        const char* what;
        // Runs when its case is reached, so building the table creates no files.
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"a link to a file", [&] {
             const QString link = picked.filePath(QStringLiteral("link.txt"));
             // The target is a real file, so the refusal concerns the link and not something
             // missing behind it.
             QFile::link(target, link);
             return link;
         }},
        {"a folder", [&] { return picked.makeFolder(QStringLiteral("folder.txt")); }},
        {"a pipe", [&] {
             // Opening a pipe for reading normally blocks until a writer comes, and none does
             // here, so an import that simply opened it would hang.
             const QString pipe = picked.filePath(QStringLiteral("pipe.txt"));
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             return pipe;
         }},
        {"a missing file", [&] { return picked.filePath(QStringLiteral("missing.txt")); }},
    };
    for (const Case& testCase : cases) {
        EXPECT_THROW(ChatAttachmentCopies::importCopy(testCase.make()), duzudevi::UserFacingError) << testCase.what;
        // If the import made a folder before it refused the file, that folder must be gone again.
        EXPECT_TRUE(copyFolders().isEmpty()) << testCase.what;
    }
}

TEST_F(ChatAttachmentCopiesTest, APlantedLinkOnTheWayIsNeverFollowed)
{
    const QString source = picked.writeFile(QStringLiteral("diary.txt"), "diary");
    TemporaryFolder collector;
    struct Case {
        const char* link;
        const char* existing;
    };
    // The link is planted at each of the two levels below the cache. For the second,
    // cache/Tarnwick is first made as a real folder, so that only the last step is a link.
    const Case cases[] = {{"cache/Tarnwick", ""}, {"cache/Tarnwick/ChatAttachments", "cache/Tarnwick"}};
    for (const Case& testCase : cases) {
        // Clears the round before, link included; the removal takes the link itself and not the
        // folder it points to.
        QDir(home.filePath(QStringLiteral("cache"))).removeRecursively();
        home.makeFolder(QStringLiteral("cache"));
        if (*testCase.existing)
            home.makeFolder(QString::fromUtf8(testCase.existing));
        ASSERT_TRUE(QFile::link(collector.path(), home.filePath(QString::fromUtf8(testCase.link)))) << testCase.link;

        EXPECT_THROW(ChatAttachmentCopies::importCopy(source), duzudevi::UserFacingError) << testCase.link;
        // Throwing is not enough: nothing may have been created on the far side of the link
        // either.
        EXPECT_TRUE(QDir(collector.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << testCase.link;
    }
}

TEST_F(ChatAttachmentCopiesTest, AnOpenFolderLeftBeforeIsMadePrivateAgain)
{
    // The folders exist beforehand with modes 0777 and 0755, so setting the mode only on creation
    // would leave them open.
    home.makeFolder(QStringLiteral("cache/Tarnwick/ChatAttachments"));
    ::chmod(QFile::encodeName(home.filePath(QStringLiteral("cache/Tarnwick"))).constData(), 0777);
    ::chmod(QFile::encodeName(copies()).constData(), 0755);

    ChatAttachmentCopies::importCopy(picked.writeFile(QStringLiteral("a.txt"), "a"));

    EXPECT_EQ(permissionBits(home.filePath(QStringLiteral("cache/Tarnwick"))), mode_t(0700));
    EXPECT_EQ(permissionBits(copies()), mode_t(0700));
}

TEST_F(ChatAttachmentCopiesTest, RemovingACopyTakesItsFolderAndNothingElse)
{
    const ChatAttachment::Document kept = ChatAttachmentCopies::importCopy(picked.writeFile(QStringLiteral("kept.txt"), "k"));
    const ChatAttachment::Document sent = ChatAttachmentCopies::importCopy(picked.writeFile(QStringLiteral("sent.txt"), "s"));
    const QString outside = picked.writeFile(QStringLiteral("elsewhere/own.txt"), "o");

    ChatAttachmentCopies::removeCopy(sent.path);
    ChatAttachmentCopies::removeCopy(outside);
    // The path is under the copies folder, but its parent is not named by a UUID and nothing
    // exists there. The call must return without throwing and leave the kept copy in place.
    ChatAttachmentCopies::removeCopy(copies() + QStringLiteral("/not-a-uuid/kept.txt"));

    EXPECT_FALSE(QFileInfo::exists(sent.path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(sent.path).path()));
    EXPECT_TRUE(QFileInfo::exists(kept.path));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(ChatAttachmentCopiesTest, RemovingAllLeavesWhatALinkInsidePointsTo)
{
    ChatAttachmentCopies::importCopy(picked.writeFile(QStringLiteral("left.txt"), "left"));
    const QString target = picked.writeFile(QStringLiteral("precious/keep.txt"), "keep");
    // Links to the folder holding keep.txt, so a removal that descended through links would delete
    // that file.
    ASSERT_TRUE(QFile::link(QFileInfo(target).path(), copies() + QStringLiteral("/link")));

    PrivateCopyFolder::removeLeftovers();

    EXPECT_FALSE(QFileInfo::exists(copies()));
    EXPECT_EQ(contentsOf(target), QByteArray("keep"));
}

TEST_F(ChatAttachmentCopiesTest, RemovingAllThroughALinkedFolderRemovesNothing)
{
    TemporaryFolder elsewhere;
    // Repeats the layout of the cache, so through the link planted below,
    // cache/Tarnwick/ChatAttachments leads to this real folder.
    const QString kept = elsewhere.writeFile(QStringLiteral("ChatAttachments/x/own.txt"), "own");
    home.makeFolder(QStringLiteral("cache"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), home.filePath(QStringLiteral("cache/Tarnwick"))));

    // The last folder of the path is no link here, but its parent is, so checking only the last
    // one would not protect own.txt.
    PrivateCopyFolder::removeLeftovers();

    EXPECT_EQ(contentsOf(kept), QByteArray("own"));
}
