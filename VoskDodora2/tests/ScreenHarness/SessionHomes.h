#pragma once

#include "TemporaryFolder.h"

namespace vosk::screens::SessionHomes {

// A new home folder for a session. The web engine's profiles belong to the
// application object and write their caches into the home as that object
// ends, after every fixture has ended its session: so the homes live until
// main has ended the application object and calls removeAll().
const testsupport::TemporaryFolder& make();

// Removes every home made. Call it only once no application object exists;
// false, with each home named on standard error, when called earlier or
// when a home is still there after its removal.
bool removeAll();

} // namespace vosk::screens::SessionHomes
