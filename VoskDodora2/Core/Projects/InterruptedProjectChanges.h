#pragma once

namespace vosk::InterruptedProjectChanges {

// Completes or undoes every change of project folders that an earlier
// process recorded and did not live to finish (it was killed, or the
// computer went down): a project on its way into a folder, a clone on its
// way into place. The launch runs it before anything reads projects. Never
// throws; what cannot be finished is logged and tried again next time.
void finish();

} // namespace vosk::InterruptedProjectChanges
