#pragma once

// What the web engine needs before the application object is made: its
// OpenGL contexts shared with the application's (reserved, and created at
// the engine's first use). Called first in main; names nothing of the engine,
// whose module loads later.
namespace vosk::WebEngineStartup {

void prepare();

} // namespace vosk::WebEngineStartup
