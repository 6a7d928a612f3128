/*
 * Turns a run's phase into a list of steps with their states. currentStep reduces the phase and
 * isGoingLive to one index, and rows compares each row's position with it. The order of the rows
 * must therefore match the indexes that currentStep returns.
 */
#include "Core/Publishing/PublishStepRows.h"

#include "Core/Publishing/PublishModel.h"

namespace vosk::PublishStepRows {
namespace {

constexpr int goingLiveStep = 4;
// One past the last row, so stateOf finds each row below it and marks it done.
constexpr int allDone = 5;

// A step's title as the model names the running step.
QString titleOf(const PublishPhase& phase, bool endsLive)
{
    return PublishModel::stepLabel(phase, endsLive).value_or(QString());
}

State stateOf(int row, int current)
{
    // While building, current is 2: rows 0 and 1 are done, row 2 is active and row 3 is pending.
    if (current > row)
        return State::done;
    return current == row ? State::active : State::pending;
}

} // namespace

int currentStep(const std::optional<PublishPhase>& phase, bool isGoingLive)
{
    if (phase) {
        switch (phase->kind()) {
        case PublishPhase::Kind::preparing:
            return 0;
        case PublishPhase::Kind::uploading:
            return 1;
        case PublishPhase::Kind::building:
            return 2;
        case PublishPhase::Kind::deploying:
            return 3;
        case PublishPhase::Kind::ready:
        case PublishPhase::Kind::failed:
            break;
        }
    }
    // Reached with no phase as well as after ready or failed; during the four running phases
    // isGoingLive has no effect.
    return isGoingLive ? goingLiveStep : allDone;
}

std::vector<Row> rows(const std::optional<PublishPhase>& phase, bool isGoingLive, bool endsLive)
{
    const int current = currentStep(phase, isGoingLive);
    const bool isUploading = phase && phase->kind() == PublishPhase::Kind::uploading;
    // Only the uploading phase holds the real counts, so the second row takes its title from it
    // while it runs and uses a fixed one otherwise.
    std::vector<Row> rows{
        {titleOf(PublishPhase::preparing(), endsLive), stateOf(0, current)},
        {isUploading ? titleOf(*phase, endsLive) : QStringLiteral("Uploading new files"), stateOf(1, current)},
        {titleOf(PublishPhase::building(), endsLive), stateOf(2, current)},
        {titleOf(PublishPhase::deploying(), endsLive), stateOf(3, current)},
    };
    if (endsLive)
        rows.push_back({QStringLiteral("Going live"), stateOf(goingLiveStep, current)});
    return rows;
}

} // namespace vosk::PublishStepRows
