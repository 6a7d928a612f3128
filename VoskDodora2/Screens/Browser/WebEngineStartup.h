#pragma once

// What the web engine needs before the application object is made: its
// OpenGL contexts shared with the application's (reserved, and created at
// the engine's first use), and the tool views' own scheme. Called first in main.
namespace vosk::WebEngineStartup {

void prepare();

} // namespace vosk::WebEngineStartup
