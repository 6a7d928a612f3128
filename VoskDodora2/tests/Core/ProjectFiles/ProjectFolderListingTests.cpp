/*
 * Checks how a ProjectFolderListing loads one folder in the background: which entries it shows,
 * what it signals, and what happens when answers come late, fail or find the listing gone. A test
 * calls reload, waits for the answer and compares names and signal counts. GatedLister reads the
 * folder for real but can hold one numbered call at a gate, so a test can change the disk, reload
 * again or destroy the listing at a known point. Its state is shared between the test and the
 * worker.
 */
#include "Core/ProjectFiles/ProjectFolderListing.h"

#include "Core/ProjectFiles/FolderEntries.h"
#include "Foundation/Paths.h"
#include "RunTask.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "WorkGate.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_folder_listing_tests {
namespace {

using namespace std::chrono_literals;

QStringList namesOf(const ProjectFolderListing& listing)
{
    QStringList names;
    for (const ProjectFileSystemItem& item : listing.items())
        names.append(item.name());
    return names;
}

// Waits on isReloading, not isLoading: the latter covers only the time up to the first answer and
// stays false during later reloads.
bool settled(const ProjectFolderListing& listing)
{
    return testsupport::waitUntil([&] { return !listing.isReloading(); });
}

// Lists for real; the listings the test picks wait at a gate, before or
// after reading the folder.
struct GatedLister {
    // Decides what the held call gets to see. Held before reading, it finds the folder as it is
    // when the gate opens; held after, it carries entries read before the test's changes.
    enum class Hold { beforeReading, afterReading };

    GatedLister(int heldCall, Hold hold) : state(std::make_shared<State>())
    {
        state->heldCall = heldCall;
        state->hold = hold;
    }

    ProjectFolderListing::Lister lister() const
    {
        // The copied pointer keeps counter and gate alive for a call that outlasts both the
        // GatedLister and the listing.
        return [state = state](const QString& root, const QString& folder, const std::optional<QString>& highlighted) {
            const int call = ++state->calls;
            if (call == state->heldCall && state->hold == Hold::beforeReading)
                state->gate.pass();
            // If this throws, the exception goes on to the listing and heldCallReturned stays
            // false.
            std::vector<ProjectFileSystemItem> items = FolderEntries::list(root, folder, highlighted);
            if (call == state->heldCall && state->hold == Hold::afterReading)
                state->gate.pass();
            // Set just before the return, so the answer itself may still be on its way when a test
            // sees it. That is why the tests wait further after this flag.
            if (call == state->heldCall)
                state->heldCallReturned = true;
            return items;
        };
    }

    // Call numbers start at 1. The atomics change on workers; heldCall and hold are set once in
    // the constructor, before a listing has the lister.
    struct State {
        int heldCall = 0;
        Hold hold = Hold::beforeReading;
        std::atomic<int> calls{0};
        std::atomic<bool> heldCallReturned{false};
        tests::WorkGate gate;
    };
    std::shared_ptr<State> state;
};

class ProjectFolderListingTest : public ::testing::Test {
protected:
    // Runs before the environment member is destroyed, so a listing still being read doesn't lose
    // its folder halfway.
    ~ProjectFolderListingTest() override { QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds); }

    // Creates the folders above the file and leaves the file empty. A failed assertion returns
    // from this helper only; the test itself goes on and fails at its next comparison.
    void write(const QString& relative) const
    {
        QDir().mkpath(duzudevi::Paths::parent(root + "/" + relative));
        QFile file(root + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    tests::ScopedProjectsEnvironment environment;
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("app"));
};

TEST_F(ProjectFolderListingTest, KeepsTheEntriesShownWhileAReloadRunsAndSignalsOnlyChanges)
{
    write("src/main.c");
    write("README.md");
    // The first reload passes freely and the second is held, so there are entries on show while it
    // runs.
    GatedLister gated(2, GatedLister::Hold::beforeReading);
    ProjectFolderListing listing(root, root, std::nullopt, gated.lister());
    QSignalSpy items(&listing, &ProjectFolderListing::itemsChanged);
    QSignalSpy loading(&listing, &ProjectFolderListing::isLoadingChanged);
    QSignalSpy errors(&listing, &ProjectFolderListing::errorMessageChanged);
    // True from construction, before reload is even called, until the first answer is in.
    EXPECT_TRUE(listing.isLoading());

    listing.reload();
    ASSERT_TRUE(settled(listing));
    EXPECT_EQ(namesOf(listing), (QStringList{"src", "README.md"}));
    EXPECT_FALSE(listing.isLoading());
    EXPECT_EQ(items.size(), 1);
    EXPECT_EQ(loading.size(), 1);

    write("notes.txt");
    listing.reload();
    // With the worker at the gate the reload is surely under way, so the three checks that follow
    // see the state in between.
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->gate.hasArrived(); }));
    EXPECT_TRUE(listing.isReloading());
    EXPECT_FALSE(listing.isLoading());
    EXPECT_EQ(namesOf(listing), (QStringList{"src", "README.md"}));
    gated.state->gate.open();
    ASSERT_TRUE(settled(listing));
    // The folder comes first, then the files by name regardless of case: notes.txt before
    // README.md.
    EXPECT_EQ(namesOf(listing), (QStringList{"src", "notes.txt", "README.md"}));
    EXPECT_EQ(items.size(), 2);

    listing.reload();
    ASSERT_TRUE(settled(listing));
    EXPECT_EQ(items.size(), 2) << "an equal listing is not announced";
    // Still the one change from the first load; the two later reloads left isLoading alone.
    EXPECT_EQ(loading.size(), 1);
    EXPECT_EQ(errors.size(), 0);
    EXPECT_EQ(listing.errorMessage(), std::nullopt);
}

