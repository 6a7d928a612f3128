#pragma once

// The launch's recovery step, one call for the launch and for the kill tests
// alike, so that a test runs exactly what the next launch runs.
namespace vosk::InterruptedWork {

// Completes or undoes what an earlier process was killed in the middle of
// (changes of project folders, changes of several files and their
// follow-ups, the records of earlier versions too), then removes the
// temporary files its killed writes left: the saves of the app's own state
// files and settings, and the file tools' writes into projects. The launch runs it before anything reads projects or writes.
// Never throws; what cannot be finished is logged and tried again next time.
void finish();

} // namespace vosk::InterruptedWork
