#pragma once

// The launch's recovery step, one call for the launch and for the kill tests
// alike, so that a test runs exactly what the next launch runs.
namespace vosk::InterruptedWork {

// Completes or undoes what an earlier process was killed in the middle of
// (changes of project folders, model installs, template copies). The launch
// runs it before anything reads projects. Never throws; what cannot be
// finished is logged and tried again next time.
void finish();

} // namespace vosk::InterruptedWork
