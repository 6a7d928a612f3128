#pragma once

#include "Core/Publishing/PublishWire.h"

#include <QString>
#include <QStringList>

#include <set>

// What a failed publish, go-live or unpublish hands to the agent, and which
// failures are worth handing over at all: not those the agent cannot mend
// (signed out, stopped, superseded, timed out, the network, the backend).
namespace vosk::PublishFailurePrompt {

// The build output a prompt carries and the failure screen shows: the last
// lines, where the errors are.
inline constexpr qsizetype promptErrorLineCount = 50;
inline constexpr qsizetype shownErrorLineCount = 20;

// "signed_out", "canceled", "superseded", "timeout", "network", "server",
// "go_live", "build_lost".
const std::set<QString>& codesWithoutAgentFix();

// A build that names no backend cannot publish at all: no change to the
// project mends that, so it offers no agent fix either.
inline const QString notInThisBuildCode = QStringLiteral("not_configured");

bool offersAgentFix(const PublishFailure& failure);

// "Publishing the web app failed", where (the step, else the stage), the
// message, the build server's last error lines fenced and marked as its
// output rather than instructions, and the request to fix it.
QString agentPrompt(const PublishFailure& failure);

// The last error lines the failure screen shows; empty without any.
QStringList shownErrorLines(const PublishFailure& failure);

} // namespace vosk::PublishFailurePrompt
