#pragma once

#include "Core/Publishing/PublishRun.h"

#include <QString>

#include <optional>
#include <vector>

// The steps of a publish as its sheet lists them, in the words its
// background run uses: reading, uploading, building, deploying (or starting
// the preview) and, for a publish that ends live, going live.
namespace vosk::PublishStepRows {

enum class State { pending, active, done };

struct Row {
    QString title;
    State state = State::pending;

    bool operator==(const Row&) const = default;
};

// The index of the running step: 0 to 3 by the phase; 4 while going live
// after the run; 5 when all are done.
int currentStep(const std::optional<PublishPhase>& phase, bool isGoingLive);

// The rows in order, each done above the running step, active at it and
// pending below it; "Going live" only when the publish ends live.
std::vector<Row> rows(const std::optional<PublishPhase>& phase, bool isGoingLive, bool endsLive);

} // namespace vosk::PublishStepRows
