#pragma once

#include <QString>

namespace vosk::GameHapticLibrary {

// The text of a new "src/haptics.js": the contract comment, the empty
// HAPTICS map and the functions that post effects to the hosting app.
const QString& manifestTemplate();

} // namespace vosk::GameHapticLibrary
