#pragma once

#include <QString>

// The web engine's screens live in a module of their own, loaded the first
// time a screen needs one: a launch that shows no page then maps none of the
// engine's libraries (Chromium, Qt Quick and QML, over 20 MB resident). The
// module installs its parts into the hooks that `WebEnginePart` holds. A
// program that links those parts in (the tests, the benchmarks) has them
// from the start and never loads the module. Main thread.
namespace vosk::WebEngineModule {

// Loads the module once; whether it is loaded. A module that cannot load is
// not tried again.
bool load();

// Why the module did not load; empty while it has not failed.
QString failure();

} // namespace vosk::WebEngineModule
