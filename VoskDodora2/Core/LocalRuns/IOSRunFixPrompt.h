#pragma once

#include "Core/LocalRuns/RunFailure.h"

namespace vosk::LocalIOSRuns {

// The failure with the fix prompt every iOS run failure carries: "Running
// <name> failed: <its fix prompt>" and the request to check with run_app.
RunFailure withRunFixPrompt(RunFailure failure);

} // namespace vosk::LocalIOSRuns
