#pragma once

// The one-time conversion of an earlier app's projects and roadmaps into the
// current folders, run by the launch before anything reads projects. Counts
// are logged and failures are counted, never thrown. Main thread.
namespace vosk::VoskDodora2Migration {

void run();

} // namespace vosk::VoskDodora2Migration
