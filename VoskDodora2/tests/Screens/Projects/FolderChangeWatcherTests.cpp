#include "Screens/Projects/FolderChangeWatcher.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <functional>
#include <memory>

namespace vosk::testing {
namespace {

// Open inotify descriptors of this process: each running watch holds one.
int openInotifyDescriptors()
{
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        std::array<char, 64> target{};
        const QByteArray link = QFile::encodeName(descriptors.filePath(name));
        const ssize_t length = ::readlink(link.constData(), target.data(), target.size() - 1);
        if (length > 0 && QByteArray(target.data(), length) == "anon_inode:inotify")
            ++count;
    }
    return count;
}

// Long enough for a scheduled call to have come: only for checking that no
// (further) call comes.
constexpr auto quietWindow = 3 * FolderChangeWatcher::debounceInterval;

class FolderChangeWatcherTests : public ::testing::Test {
protected:
    // A listing "listing" with a file and a subfolder holding a file.
    QString makeListing(const QString& name = QStringLiteral("listing")) const
    {
        temp.writeFile(name + QStringLiteral("/old.txt"), "old");
        temp.writeFile(name + QStringLiteral("/inner/deep.txt"), "deep");
        return temp.filePath(name);
    }

    // Shows a window holding a watcher on folder, as a screen beside its listing.
    FolderChangeWatcher* showWatcher(const QString& folder)
    {
        window = std::make_unique<QWidget>();
        auto* watcher = new FolderChangeWatcher(
            folder, [this] { ++calls; }, window.get());
        (new QVBoxLayout(window.get()))->addWidget(watcher);
        window->show();
        return watcher;
    }

    bool callsReach(int expected) const
    {
        return testsupport::waitUntil([&] { return calls >= expected; });
    }
    bool staysQuietAfter(int expected) const
    {
        return !testsupport::waitUntil([&] { return calls > expected; }, quietWindow);
    }
    // Lets the watcher read the events already queued, without waiting for a call.
    static void readQueuedEvents() { QCoreApplication::processEvents(); }

    testsupport::TemporaryFolder temp;
    std::unique_ptr<QWidget> window;
    int calls = 0;
    const int inotifyBefore = openInotifyDescriptors();
};

TEST_F(FolderChangeWatcherTests, EachBurstOfChangesToTheFolderGivesOneCall)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder, const QString& elsewhere)> change;
    };
    const Case cases[] = {
        {"ten files created",
            [](const QString& folder, const QString&) {
                for (int index = 0; index < 10; ++index) {
                    QFile file(QStringLiteral("%1/new-%2.txt").arg(folder).arg(index));
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    readQueuedEvents(); // each creation is read apart, as in a slow copy
                }
            }},
        {"a file removed",
            [](const QString& folder, const QString&) { ASSERT_TRUE(QFile::remove(folder + "/old.txt")); }},
        {"an entry renamed",
            [](const QString& folder, const QString&) {
                ASSERT_TRUE(QFile::rename(folder + "/old.txt", folder + "/renamed.txt"));
            }},
        {"an entry moved out",
            [](const QString& folder, const QString& elsewhere) {
                ASSERT_TRUE(QDir().rename(folder + "/inner", elsewhere + "/inner"));
            }},
        {"a subfolder made", [](const QString& folder, const QString&) { ASSERT_TRUE(QDir(folder).mkdir("made")); }},
        {"the folder deleted",
            [](const QString& folder, const QString&) { ASSERT_TRUE(QDir(folder).removeRecursively()); }},
        {"the folder renamed",
            [](const QString& folder, const QString& elsewhere) {
                ASSERT_TRUE(QDir().rename(folder, elsewhere + "/listing"));
            }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString folder = makeListing(QStringLiteral("%1/listing").arg(testCase.name));
        const QString elsewhere = temp.makeFolder(QStringLiteral("%1/elsewhere").arg(testCase.name));
        calls = 0;
        showWatcher(folder);

        testCase.change(folder, elsewhere);

        ASSERT_TRUE(callsReach(1));
        EXPECT_TRUE(staysQuietAfter(1));
    }
}

TEST_F(FolderChangeWatcherTests, ChangesInsideASubfolderOrToAFilesContentsGiveNoCall)
{
    const QString folder = makeListing();
    showWatcher(folder);

    temp.writeFile(QStringLiteral("listing/inner/deeper.txt"), "deeper");
    temp.writeFile(QStringLiteral("listing/old.txt"), "rewritten");
    ASSERT_TRUE(QFile::remove(folder + "/inner/deep.txt"));
    EXPECT_TRUE(staysQuietAfter(0));

    temp.writeFile(QStringLiteral("listing/new.txt"), "new");
    EXPECT_TRUE(callsReach(1)) << "the watch was running all along";
}

TEST_F(FolderChangeWatcherTests, ANewFolderClosesTheOldWatchAndCancelsItsScheduledCall)
{
    const QString first = makeListing(QStringLiteral("first"));
    const QString second = makeListing(QStringLiteral("second"));
    FolderChangeWatcher* watcher = showWatcher(first);
    EXPECT_EQ(openInotifyDescriptors(), inotifyBefore + 1);

    temp.writeFile(QStringLiteral("first/scheduled.txt"), "");
    readQueuedEvents();
    watcher->setFolder(second);
    EXPECT_EQ(openInotifyDescriptors(), inotifyBefore + 1) << "the first folder's descriptor was closed";
    temp.writeFile(QStringLiteral("first/after.txt"), "");
    EXPECT_TRUE(staysQuietAfter(0));

    temp.writeFile(QStringLiteral("second/new.txt"), "");
    ASSERT_TRUE(callsReach(1));
    EXPECT_TRUE(staysQuietAfter(1));
}

TEST_F(FolderChangeWatcherTests, LeavingTheScreenStopsTheWatchAndComingBackStartsIt)
{
    const QString folder = makeListing();
    showWatcher(folder);

    temp.writeFile(QStringLiteral("listing/scheduled.txt"), "");
    readQueuedEvents();
    window->hide();
    EXPECT_EQ(openInotifyDescriptors(), inotifyBefore);
    temp.writeFile(QStringLiteral("listing/while-hidden.txt"), "");
    EXPECT_TRUE(staysQuietAfter(0)) << "the scheduled call was cancelled";

    window->show();
    temp.writeFile(QStringLiteral("listing/shown-again.txt"), "");
    EXPECT_TRUE(callsReach(1));

    window.reset();
    EXPECT_EQ(openInotifyDescriptors(), inotifyBefore) << "a destroyed view holds no descriptor";
}

TEST_F(FolderChangeWatcherTests, AFolderThatCannotBeWatchedIsSilentlyNotWatchedUntilTheFolderChanges)
{
    FolderChangeWatcher* watcher = showWatcher(temp.filePath(QStringLiteral("missing")));
    EXPECT_EQ(openInotifyDescriptors(), inotifyBefore);
    temp.makeFolder(QStringLiteral("missing"));
    temp.writeFile(QStringLiteral("missing/new.txt"), "");
    EXPECT_TRUE(staysQuietAfter(0)) << "no retry follows";

    watcher->setFolder(makeListing());
    temp.writeFile(QStringLiteral("listing/new.txt"), "");
    EXPECT_TRUE(callsReach(1));
}

} // namespace
} // namespace vosk::testing