TEST_F(ProjectFolderListingTest, AStaleAnswerAfterANewerOneIsDropped)
{
    write("old.txt");
    // The first listing reads the folder, then answers only after the second.
    GatedLister gated(1, GatedLister::Hold::afterReading);
    ProjectFolderListing listing(root, root, std::nullopt, gated.lister());
    listing.reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->gate.hasArrived(); }));
    // Written after the held call has read the folder, so its answer has only old.txt and can be
    // told from the newer one.
    write("new.txt");
    listing.reload();
    // The held first call is still out, yet isReloading is already false: it follows the latest
    // reload. The call count makes sure that one has begun.
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->calls == 2 && !listing.isReloading(); }));
    EXPECT_EQ(namesOf(listing), (QStringList{"new.txt", "old.txt"}));

    gated.state->gate.open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->heldCallReturned.load(); }));
    QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds);
    // Waits for the wrong outcome and expects the wait to run out: for 300 milliseconds the older
    // answer gets its chance to replace the newer list.
    EXPECT_FALSE(testsupport::waitUntil([&] { return namesOf(listing) != QStringList{"new.txt", "old.txt"}; }, 300ms));
    EXPECT_FALSE(listing.isReloading());
}

TEST_F(ProjectFolderListingTest, AFolderRemovedDuringALoadShowsTheFailureUntilItIsBack)
{
    const QString folder = root + "/src";
    write("src/main.c");
    GatedLister gated(2, GatedLister::Hold::beforeReading);
    ProjectFolderListing listing(root, folder, std::nullopt, gated.lister());
    listing.reload();
    ASSERT_TRUE(settled(listing));
    ASSERT_EQ(namesOf(listing), QStringList{"main.c"});
    QSignalSpy errors(&listing, &ProjectFolderListing::errorMessageChanged);

    listing.reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->gate.hasArrived(); }));
    // Removed after the reload has started but before the lister reads, so the failure comes from
    // the listing itself.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    gated.state->gate.open();
    ASSERT_TRUE(settled(listing));
    // The failure takes main.c away too; entries are kept during a reload, not after one that
    // failed.
    EXPECT_TRUE(listing.items().empty());
    ASSERT_TRUE(listing.errorMessage().has_value());
    EXPECT_TRUE(listing.errorMessage()->contains(folder)) << listing.errorMessage()->toStdString();
    // The system's own words for a path that doesn't exist become part of the message, next to the
    // folder.
    EXPECT_TRUE(listing.errorMessage()->contains("No such file")) << listing.errorMessage()->toStdString();
    auto warnings = environment.logger->eventsWithAction("loadItems");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first().level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(warnings.first().message, "Failed to list project directory");
    EXPECT_EQ(warnings.first().field("path"), folder);
    EXPECT_EQ(warnings.first().field("error"), *listing.errorMessage());

    // Each failed try is logged; the same message is not announced again.
    listing.reload();
    ASSERT_TRUE(settled(listing));
    EXPECT_EQ(environment.logger->eventsWithAction("loadItems").size(), 2);
    EXPECT_EQ(errors.size(), 1);

    write("src/again.c");
    listing.reload();
    ASSERT_TRUE(settled(listing));
    EXPECT_EQ(namesOf(listing), QStringList{"again.c"});
    EXPECT_EQ(listing.errorMessage(), std::nullopt);
    // One signal for the message appearing and one for it going away; the repeated failure between
    // them added none.
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(ProjectFolderListingTest, AFolderOutsideTheRootIsRefusedAndAHighlightedEntryIsListed)
{
    const QString outside = duzudevi::Paths::parent(root) + "/elsewhere";
    QDir().mkpath(outside);
    // The link's own path lies below the root and only its target is outside, so comparing the
    // path's beginning would let it through. Both folders must be refused.
    ASSERT_TRUE(QFile::link(outside, root + "/out"));
    QDir().mkpath(root + "/node_modules");
    for (const QString& folder : {outside, root + "/out"}) {
        ProjectFolderListing refused(root, folder, std::nullopt);
        refused.reload();
        // A refusal counts as the first answer too and ends isLoading.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !refused.isLoading(); }));
        EXPECT_TRUE(refused.items().empty());
        ASSERT_TRUE(refused.errorMessage().has_value()) << folder.toStdString();
        EXPECT_TRUE(refused.errorMessage()->contains("Permission denied")) << refused.errorMessage()->toStdString();
    }

    ProjectFolderListing highlighted(root, root, root + "/node_modules");
    highlighted.reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !highlighted.isLoading(); }));
    // Passed as the highlighted entry, node_modules is listed, while the link "out" in the same
    // folder is not.
    EXPECT_EQ(namesOf(highlighted), QStringList{"node_modules"});
}

TEST_F(ProjectFolderListingTest, ReleasedDuringALoadTheAnswerGoesNowhere)
{
    write("a.txt");
    GatedLister gated(1, GatedLister::Hold::beforeReading);
    auto listing = std::make_unique<ProjectFolderListing>(root, root, std::nullopt, gated.lister());
    listing->reload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->gate.hasArrived(); }));
    // Destroyed while its call is held, so the answer comes back to a listing that no longer
    // exists.
    listing.reset();
    gated.state->gate.open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return gated.state->heldCallReturned.load(); }));
    QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds);
    // Whatever the answer's way back does, it does it now.
    testsupport::waitUntil([] { return false; }, 100ms);
    // The whole log is checked, not one action: an abandoned load has nothing to report.
    EXPECT_TRUE(environment.logger->events().isEmpty());
}

} // namespace
} // namespace vosk::project_folder_listing_tests
