/*
 * Follows the private copy that a picked photo gets during an import: where it lies, who may read
 * it and when it goes. The fixture points TMPDIR and XDG_CACHE_HOME at folders of its own, so the
 * tests can search both for the photo's bytes. The ordinary end of the copy is checked in this
 * process; the crash is played by starting this same test program as a child that kills itself,
 * after which removeLeftovers has to clear the cache.
 */
#include "Core/Application/PrivateCopyFolder.h"
#include "Core/FolderAdditions/FolderAdditionFiles.h"

#include "Support/PrivateCopyModes.h"

#include "ScopedEnvironmentVariable.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

using vosk::FolderAdditionFiles::PickedPhoto;
using vosk::testing::listed;
using vosk::testing::modesBelow;
using vosk::testing::notPrivateBelow;
using vosk::testing::ScopedUmask;

namespace {

// Both switch and argument: the parent puts the photo's path here, and without it the child test
// skips itself.
const char* photoVariable = "TARNWICK_TEST_PICKED_PHOTO";
const QByteArray photoBytes = "\xFF\xD8\xFF a private photo";

// A photo only its owner may read, the system's temporary folder and the
// user's cache, each a folder of the test's own, and the usual umask.
class PickedPhotoTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the photo already exists when its mode
    // is narrowed.
    PickedPhotoTest()
    {
        ::chmod(QFile::encodeName(photo).constData(), 0600);
    }

    // Every file below the folder that holds the photo's bytes.
    QStringList copiesOfThePhoto(const QString& folder) const
    {
        QStringList copies;
        for (const QString& item : modesBelow(folder)) {
            // An item starts with the path relative to the folder, then a space, as in "Tarnwick
            // folder 700". The first word is taken, so paths below must hold no space. Folders
            // among the items fail to open and drop out.
            const QString path = folder + u'/' + item.section(u' ', 0, 0);
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll() == photoBytes)
                copies.append(path);
        }
        return copies;
    }

    // The order of these members matters: the photo and both folders are made inside root, and the
    // variables take their values from those folders.
    testsupport::TemporaryFolder root;
    const QString photo = root.writeFile(QStringLiteral("Pictures/beach.jpg"), photoBytes);
    const QString temporary = root.makeFolder(QStringLiteral("tmp"));
    const QString cache = root.makeFolder(QStringLiteral("cache"));
    testsupport::ScopedEnvironmentVariable temporaryVariable{"TMPDIR", temporary.toUtf8()};
    testsupport::ScopedEnvironmentVariable cacheVariable{"XDG_CACHE_HOME", cache.toUtf8()};
    // Under 022 a new file may by default be read by everyone, so a copy is private only if the
    // code asks for it.
    ScopedUmask umask{022};
};

} // namespace

TEST_F(PickedPhotoTest, TheCopyIsThisUsersAloneOutsideTheSharedTemporaryFolderAndGoesWithTheValue)
{
    {
        // The enclosing braces end the life of this value, so the check after them sees what its
        // destructor leaves behind.
        const PickedPhoto picked = PickedPhoto::receive(photo);
        EXPECT_EQ(listed(copiesOfThePhoto(cache)), picked.url().toStdString());
        EXPECT_EQ(QFileInfo(picked.url()).fileName(), QStringLiteral("beach.jpg"));
        EXPECT_TRUE(notPrivateBelow(cache).isEmpty()) << notPrivateBelow(cache).join(", ").toStdString();
        EXPECT_EQ(listed(copiesOfThePhoto(temporary)), "");
    }
    EXPECT_EQ(listed(copiesOfThePhoto(cache)), "");
}

// Runs only as the child of the test below: receives the photo and is
// killed while the copy is there, as a crash in the middle of the import.
TEST(PickedPhotoAfterAKill, ChildReceivesThePhotoAndIsKilled)
{
    const QString source = qEnvironmentVariable(photoVariable);
    if (source.isEmpty())
        GTEST_SKIP() << "runs only as the child of TheNextLaunchRemovesWhatAKilledImportLeft";
    ::umask(022);
    // SIGKILL runs no destructors, so the copy held by this variable stays on disk.
    const PickedPhoto picked = PickedPhoto::receive(source);
    std::raise(SIGKILL);
}

TEST_F(PickedPhotoTest, TheNextLaunchRemovesWhatAKilledImportLeft)
{
    // Taken from this process, so the child also gets the redirected folders.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(photoVariable), photo);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PickedPhotoAfterAKill.ChildReceivesThePhotoAndIsKilled")});
    ASSERT_TRUE(child.waitForFinished(testsupport::hangLimitInMilliseconds));
    // A child that skipped its test or matched none exits normally and is caught here.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed in the middle of the import";

    EXPECT_EQ(listed(copiesOfThePhoto(temporary)), "") << "nothing in the shared temporary folder";
    EXPECT_EQ(copiesOfThePhoto(cache).size(), 1) << "the kill left the copy";
    EXPECT_TRUE(notPrivateBelow(cache).isEmpty()) << notPrivateBelow(cache).join(", ").toStdString();

    vosk::PrivateCopyFolder::removeLeftovers();

    EXPECT_EQ(listed(copiesOfThePhoto(cache)), "");
    // The emptied folder itself stays, still open to its owner alone.
    EXPECT_EQ(listed(modesBelow(cache)), "Tarnwick folder 700");
}
