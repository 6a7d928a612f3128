/*
 * Checks the list of steps shown while a publish runs: the rows' states, their titles and the
 * label of the running step. A phase, a going-live flag and a flag for ending live go in, and one
 * row per step comes out. The tests compare states and titles separately, then check that
 * PublishModel::stepLabel and the running row use the same words.
 */
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishStepRows.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using PublishStepRows::Row;
using PublishStepRows::State;

constexpr State done = State::done;
constexpr State active = State::active;
constexpr State pending = State::pending;

// Reduces rows to their states, so a failed comparison concerns the state alone and not the
// titles.
std::vector<State> statesOf(const std::vector<Row>& rows)
{
    std::vector<State> states;
    for (const Row& row : rows)
        states.push_back(row.state);
    return states;
}

std::vector<QString> titlesOf(const std::vector<Row>& rows)
{
    std::vector<QString> titles;
    for (const Row& row : rows)
        titles.push_back(row.title);
    return titles;
}

const PublishPhase readyPreviewPhase = PublishPhase::ready({4, QStringLiteral("https://p.example/4"), std::nullopt});
const PublishPhase failedRun =
    PublishPhase::failed({std::nullopt, QStringLiteral("files"), QStringLiteral("No files."), {}, {}, {}});

TEST(PublishStepRows, TheRunningStepIsActiveTheOnesAboveDoneAndGoingLiveFollowsTheRun)
{
    // Inside this test Row is this local case type and hides PublishStepRows::Row.
    struct Row {
        const char* name;
        std::optional<PublishPhase> phase;
        bool isGoingLive;
        std::vector<State> states;
    };
    // The flag decides between cases of the same phase: a ready preview with it set has four rows
    // done and the fifth active, and without it all five are done. A failed run or no phase at all
    // also leaves no row active or pending.
    const Row rows[] = {
        {"preparing", PublishPhase::preparing(), false, {active, pending, pending, pending, pending}},
        {"uploading", PublishPhase::uploading(3, 10), false, {done, active, pending, pending, pending}},
        {"building", PublishPhase::building(), false, {done, done, active, pending, pending}},
        {"deploying", PublishPhase::deploying(), false, {done, done, done, active, pending}},
        {"going live after the run", readyPreviewPhase, true, {done, done, done, done, active}},
        {"live", readyPreviewPhase, false, {done, done, done, done, done}},
        {"failed", failedRun, false, {done, done, done, done, done}},
        {"going live without a run", std::nullopt, true, {done, done, done, done, active}},
        {"no phase", std::nullopt, false, {done, done, done, done, done}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(statesOf(PublishStepRows::rows(row.phase, row.isGoingLive, true)), row.states) << row.name;
}

TEST(PublishStepRows, RowsNameTheUploadsAndAPreviewHasFourEndingInStartingThePreview)
{
    EXPECT_EQ(titlesOf(PublishStepRows::rows(PublishPhase::uploading(3, 10), false, true)),
              (std::vector<QString>{QStringLiteral("Reading the files"), QStringLiteral("Uploading files (3 of 10)"),
                                    QStringLiteral("Building"), QStringLiteral("Deploying"), QStringLiteral("Going live")}));
    // The last argument selects a run that ends in a preview, which drops the fifth row and
    // retitles the fourth. The count of files shows only in the uploading phase; while building,
    // that row reads "Uploading new files".
    const std::vector<Row> preview = PublishStepRows::rows(PublishPhase::building(), false, false);
    EXPECT_EQ(titlesOf(preview),
              (std::vector<QString>{QStringLiteral("Reading the files"), QStringLiteral("Uploading new files"),
                                    QStringLiteral("Building"), QStringLiteral("Starting the preview")}));
    EXPECT_EQ(statesOf(preview), (std::vector<State>{done, done, active, pending}));
}

TEST(PublishStepRows, TheRunningRowSaysWhatTheBackgroundRunSaysAndNothingRunsOnceTheRunEnded)
{
    struct Row {
        PublishPhase phase;
        bool endsLive;
        std::optional<QString> label;
    };
    const Row rows[] = {
        {PublishPhase::preparing(), true, QStringLiteral("Reading the files")},
        {PublishPhase::uploading(3, 10), true, QStringLiteral("Uploading files (3 of 10)")},
        {PublishPhase::uploading(0, 2000), false, QStringLiteral("Uploading files (0 of 2000)")},
        {PublishPhase::building(), false, QStringLiteral("Building")},
        {PublishPhase::deploying(), true, QStringLiteral("Deploying")},
        {PublishPhase::deploying(), false, QStringLiteral("Starting the preview")},
        {readyPreviewPhase, true, std::nullopt},
        {failedRun, true, std::nullopt},
    };
    for (const Row& row : rows) {
        // Deploying is the phase whose label depends on endsLive: "Deploying" when true, "Starting
        // the preview" when false.
        EXPECT_EQ(PublishModel::stepLabel(row.phase, row.endsLive), row.label) << row.label.value_or("none").toStdString();
        // A ready or failed phase has no running step, so there is no row to index below.
        if (!row.label)
            continue;
        // The step number serves as an index into the rows. Deploying gives index 3 for both kinds
        // of run, and the titles at that index differ as the labels do.
        const std::size_t running = std::size_t(PublishStepRows::currentStep(row.phase, false));
        EXPECT_EQ(PublishStepRows::rows(row.phase, false, row.endsLive)[running].title, *row.label)
            << "the running row says the same";
    }
}

} // namespace
} // namespace vosk
