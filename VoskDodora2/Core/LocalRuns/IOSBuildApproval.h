#pragma once

#include "Core/LocalRuns/IOSBuildPlan.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vosk::LocalIOSRuns {

// Asks the person before the plan's build command first runs in the chat's
// project (a question outside a turn for the person's own Run). Allowing it
// once or always is remembered in the project. None when allowed, else the
// text the agent is told.
QCoro::Task<std::optional<QString>> approveBuild(BuildPlan plan, QString chatID, bool outsideTurn);

} // namespace vosk::LocalIOSRuns
